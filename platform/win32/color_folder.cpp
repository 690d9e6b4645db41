// The system colour-profile folder on Windows, from the printer-driver folder.

#include "platform/color_folder.h"

#include <windows.h>
#include <winspool.h>

#include "platform/win32/wide_text.h"

namespace Quorvane::Folioprint::Platform {

// The profiles live beside the printer drivers: the driver folder's last component is replaced by "color".
std::optional<std::u16string> ColorProfileFolder() {
    constexpr DWORD kBufferBytes = 260;
    wchar_t buffer[kBufferBytes / sizeof(wchar_t) + 1] = {};
    DWORD needed = 0;
    wchar_t environment[] = L"Windows NT x86";
    if (!::GetPrinterDriverDirectoryW(nullptr, environment, 1, reinterpret_cast<BYTE*>(buffer), kBufferBytes,
                                      &needed)) {
        return std::nullopt;
    }
    std::u16string folder = FromWide(buffer);
    // A trailing backslash is passed over; the first character is never a cut point.
    if (folder.size() >= 2) {
        const size_t cut = folder.find_last_of(u'\\', folder.size() - 2);
        if (cut != std::u16string::npos && cut >= 1) {
            folder.resize(cut);
        }
    }
    return folder + u"\\color\\";  // at most 137 units: the driver folder came in 260 bytes
}

}  // namespace Quorvane::Folioprint::Platform
