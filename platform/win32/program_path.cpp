// The running program's own file and folder on Windows.

#include "platform/win32/program_path.h"

#include <windows.h>

#include <vector>

namespace Quorvane::Folioprint::Platform {

std::wstring ThisProgramPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::wstring();
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);  // cut short: try again with room to spare
    }
}

std::wstring ThisProgramFolder() {
    const std::wstring path = ThisProgramPath();
    return path.substr(0, path.rfind(L'\\') + 1);
}

}  // namespace Quorvane::Folioprint::Platform
