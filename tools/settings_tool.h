#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Quorvane::Folioprint::Tools {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// folioprint-settings with its arguments (program name excluded): writes results to `out`, the one-line
// failure message or the usage text of a usage error to `err`, and answers the exit code.
int RunSettingsTool(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace Quorvane::Folioprint::Tools
