#pragma once

// The JSON writer: a settings set as the text of its settings document.

#include <cstdint>
#include <ostream>

#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

// Writes the byte-order mark and the document. kResultOk, or kResultNotFinite when a float is a NaN or an
// infinity (nothing is then written).
[[nodiscard]] SettingsResult WriteSettings(const SettingsSet& settings, std::ostream& out);

}  // namespace Quorvane::Folioprint::PrintSettings::Json
