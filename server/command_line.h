#pragma once

// What the server program was started to do, read from its command line.

#include <string_view>

namespace Quorvane::Folioprint::Server {

enum class ServerCommand {
    kRunServer,
    kRegServer,
    kUnregServer,
    kRegServerPerUser,
    kUnregServerPerUser,
};

// Scans the arguments (the command line after the program name) for "-" and "/"; the whole word after one of
// them is compared with the switch names, case ignored, and the first match decides. Anything else runs the
// server.
[[nodiscard]] ServerCommand ParseServerCommandLine(std::wstring_view arguments) noexcept;

}  // namespace Quorvane::Folioprint::Server
