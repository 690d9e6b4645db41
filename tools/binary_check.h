#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/model/file_signatures.h"
#include "settings/model/findings.h"

namespace Quorvane::Folioprint::Tools {

// How a binary settings file reads: a note with the format and version recognised, and where the file (or a
// chunk of it) ends before its items do. `format` is the probe's code; `bytes` the whole file.
std::vector<PrintSettings::Finding> CheckBinaryFile(const std::u16string& path, const std::string& bytes,
                                                    SettingsFileCode format);

}  // namespace Quorvane::Folioprint::Tools
