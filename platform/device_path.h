#pragma once

// The rule for paths a caller hands in: which of them name a device or an object namespace, not a file.

#include <string_view>

namespace Quorvane::Folioprint::Platform {

// True for a path that must never be probed or opened for a caller: the local device and object
// namespaces (\\.\..., \\?\..., \??\...; the long form of a drive path, \\?\X:\..., is a file path and
// stays allowed), and a last component that is a reserved device name (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9 and COM/LPT with the superscripts 1-3, CONIN$, CONOUT$), with or without an extension, in any
// letter case; the pipe and mailslot namespaces of any host (\\host\PIPE\..., \\host\MAILSLOT\...,
// \\host\IPC$\...); the UNC forms that are not a server's share: an empty host (\\\share\..., \\), a
// redirector provider's own form (\\;LanmanRedirector\...), and WebDAV (a host with @SSL or @ and a port,
// the share DavWWWRoot, which would speak HTTP to any web host); and any path holding a zero. Plain UNC
// paths (\\server\share\...) are allowed, a decision: settings and documents on a file server are normal;
// reaching one signs the user in to that server, as opening the path in any program would. Pure text: the
// same answer on every platform (on Linux too a path beginning with three slashes is refused).
[[nodiscard]] bool IsDevicePath(std::u16string_view path);

}  // namespace Quorvane::Folioprint::Platform
