#pragma once

// The settings-file loader: one settings file of any format into a flat record, and the colour-profile
// lookup that finishes every load.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "settings/files/loader_result.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// Fills `record` from the settings file at `path`, whatever its format: kLoaded on success; kNotLoaded
// when there is no path, no such file, a folder, a file that stays locked through the retries, an
// unrecognised format, or a JSON document that cannot be loaded; otherwise the binary reader's result.
// The file is opened once: its format is recognised from the first bytes of the open the reader then
// uses. For every recognised file the colour profile is resolved and FilePath is set, also when the read
// failed. The record is reset first; the caller releases it afterwards with ReleaseSettingsRecord.
[[nodiscard]] LoaderResult SettingsFileLoader(const char16_t* path, SettingsRecord& record);

// The loader's steps after the open, on a stream already opened at `path` (and not read from): the record
// is reset, the format recognised from the stream's first bytes, the file read and the record finished.
// The stream is closed on return.
[[nodiscard]] LoaderResult LoadSettingsStream(SettingsFileStream& stream, std::u16string_view path,
                                              SettingsRecord& record);

// Turns a colour-profile name into the path of an existing profile (at most 259 units): the name itself
// when it exists, else the system colour folder plus its base name, plain, with ".icc" or with ".icm".
// The path, or an empty text when nothing is found; kNoColorProfileName for an empty name.
Expected<std::u16string, ColorProfileResult> ResolveColorProfile(std::u16string_view name);

// The system colour-profile folder, ending in a separator; kNoColorFolder when the platform cannot tell.
Expected<std::u16string, ColorProfileResult> GetColorDirectory();

}  // namespace Quorvane::Folioprint::PrintSettings
