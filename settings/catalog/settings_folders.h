#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quorvane::Folioprint {

// What the first bytes of a file say it is.
inline constexpr uint32_t kSettingsFileJson = 70000;       // UTF-8 byte-order mark
inline constexpr uint32_t kSettingsFileChunked = 0x30000;  // eight-byte chunked header
inline constexpr uint32_t kChunkedMagicLow = 0x4C455AF0;   // F0 'Z' 'E' 'L'
inline constexpr uint32_t kChunkedMagicHigh = 0xF133534B;  // 'K' 'S' '3' F1

// Format code of a settings file (70000, 0x30000, or the version word 0x20001..0x20005 / 0x20009);
// 0 when the path is not a readable settings file.
uint32_t ProbeSettingsFile(std::u16string_view path);

// Turns a settings name or path, held in `buffer` (capacity in units, terminator included), into the full
// path of an existing settings file. False leaves the buffer unchanged.
bool ResolveSettingsPath(char16_t* buffer, size_t capacity);

// The same over a 512-unit buffer; empty when nothing is found.
std::u16string ResolveSettingsPath(std::u16string_view name);

// base/Quorvane/Folioprint/7.5/CustomSettings/ (at most 259 units), created level by level when asked.
bool GetUserSettingsDir(std::u16string_view base, bool create, std::u16string* dir);

}  // namespace Quorvane::Folioprint
