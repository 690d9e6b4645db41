// Conversions between UTF-8 and UTF-16.

#include "platform/text.h"

#include <iterator>

#include "utf8.h"

namespace Quorvane::Folioprint::Platform {

namespace {

// The one replacement unit for both directions: each malformed UTF-8 sequence and each unpaired
// surrogate becomes U+FFFD.
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::string valid;
    valid.reserve(utf8.size());
    // Malformed bytes are replaced first so the unchecked conversion below only ever sees
    // well-formed UTF-8.
    utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid), kReplacement);
    std::u16string result;
    result.reserve(valid.size());
    utf8::unchecked::utf8to16(valid.begin(), valid.end(), std::back_inserter(result));
    return result;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    // utfcpp rejects unpaired surrogates; pair them up or replace them first.
    std::u16string paired;
    paired.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        // A high surrogate directly followed by a low one is copied as a pair and `i` steps past
        // the low unit; for u"\xD800A" the high unit stands alone, so the output is U+FFFD then
        // 'A'.
        if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            paired.push_back(unit);
            paired.push_back(utf16[++i]);
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            paired.push_back(kReplacement);
        } else {
            paired.push_back(unit);
        }
    }
    std::string result;
    // Each UTF-16 unit gives at most three UTF-8 bytes, and a pair gives four bytes for two units.
    result.reserve(paired.size() * 3);
    utf8::unchecked::utf16to8(paired.begin(), paired.end(), std::back_inserter(result));
    return result;
}

}  // namespace Quorvane::Folioprint::Platform
