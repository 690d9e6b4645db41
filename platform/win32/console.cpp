// The command line and standard streams on Windows.

#include "platform/console.h"

#include <windows.h>  // first: shellapi.h builds on it

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/win32/unique_resource.h"
#include "platform/win32/wide_text.h"

namespace Quorvane::Folioprint::Platform {

// The narrow arguments are ignored: the words come from the process's wide command line, and word
// 0, the program, is skipped. When the split fails, the list is empty.
std::vector<std::u16string> CommandLineArguments(int, char**) {
    int count = 0;
    wchar_t** const words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    const unique_hlocal owner(words);
    std::vector<std::u16string> arguments;
    for (int i = 1; words != nullptr && i < count; ++i) {
        arguments.push_back(FromWide(words[i]));
    }
    return arguments;
}

void UseBinaryStandardOutput() {
    // Buffered text is flushed before the switch; afterwards "\n" is no longer translated to
    // "\r\n".
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace Quorvane::Folioprint::Platform
