#pragma once

// Reading the font-name list of the older binary formats.

#include <cstdint>
#include <span>

#include "settings/files/byte_cursor.h"
#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// Reads `count` (more than 0) font names one after another from the stream's position, each a length and
// its units, into a new FontNames array that replaces the record's (FontCount with it). An entry keeps 31
// units; the next name starts after all stored units. Names that would begin past the end of the file
// read as empty and get no entry, so the array never outgrows what the file can fill. False when the
// array cannot be allocated: the record keeps its count and names.
bool ReadFontNames(SettingsFileStream& stream, SettingsRecord& record, int32_t count);

// Takes one name, a length and its units, into a zeroed entry (only the kept units are copied); false,
// taking nothing, when the name does not lie whole in the cursor's bytes. Inline, so that a reader's
// cursor can stay in registers.
[[gnu::always_inline]] inline bool TakeFontName(ByteCursor& cursor, FontNameEntry& entry) {
    ByteCursor name = cursor;
    uint32_t length = 0;
    if (!name.U32(length) ||
        !name.Units(std::span(entry.Name).first(RecordFields::KeptUnits(length, kFontNameUnits)), length)) {
        return false;
    }
    cursor = name;
    return true;
}

}  // namespace Quorvane::Folioprint::PrintSettings
