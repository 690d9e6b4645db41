#pragma once

// Conversion between the flat settings record and the settings set.

#include "settings/model/settings_record.h"
#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings {

// Replaces every section of `settings` with one built from the record; PSName and the PSComment entry 0 are
// replaced, other PSComment entries stay.
void RecordToSettings(SettingsSet& settings, const SettingsRecord& record);

// Writes the record fields that carry settings (the record is expected to be initialised); fields the
// conversion does not own keep their values. Heap texts and arrays it writes belong to the record.
void SettingsToRecord(const SettingsSet& settings, SettingsRecord* record);

}  // namespace Quorvane::Folioprint::PrintSettings
