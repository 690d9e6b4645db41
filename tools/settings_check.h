#pragma once

#include <iosfwd>
#include <string>

namespace Quorvane::Folioprint::Tools {

// How a settings file reads, for the person who wrote it: each place where the loader does not take it as
// written, as "FILE:LINE:COLUMN: error|warning|note: message" lines on `out` (FILE is `shown`). Notes say
// what the file does (the format recognised, what an administrator file forces and whether it applies) and
// are not findings. Answers 0 when there is no finding, 1 when there is one or the file cannot be read
// (said on `err`).
int CheckSettingsFile(const std::u16string& path, const std::string& shown, std::ostream& out,
                      std::ostream& err);

}  // namespace Quorvane::Folioprint::Tools
