// native-messaging-schema: writes the JSON Schema of the host's requests and replies to standard output;
// with --doc-table, the method table of docs/native-messaging.md instead.

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/native_host/message_schema.h"
#include "tools/native_host/method_reference.h"

int main(int argc, char** argv) {
    using namespace Quorvane::Folioprint::NativeMessaging;
    const bool table = argc == 2 && std::strcmp(argv[1], "--doc-table") == 0;
    if (argc > 1 && !table) {
        std::fputs("usage: native-messaging-schema [--doc-table]\n", stderr);
        return 2;
    }
    const std::string text = table ? MethodReferenceTable() : MessageSchema();
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0
                                                                                                       : 1;
}
