#pragma once

// The system's colour-profile folder.

#include <optional>
#include <string>

namespace Quorvane::Folioprint::Platform {

// The system folder of colour profiles, ending in the path separator (at most 259 units); none when the
// platform cannot tell.
std::optional<std::u16string> ColorProfileFolder();

}  // namespace Quorvane::Folioprint::Platform
