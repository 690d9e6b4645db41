#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Quorvane::Folioprint::PrintSettings::Json {

// Conversions between JSON values and settings fields.

// Truncated toward zero; a number outside the signed 32-bit range gives -2147483648.
int32_t ToInt32(double number);
// Truncated toward zero; a number outside 0 to 4294967295 gives 0.
uint32_t ToUint32(double number);
// Rounded to the nearest single-precision value (an infinity beyond the float range).
float ToFloat(double number);

// UTF-8 to UTF-16 up to the first NUL; malformed sequences become U+FFFD.
std::u16string ToText(std::string_view utf8);
// UTF-16 to UTF-8 up to the first NUL; lone surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);

}  // namespace Quorvane::Folioprint::PrintSettings::Json
