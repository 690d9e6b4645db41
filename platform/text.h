#pragma once

// Conversions between UTF-8 and UTF-16.

#include <string>
#include <string_view>

namespace Quorvane::Folioprint::Platform {

// UTF-8 <-> UTF-16 at the edges of the system. Malformed input never fails: each bad sequence,
// and each lone surrogate, becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace Quorvane::Folioprint::Platform
