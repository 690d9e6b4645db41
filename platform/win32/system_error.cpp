// Showing system error codes.

#include "platform/win32/system_error.h"

namespace Quorvane::Folioprint::Platform {

std::string SystemErrorText(uint32_t code) {
    return "error " + std::to_string(code);
}

}  // namespace Quorvane::Folioprint::Platform
