#pragma once

// The account the program runs as.

#include <string>

namespace Quorvane::Folioprint::Platform {

// The running account's SID as SDDL text ("S-1-5-21-..."); empty when the token cannot be read.
[[nodiscard]] std::wstring CurrentUserSid();

}  // namespace Quorvane::Folioprint::Platform
