// Telling Wine from Windows.

#include "platform/win32/under_wine.h"

#include <windows.h>

namespace Quorvane::Folioprint::Platform {

// GetModuleHandleW adds no reference, so nothing is freed; a missing ntdll or export gives false.
bool RunningUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace Quorvane::Folioprint::Platform
