/*
 * Converts between JSON values and settings fields: doubles into int32, uint32 and float fields,
 * each with a fixed result outside its range, and text between UTF-8 and UTF-16. Text is cut at
 * the first NUL, and all-ASCII text is widened or narrowed unit by unit instead of going through
 * the platform conversion.
 */
#include "settings/json/json_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

namespace {

// Halfway between the largest float and the next power of two: from here on, rounding gives infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;

bool IsAscii(char16_t unit) {
    return unit < 0x80;
}

}  // namespace

int32_t ToInt32(double number) {
    // The open bounds keep every truncated value in range: -2147483648.9 gives -2147483648 and
    // 2147483647.9 gives 2147483647. NaN fails both comparisons and gives the minimum.
    if (number > -2147483649.0 && number < 2147483648.0) {
        return static_cast<int32_t>(number);
    }
    return std::numeric_limits<int32_t>::min();
}

uint32_t ToUint32(double number) {
    // -0.5 truncates to 0; NaN fails the test and also gives 0.
    if (number > -1.0 && number < 4294967296.0) {
        return static_cast<uint32_t>(number);
    }
    return 0;
}

float ToFloat(double number) {
    constexpr double kMax = std::numeric_limits<float>::max();
    const double magnitude = std::fabs(number);
    if (magnitude <= kMax || std::isnan(number)) {
        return static_cast<float>(number);
    }
    // The result is chosen here, not by the cast: a magnitude below kFloatOverflow gives the
    // largest float, and anything from there on, infinity included, gives infinity, with the sign
    // kept.
    const float limit = magnitude < kFloatOverflow ? std::numeric_limits<float>::max()
                                                   : std::numeric_limits<float>::infinity();
    return std::signbit(number) ? -limit : limit;
}

std::u16string ToText(std::string_view utf8) {
    // find gives npos when there is no NUL, so min keeps the whole text.
    utf8 = utf8.substr(0, std::min(utf8.find('\0'), utf8.size()));
    // Settings texts are nearly always ASCII; widen those directly.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::u16string(utf8.begin(), utf8.end());
    }
    return Platform::Utf8ToUtf16(utf8);
}

std::string ToUtf8(std::u16string_view text) {
    text = text.substr(0, std::min(text.find(u'\0'), text.size()));
    if (std::all_of(text.begin(), text.end(), IsAscii)) {
        return std::string(text.begin(), text.end());
    }
    return Platform::Utf16ToUtf8(text);
}

}  // namespace Quorvane::Folioprint::PrintSettings::Json
