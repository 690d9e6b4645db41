#pragma once

// JSON settings documents for tests.

#include <sstream>
#include <string>
#include <string_view>

#include "settings/files/print_settings.h"

namespace Quorvane::Folioprint::Testing {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A settings document: the byte-order mark, then `json`.
inline std::string Document(std::string_view json) {
    return std::string(kBom).append(json);
}

// Reads `json` (the mark is added) into the set; the settings object's result code.
inline PrintSettings::SettingsResult ReadDocument(PrintSettings::PrintSettings_impl& settings,
                                                  std::string_view json, bool merge = false) {
    std::istringstream in(Document(json));
    return settings.ReadJsonStream(in, merge);
}

// The document the set writes, or "" when writing fails.
inline std::string WrittenDocument(const PrintSettings::PrintSettings_impl& settings) {
    std::ostringstream out;
    return settings.WriteJson(out) == PrintSettings::kResultOk ? out.str() : std::string();
}

}  // namespace Quorvane::Folioprint::Testing
