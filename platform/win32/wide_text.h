#pragma once

// UTF-16 text of the portable code (char16_t) as the wide text of the Windows API (wchar_t), and back:
// both are 16-bit units on Windows, so the views share their storage and the copies are unit for unit. Also
// wide text as UTF-8 and back, through the platform's one conversion (platform/text.h).

#include <string>
#include <string_view>

#include "platform/text.h"

namespace Quorvane::Folioprint::Platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

// The zero-terminated wide text of `text`, for as long as `text` lives unchanged.
inline const wchar_t* AsWide(const std::u16string& text) noexcept {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline std::wstring_view AsWideView(std::u16string_view text) noexcept {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

inline std::u16string_view AsU16View(std::wstring_view text) noexcept {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

inline std::wstring ToWide(std::u16string_view text) {
    return std::wstring(AsWideView(text));
}

inline std::u16string ToU16(std::wstring_view text) {
    return std::u16string(AsU16View(text));
}

// A zero-terminated wide text; empty for none.
inline std::u16string FromWide(const wchar_t* text) {
    return text ? ToU16(text) : std::u16string();
}

// Wide text as UTF-8, for messages, JSON and files (an unpaired surrogate becomes U+FFFD).
inline std::string WideToUtf8(std::wstring_view text) {
    return Utf16ToUtf8(AsU16View(text));
}

inline std::wstring Utf8ToWide(std::string_view text) {
    return ToWide(Utf8ToUtf16(text));
}

}  // namespace Quorvane::Folioprint::Platform
