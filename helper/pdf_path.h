#pragma once

// Which paths OpenPDF hands to the shell, by their text alone.

#include <string_view>

namespace Quorvane::Folioprint {

// A path that may name a PDF file for the shell to open: shorter than 260 units (like every other path),
// ending in ".pdf" in any case, not a device path, and without a colon after the drive part (an alternate
// data stream such as x.exe:y.pdf). Whether a file is there is for the open to tell.
[[nodiscard]] bool IsPdfPathToOpen(std::wstring_view path);

}  // namespace Quorvane::Folioprint
