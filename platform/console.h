#pragma once

// The command line and the standard streams of console programs.

#include <string>
#include <vector>

namespace Quorvane::Folioprint::Platform {

// The program's arguments after its name, as UTF-16: from the UTF-8 `argv` here, from the wide command line
// on Windows (where `argv` is in the ANSI code page and is not used).
std::vector<std::u16string> CommandLineArguments(int argc, char** argv);

// Standard output passes bytes through unchanged (no line-end translation on Windows).
void UseBinaryStandardOutput();

}  // namespace Quorvane::Folioprint::Platform
