#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// Fills `record` from the settings file at `path`, whatever its format: 0 on success; 1 when there is no
// path, no such file, a folder, a file that stays locked through the retries, an unrecognised format, or a
// JSON document that cannot be loaded; otherwise the binary reader's result (1, 2 or 3). For every
// recognised file the colour profile is resolved and FilePath is set, also when the read failed.
// The record is reset first; the caller releases it afterwards with ReleaseSettingsRecord.
int32_t SettingsFileLoader(const char16_t* path, SettingsRecord& record);

// Turns a colour-profile name into the path of an existing profile (at most 259 units): the name itself
// when it exists, else the system colour folder plus its base name, plain, with ".icc" or with ".icm".
// 1 for an empty name; else 0 and the path, or an empty text when nothing is found.
int32_t ResolveColorProfile(std::u16string_view name, std::u16string* path);

// The system colour-profile folder, ending in a separator: 0, or 2 when the platform cannot tell (the
// output is then untouched).
int32_t GetColorDirectory(std::u16string* folder);

}  // namespace Quorvane::Folioprint::PrintSettings
