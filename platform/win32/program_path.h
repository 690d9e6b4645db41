#pragma once

// The running program's own file and folder on Windows.

#include <string>

namespace Quorvane::Folioprint::Platform {

// The full path of the running program's file, however long; empty when the system cannot tell.
[[nodiscard]] std::wstring ThisProgramPath();

// The folder of the running program's file, ending in a backslash; the programs shipped beside it are
// found there.
[[nodiscard]] std::wstring ThisProgramFolder();

}  // namespace Quorvane::Folioprint::Platform
