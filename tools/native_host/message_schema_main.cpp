// native-messaging-schema: writes the JSON Schema of the host's requests and replies to standard output;
// with --doc-table, the method table of docs/native-messaging.md instead.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/native_host/message_schema.h"
#include "tools/native_host/method_reference.h"

namespace {

enum class ExitCode : int {
    kWritten = 0,
    kFailed = 1,  // standard output took less than the whole text, or memory ran out
    kUsage = 2,
};

ExitCode Run(int argc, char** argv) {
    using namespace Quorvane::Folioprint::NativeMessaging;
    const bool table = argc == 2 && std::strcmp(argv[1], "--doc-table") == 0;
    if (argc > 1 && !table) {
        std::fputs("usage: native-messaging-schema [--doc-table]\n", stderr);
        return ExitCode::kUsage;
    }
    const std::string text = table ? MethodReferenceTable() : MessageSchema();
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? ExitCode::kWritten : ExitCode::kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return static_cast<int>(Run(argc, argv));
    } catch (const std::exception& error) {  // out of memory: the one thing the standard library throws
        std::fprintf(stderr, "native-messaging-schema: %s\n", error.what());
        return static_cast<int>(ExitCode::kFailed);
    }
}
