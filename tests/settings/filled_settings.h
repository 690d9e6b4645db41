#pragma once

// A settings set with every field away from its default.

#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::Testing {

// Gives every field of the set a value other than its default, each within the range the JSON reader
// allows, and fills the comment table, the font names and all eight addition tables: a typical, fully
// used settings set whose document reads back to the same values.
void FillSettings(PrintSettings::SettingsSet& settings);

}  // namespace Quorvane::Folioprint::Testing
