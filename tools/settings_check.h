#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "base/expected.h"
#include "tools/settings_operands.h"

namespace Quorvane::Folioprint::Tools {

// How many findings of each severity a file gave.
struct CheckCounts {
    size_t errors = 0;
    size_t warnings = 0;
    size_t notes = 0;
};

// How a settings file reads, for the person who wrote it: each place where the loader does not take it as
// written, as "FILE:LINE:COLUMN: error|warning|note: message" lines on `out` (FILE is `shown`). Notes say
// what the file does (the format recognised, what an administrator file forces and whether it applies) and
// are not faults. Fails when the file cannot be read or is not a settings file (said on `err`); a file
// that is not one but looks like a JSON document is checked as one.
[[nodiscard]] Expected<CheckCounts, FileProblem> CheckSettingsFile(const std::u16string& path,
                                                                   const std::string& shown,
                                                                   std::ostream& out, std::ostream& err);

}  // namespace Quorvane::Folioprint::Tools
