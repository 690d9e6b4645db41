#pragma once

// Writing and removing registry keys and values in a view the caller names, for registration.

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/expected.h"
#include "platform/win32/registry_view.h"
#include "platform/win32/system_error.h"
#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {

[[nodiscard]] REGSAM AccessOf(RegistryView view);

// One key opened for setting values, created with its missing parents.
class RegistryKeyWriter {
  public:
    // The key `path` under `root` in `view`, created when missing.
    [[nodiscard]] static Expected<RegistryKeyWriter, SystemError> Create(HKEY root, const std::wstring& path,
                                                                         RegistryView view);

    // REG_SZ with its terminating zero; a null `name` is the key's default value.
    [[nodiscard]] Expected<void, SystemError> WriteText(const wchar_t* name, const std::wstring& text) const;
    // REG_DWORD.
    [[nodiscard]] Expected<void, SystemError> WriteNumber(const wchar_t* name, uint32_t number) const;
    // Removes the value; one that is already gone is removed.
    [[nodiscard]] Expected<void, SystemError> DeleteValue(const wchar_t* name) const;

  private:
    explicit RegistryKeyWriter(unique_hkey key) : key_(std::move(key)) {}

    unique_hkey key_;
};

// Removes the key `path`, which has no subkeys, from `view`. A key that is already gone is removed.
[[nodiscard]] Expected<void, SystemError> DeleteRegistryKey(HKEY root, const std::wstring& path,
                                                            RegistryView view);
// Removes the key `path` with everything under it from `view`. A key that is already gone is removed.
[[nodiscard]] Expected<void, SystemError> DeleteRegistryTree(HKEY root, const std::wstring& path,
                                                             RegistryView view);
// Whether the key `path` can be opened for reading in `view`.
[[nodiscard]] bool RegistryKeyExists(HKEY root, const std::wstring& path, RegistryView view);

}  // namespace Quorvane::Folioprint::Platform
