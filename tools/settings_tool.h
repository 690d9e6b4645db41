#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Quorvane::Folioprint::Tools {

// The tool's exit codes, as its help states them.
enum class [[nodiscard]] ExitCode : int {
    kSuccess = 0,
    kFailed = 1,  // the operation failed (and what the tool's main answers when it runs out of memory)
    kUsage = 2,
};

// folioprint-settings with its arguments (program name excluded): writes results to `out`, the one-line
// failure message or the usage text of a usage error to `err`, and answers the exit code.
ExitCode RunSettingsTool(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace Quorvane::Folioprint::Tools
