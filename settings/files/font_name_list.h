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

// One name into its entry, which starts zeroed: a length and its units, of which the entry keeps 31; the
// next name starts after all stored units.
template <ItemSource Source>
[[gnu::always_inline]] inline void ReadFontName(Source& source, FontNameEntry& entry) {
    const uint32_t length = source.ReadU32();
    ReadKeptText<kFontNameText>(source, std::span(entry.Name), length);
}

// A zeroed array of `count` (more than 0) entries that replaces the record's (FontCount with it); none,
// leaving the record's count and names as they were, when it cannot be allocated.
inline FontNameEntry* NewFontNames(SettingsRecord& record, size_t count) {
    auto* names = static_cast<FontNameEntry*>(std::calloc(count, sizeof(FontNameEntry)));
    if (names) {
        RecordFields::ReplaceFontNames(record, names, static_cast<int32_t>(count));
    }
    return names;
}

// Reads `count` (more than 0) font names one after another from the source's position into a new FontNames
// array that replaces the record's. Names that would begin past the end of the file read as empty and get
// no entry, so the array never outgrows what the file can fill. False when the array cannot be allocated:
// the record keeps its count and names.
template <ItemSource Source>
[[gnu::always_inline]] inline bool ReadFontNames(Source& source, SettingsRecord& record, int32_t count) {
    // Each name takes at least its 4-byte length, so after this many the position is past the end.
    const uint64_t begun = (source.Remaining() + 3) / 4;
    const auto entries = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(count), begun));
    if (entries == 0) {
        RecordFields::ReplaceFontNames(record, nullptr, 0);
        return true;
    }
    FontNameEntry* names = NewFontNames(record, entries);
    if (!names) {
        return false;
    }
    for (FontNameEntry& entry : std::span(names, entries)) {
        ReadFontName(source, entry);
    }
    return true;
}

}  // namespace Quorvane::Folioprint::PrintSettings
