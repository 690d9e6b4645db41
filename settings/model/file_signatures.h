#pragma once

// The first bytes by which a settings file is recognised (the chunked magic, the byte-order mark of a JSON
// document, the version words of the older binary formats), the one classifier of those bytes and the format
// codes its callers answer.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/model/little_endian.h"

namespace Quorvane::Folioprint {

// The chunked format's eight-byte magic, read as two little-endian words: F0 'Z' 'E' 'L', 'K' 'S' '3' F1.
// The header's version follows it.
inline constexpr uint32_t kChunkedMagic = 0x4C455AF0;
inline constexpr uint32_t kChunkedSecondMagic = 0xF133534B;
inline constexpr uint64_t kChunkedMagicSize = 8;

// The low three bytes of a little-endian word: the byte-order mark, and the part of the chunked second word
// that the settings object's probe compares.
inline constexpr uint32_t kLowThreeBytes = 0x00FFFFFF;

// The UTF-8 byte-order mark that opens every JSON settings document; as a word, the low three bytes of a
// little-endian first word.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr size_t kByteOrderMarkSize = kByteOrderMark.size();
inline constexpr uint32_t kByteOrderMarkWord = 0x00BFBBEF;

inline constexpr bool StartsWithByteOrderMark(uint32_t first_word) {
    return (first_word & kLowThreeBytes) == kByteOrderMarkWord;
}

// The first word of an indexed-format file is its version.
inline constexpr uint32_t kIndexedFirstVersion = 0x20000;
inline constexpr uint32_t kIndexedLastVersion = 0x20005;

// The one version of the inline format.
inline constexpr uint32_t kInlineVersion = 0x20009;

// The formats of settings files, numbered as the settings object's probes answer them (ProbeFileType,
// ProbeStreamType), which answer only kFormatUnknown, kFormatChunked and kFormatJson.
enum FileFormat : uint32_t {
    kFormatUnknown = 0,
    kFormatIndexed = 1,
    kFormatInline = 2,
    kFormatChunked = 6,
    kFormatJson = 7,
};

// The codes of the settings folders' probe (ProbeSettingsFile): these, or the version word of an indexed or
// inline file.
enum SettingsFileCode : uint32_t {
    kNotSettingsFile = 0,
    kSettingsFileChunked = 0x30000,  // eight-byte chunked header
    kSettingsFileJson = 70000,       // UTF-8 byte-order mark
};

// Everything a file's first eight bytes say, from their two little-endian words (a word the file does not
// hold whole reads as 0).
struct FileHeader {
    uint32_t first = 0;  // an older binary file's version
    uint32_t second = 0;
    // By the whole signatures: an indexed version from kIndexedFirstVersion, the inline version, both words
    // of the chunked magic, or the byte-order mark.
    FileFormat format = kFormatUnknown;
    // The first word is the chunked magic and the second matches it in its low three bytes, whatever its
    // fourth.
    bool chunked_low_bytes = false;
};

// No file matches two signatures, so the order of the tests below does not matter.
static_assert(!StartsWithByteOrderMark(kChunkedMagic) && !StartsWithByteOrderMark(kInlineVersion) &&
              !StartsWithByteOrderMark(kIndexedFirstVersion) &&
              !StartsWithByteOrderMark(kIndexedLastVersion));
static_assert(kChunkedMagic > kIndexedLastVersion && kInlineVersion > kIndexedLastVersion);

[[nodiscard]] constexpr FileHeader ClassifyHeader(uint32_t first, uint32_t second) {
    FileHeader header{first, second, kFormatUnknown, false};
    if (first >= kIndexedFirstVersion && first <= kIndexedLastVersion) {
        header.format = kFormatIndexed;
    } else if (first == kInlineVersion) {
        header.format = kFormatInline;
    } else if (first == kChunkedMagic) {
        header.format = second == kChunkedSecondMagic ? kFormatChunked : kFormatUnknown;
        header.chunked_low_bytes = (second & kLowThreeBytes) == (kChunkedSecondMagic & kLowThreeBytes);
    } else if (StartsWithByteOrderMark(first)) {
        header.format = kFormatJson;
    }
    return header;
}

// The header of a file's first `got` bytes (eight are enough): a word the file does not hold whole reads as
// 0, as the loader reads it.
[[nodiscard]] constexpr FileHeader ClassifyFirstBytes(const uint8_t* bytes, size_t got) {
    return ClassifyHeader(got >= 4 ? LoadLittleEndian32(bytes) : 0,
                          got >= 8 ? LoadLittleEndian32(bytes + 4) : 0);
}

// The settings folders' code of a format: a JSON or chunked file by its own code, an older binary file by its
// version word.
[[nodiscard]] constexpr SettingsFileCode SettingsFileCodeOf(const FileHeader& header) {
    switch (header.format) {
        case kFormatJson:
            return kSettingsFileJson;
        case kFormatChunked:
            return kSettingsFileChunked;
        case kFormatIndexed:
        case kFormatInline:
            return static_cast<SettingsFileCode>(header.first);
        case kFormatUnknown:
            break;
    }
    return kNotSettingsFile;
}

}  // namespace Quorvane::Folioprint
