// The command line and standard streams on POSIX systems.

#include "platform/console.h"

#include "platform/text.h"

namespace Quorvane::Folioprint::Platform {

std::vector<std::u16string> CommandLineArguments(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(Utf8ToUtf16(argv[i]));
    }
    return arguments;
}

void UseBinaryStandardOutput() {}

}  // namespace Quorvane::Folioprint::Platform
