#pragma once

// The first bytes by which a settings file is recognised: the chunked magic, the byte-order mark of a JSON
// document and the version words of the older binary formats.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Quorvane::Folioprint {

// The chunked format's eight-byte magic, read as two little-endian words: F0 'Z' 'E' 'L', 'K' 'S' '3' F1.
inline constexpr uint32_t kChunkedMagic = 0x4C455AF0;
inline constexpr uint32_t kChunkedSecondMagic = 0xF133534B;

// The UTF-8 byte-order mark that opens every JSON settings document; as a word, the low three bytes of a
// little-endian first word.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr size_t kByteOrderMarkSize = kByteOrderMark.size();
inline constexpr uint32_t kByteOrderMarkWord = 0x00BFBBEF;
inline constexpr uint32_t kByteOrderMarkWordMask = 0x00FFFFFF;

inline constexpr bool StartsWithByteOrderMark(uint32_t first_word) {
    return (first_word & kByteOrderMarkWordMask) == kByteOrderMarkWord;
}

// The first word of an indexed-format file is its version. The loader reads 0x20000 too (with the slots of
// that version), but the settings-file probe, which lists settings folders and resolves settings names, has
// never counted a first word of 0x20000 as a settings file: such a file is read when it is named directly,
// and is neither listed nor found by name. Each caller keeps the range it has always had.
inline constexpr uint32_t kIndexedFirstVersion = 0x20000;
inline constexpr uint32_t kIndexedLastVersion = 0x20005;
inline constexpr uint32_t kProbedIndexedFirstVersion = 0x20001;

// The one version of the inline format.
inline constexpr uint32_t kInlineVersion = 0x20009;

}  // namespace Quorvane::Folioprint
