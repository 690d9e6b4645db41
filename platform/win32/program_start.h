#pragma once

// Starting a program with the standard handles the caller chooses, and waiting for its end.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/expected.h"
#include "platform/win32/system_error.h"
#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {

// The child's standard input, output and error: inheritable handles (or null for none).
struct StandardHandles {
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    HANDLE error = nullptr;
};

// How a program is started.
struct ProgramStart {
    // Given: the child's standard handles, and this program's inheritable handles pass to it. Not given:
    // the child shares this program's console, and inherits handles only when `inherit_handles` says so.
    std::optional<StandardHandles> handles = std::nullopt;
    bool inherit_handles = false;
    const wchar_t* current_folder = nullptr;  // null: this program's
    DWORD creation_flags = 0;                 // CREATE_NO_WINDOW, CREATE_SUSPENDED
};

// Starts `command_line` (the program's quoted path first); the process, or the system's reason it did not
// start.
[[nodiscard]] Expected<unique_handle, SystemError> StartProgram(std::wstring command_line,
                                                                const ProgramStart& how = {});

enum class ExitWait : uint8_t {
    kTimedOut,  // still running at the bound
    kFailed,    // the process cannot be waited for
};

inline constexpr DWORD kNoBound = INFINITE;

// The exit code of `process` once it ends, waiting at most `bound_ms`.
[[nodiscard]] Expected<DWORD, ExitWait> WaitForExit(HANDLE process, DWORD bound_ms = kNoBound);

// The same, ending the process (exit code 1) when it is still running at the bound.
[[nodiscard]] Expected<DWORD, ExitWait> WaitForExitOrEnd(HANDLE process, DWORD bound_ms);

}  // namespace Quorvane::Folioprint::Platform
