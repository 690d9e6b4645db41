#pragma once

// The rule for paths a caller hands in: which of them name a device or an object namespace, not a file.

#include <string_view>

namespace Quorvane::Folioprint::Platform {

// True for a path that must never be probed or opened for a caller: the local device and object
// namespaces (\\.\..., \\?\..., \??\...; the long form of a drive path, \\?\X:\..., is a file path and
// stays allowed), and a last component that is a reserved device name (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9, CONIN$, CONOUT$), with or without an extension, in any letter case; the pipe and mailslot
// namespaces of any host (\\host\PIPE\..., \\host\MAILSLOT\..., \\host\IPC$\...); and any path holding a
// zero. Plain UNC paths (\\server\share\...) are allowed. Pure text: the same answer on every platform.
[[nodiscard]] bool IsDevicePath(std::u16string_view path);

}  // namespace Quorvane::Folioprint::Platform
