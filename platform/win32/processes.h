#pragma once

// The list of running processes on Windows.

#include <windows.h>

#include <vector>

namespace Quorvane::Folioprint::Platform {

// The ids of the running processes whose program file is named `program` (letter case ignored).
std::vector<DWORD> ProcessIdsNamed(const wchar_t* program);

}  // namespace Quorvane::Folioprint::Platform
