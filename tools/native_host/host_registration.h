#pragma once

// Registering the host, for the current user or for the machine: the two manifests and the browsers'
// registry keys that name them; and reading back which callers the manifests allow.

#include <cstdint>
#include <string>

#include "base/expected.h"
#include "base/problem.h"
#include "tools/native_host/host_manifest.h"

namespace Quorvane::Folioprint::NativeMessaging {

// Quorvane\Folioprint\NativeMessaging\ in the user's local application-data folder as the profile names
// it (ending in a backslash); empty when unknown.
[[nodiscard]] std::wstring UserManifestFolder();

enum class Scope {
    kUser,     // manifests in UserManifestFolder(), keys under HKCU
    kMachine,  // manifests beside the host, keys under HKLM (64-bit view); what the package runs
};

enum class RegisterFailure : uint8_t {
    kFailed,   // a file or key could not be written
    kRefused,  // nothing written: an unsafe place (see Register)
};

// Why a registration did not succeed, and what to tell the person (the last step that went wrong).
struct RegisterProblem {
    RegisterFailure failure;
    Problem problem;
};

// Writes the manifests naming `host_path` and points Chrome's, Edge's and Firefox's keys at them; a
// browser family without ids gets neither manifest nor keys (any earlier ones are removed). Refused, with
// nothing written, for the machine when someone other than the administrators can change the host or a
// folder it sits in (every user's browser would start what they put there), and for either scope when
// a manifest's name is a reparse point (it is never written through). A failed step does not stop the
// others.
[[nodiscard]] Expected<void, RegisterProblem> Register(Scope scope, const AllowedCallers& allowed,
                                                       const std::wstring& host_path);

// Removes what Register wrote for that scope; the problem (of the last step that failed) when something
// stays.
[[nodiscard]] Expected<void, Problem> Unregister(Scope scope, const std::wstring& host_path);

// The callers named by the manifests the host knows: the user's, and those beside the host (per machine).
[[nodiscard]] AllowedCallers KnownCallers(const std::wstring& host_folder);

}  // namespace Quorvane::Folioprint::NativeMessaging
