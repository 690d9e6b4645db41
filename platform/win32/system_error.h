#pragma once

// A system error code as the system gave it, and the one way to show it.

#include <cstdint>
#include <string>

namespace Quorvane::Folioprint::Platform {

// The failure side of a Windows call that reports a system error code (GetLastError, LSTATUS), kept as is.
struct SystemError {
    uint32_t code;
};

// The code for a message: "error 5".
[[nodiscard]] std::string SystemErrorText(uint32_t code);

}  // namespace Quorvane::Folioprint::Platform
