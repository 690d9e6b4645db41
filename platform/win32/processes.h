#pragma once

// The list of running processes on Windows.

#include <windows.h>

#include <optional>
#include <vector>

namespace Quorvane::Folioprint::Platform {

// The ids of the running processes whose program file is named `program` (letter case ignored).
std::vector<DWORD> ProcessIdsNamed(const wchar_t* program);

// The process that started `process`, while it still runs: the id the system recorded as its parent, when
// that process was created before `process` (a parent that ended leaves its id to be taken by another).
[[nodiscard]] std::optional<DWORD> StarterOf(DWORD process);

}  // namespace Quorvane::Folioprint::Platform
