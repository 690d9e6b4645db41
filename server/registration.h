#pragma once

// The server's registry entries and type library, written and removed in the views they belong to.

#include <windows.h>

#include <string>

namespace Quorvane::Folioprint::Server {

enum class RegistrationScope {
    kMachine,  // HKEY_CLASSES_ROOT, the elevation policy under HKEY_LOCAL_MACHINE, RegisterTypeLib
    kPerUser,  // HKEY_CURRENT_USER\Software\Classes and the user's elevation policy, RegisterTypeLibForUser
};

// Writes the AppID entries, then the class entries (with the elevation policy), then registers the type
// library embedded in the program at `module_path`. Stops at the first failing step and answers its result.
[[nodiscard]] HRESULT RegisterServer(const std::wstring& module_path, RegistrationScope scope);

// Removes the class entries, unregisters the type library, then removes the AppID entries. Entries that are
// already gone are not a failure; otherwise stops at the first failing step.
[[nodiscard]] HRESULT UnregisterServer(const std::wstring& module_path, RegistrationScope scope);

}  // namespace Quorvane::Folioprint::Server
