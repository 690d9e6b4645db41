#pragma once

// Reading the font-name list of the older binary formats.

#include <cstdint>

#include "settings/files/settings_file_stream.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// Reads `count` (more than 0) font names one after another from the stream's position, each a length and
// its units, into a new FontNames array that replaces the record's (FontCount with it). An entry keeps 31
// units; the next name starts after all stored units. Names that would begin past the end of the file
// read as empty and get no entry, so the array never outgrows what the file can fill. False when the
// array cannot be allocated: the record keeps its count and names.
bool ReadFontNames(SettingsFileStream& stream, SettingsRecord& record, int32_t count);

}  // namespace Quorvane::Folioprint::PrintSettings
