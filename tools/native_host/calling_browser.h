#pragma once

// The browser that started the host: the window Chrome names on the command line, and the process whose
// windows alone may own the document-properties dialog.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::Folioprint::NativeMessaging {

// Chrome's `--parent-window=N`, N in decimal (0 when the calling context has no window; a handle with its
// sign extended is negative): the handle's bits; nothing when the argument is absent or N is not a decimal
// number that fits a handle.
[[nodiscard]] std::optional<uint64_t> ParentWindowArgument(const std::vector<std::string>& arguments);

struct CallingBrowser {
    HWND window = nullptr;  // the --parent-window window; none without one (Firefox passes none)
    DWORD process = 0;      // that window's process, else the process that started the host; 0 if unknown
};

// The browser from the host's arguments, as the running system knows it.
[[nodiscard]] CallingBrowser FindCallingBrowser(const std::vector<std::string>& arguments);

}  // namespace Quorvane::Folioprint::NativeMessaging
