// One environment variable on POSIX systems, taken as UTF-8.

#include "platform/environment.h"

#include <cstdlib>

#include "platform/text.h"

namespace Quorvane::Folioprint::Platform {

std::u16string ReadEnvironmentText(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? Utf8ToUtf16(value) : std::u16string();
}

}  // namespace Quorvane::Folioprint::Platform
