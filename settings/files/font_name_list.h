#pragma once

// Reading the font-name list of the binary formats.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "settings/files/item_source.h"
#include "settings/files/record_fields.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// A name's entry starts zeroed, so nothing in it needs clearing.
inline constexpr TextRule kFontNameText{.field_starts_zeroed = true};

// A zeroed array of `count` (more than 0) entries that replaces the record's (FontCount with it); none,
// leaving the record's count and names as they were, when it cannot be allocated.
inline FontNameEntry* NewFontNames(SettingsRecord& record, size_t count) {
    auto* names = static_cast<FontNameEntry*>(std::calloc(count, sizeof(FontNameEntry)));
    if (names) {
        RecordFields::ReplaceFontNames(record, names, static_cast<int32_t>(count));
    }
    return names;
}

// How a list's names are taken: each as far as the source has it, short reads leaving zeros (a file), or
// only a name that lies whole in the source, the list ending at the first that does not (a chunk).
enum class FontNameReads : uint8_t { kAsFarAsHeld, kWholeOnly };

enum class [[nodiscard]] FontListRead : uint8_t{
    kRead = 0,
    kNotAllocated = 1,  // the record keeps its count and names
    kEnded = 2,         // a name did not lie whole in the source; the names before it are kept
};

// Reads `entries` names one after another from the source's position into a new FontNames array that
// replaces the record's (none for no entries). A name is a length and its units, of which the entry,
// which starts zeroed, keeps 31; the next name starts after all stored units.
template <FontNameReads kReads, ItemSource Source>
[[gnu::always_inline]] inline FontListRead ReadFontNameEntries(Source& source, SettingsRecord& record,
                                                               size_t entries) {
    if (entries == 0) {
        RecordFields::ReplaceFontNames(record, nullptr, 0);
        return FontListRead::kRead;
    }
    FontNameEntry* names = NewFontNames(record, entries);
    if (!names) {
        return FontListRead::kNotAllocated;
    }
    for (FontNameEntry& entry : std::span(names, entries)) {
        if constexpr (kReads == FontNameReads::kWholeOnly) {
            if (source.Remaining() < 4) {
                return FontListRead::kEnded;
            }
        }
        const uint32_t length = source.ReadU32();
        if constexpr (kReads == FontNameReads::kWholeOnly) {
            if (length > source.Remaining() / 2) {
                return FontListRead::kEnded;
            }
        }
        ReadKeptText<kFontNameText>(source, std::span(entry.Name), length);
    }
    return FontListRead::kRead;
}

// Reads `count` (more than 0) font names from the source's position as far as the file holds them. Names
// that would begin past the end of the file read as empty and get no entry, so the array never outgrows
// what the file can fill. False when the array cannot be allocated: the record keeps its count and names.
template <ItemSource Source>
[[gnu::always_inline]] inline bool ReadFontNames(Source& source, SettingsRecord& record, int32_t count) {
    // Each name takes at least its 4-byte length, so after this many the position is past the end.
    const uint64_t begun = (source.Remaining() + 3) / 4;
    const auto entries = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(count), begun));
    return ReadFontNameEntries<FontNameReads::kAsFarAsHeld>(source, record, entries) !=
           FontListRead::kNotAllocated;
}

}  // namespace Quorvane::Folioprint::PrintSettings
