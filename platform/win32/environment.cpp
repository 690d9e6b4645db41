// One environment variable on Windows.

#include "platform/environment.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace Quorvane::Folioprint::Platform {

std::u16string ReadEnvironmentText(std::string_view name) {
    const std::wstring wide_name(name.begin(), name.end());
    std::wstring value(64, L'\0');
    for (;;) {
        const DWORD length =
            ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            return {};  // unset, or empty
        }
        if (length < value.size()) {
            value.resize(length);
            return ToU16(value);
        }
        value.assign(length, L'\0');  // too small: `length` includes the terminator
    }
}

}  // namespace Quorvane::Folioprint::Platform
