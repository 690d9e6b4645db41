// The text rule for the paths OpenPDF hands to the shell.

#include "helper/pdf_path.h"

#include <windows.h>

#include <string>

#include "platform/device_path.h"
#include "platform/files.h"

namespace Quorvane::Folioprint {

namespace {

constexpr std::wstring_view kExtension = L".pdf";

// The colon of a drive letter ("C:"), the only one a file path may hold.
bool IsDriveColon(std::wstring_view path, size_t at) {
    return at == 1 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

}  // namespace

bool IsPdfPathToOpen(std::wstring_view path) {
    if (path.size() <= kExtension.size() || path.size() >= Platform::kPathCapacity) {
        return false;
    }
    const size_t colon = path.find(L':');
    if (colon != std::wstring_view::npos &&
        (!IsDriveColon(path, colon) || path.find(L':', colon + 1) != std::wstring_view::npos)) {
        return false;
    }
    if (Platform::IsDevicePath(std::u16string(path.begin(), path.end()))) {
        return false;
    }
    const std::wstring_view extension = path.substr(path.size() - kExtension.size());
    return ::CompareStringOrdinal(extension.data(), static_cast<int>(extension.size()), kExtension.data(),
                                  static_cast<int>(kExtension.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace Quorvane::Folioprint
