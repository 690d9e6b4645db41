#pragma once

// The user's local application-data folder on Windows, as the user's profile names it.

#include <string>

namespace Quorvane::Folioprint::Platform {

// The folder from the known-folder API (not from the environment, which whoever starts the program sets),
// without a trailing backslash; empty when the system cannot tell.
[[nodiscard]] std::wstring LocalAppDataFolder();

}  // namespace Quorvane::Folioprint::Platform
