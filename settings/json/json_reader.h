#pragma once

// The JSON reader: a settings document into a settings set.

#include <cstdint>
#include <istream>

#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

// Reads a settings document from the stream's position (after the byte-order mark) into `settings`;
// `merge` keeps the members a section object leaves out. kResultOk or kResultNotLoadable; a member of the
// wrong kind deeper down may throw (the settings object's ReadJsonStream catches).
[[nodiscard]] SettingsResult ReadSettings(SettingsSet& settings, std::istream& in, bool merge);

}  // namespace Quorvane::Folioprint::PrintSettings::Json
