// Programs started with chosen standard handles, and their ends.

#include "platform/win32/program_start.h"

namespace Quorvane::Folioprint::Platform {

Expected<unique_handle, SystemError> StartProgram(std::wstring command_line, const ProgramStart& how) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (how.handles) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = how.handles->input;
        startup.hStdOutput = how.handles->output;
        startup.hStdError = how.handles->error;
    }
    // Standard handles reach the child only through inheritance, so giving them turns inheritance
    // on whatever `inherit_handles` says.
    const BOOL inherit = how.handles || how.inherit_handles ? TRUE : FALSE;
    PROCESS_INFORMATION started = {};
    // CreateProcessW may write into the command-line buffer, which is why `command_line` is taken
    // by value and passed through data().
    if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, inherit, how.creation_flags,
                          nullptr, how.current_folder, &startup, &started)) {
        return Unexpected{SystemError{::GetLastError()}};
    }
    // Only the process handle is returned; the thread's handle is released when `thread` leaves
    // scope.
    const unique_handle thread(started.hThread);
    return unique_handle(started.hProcess);
}

Expected<DWORD, ExitWait> WaitForExit(HANDLE process, DWORD bound_ms) {
    switch (::WaitForSingleObject(process, bound_ms)) {
        case WAIT_OBJECT_0:
            break;
        case WAIT_TIMEOUT:
            return Unexpected{ExitWait::kTimedOut};
        // WAIT_FAILED, and any other answer such as WAIT_ABANDONED, counts as a failed wait.
        default:
            return Unexpected{ExitWait::kFailed};
    }
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code)) {
        return Unexpected{ExitWait::kFailed};
    }
    return code;
}

Expected<DWORD, ExitWait> WaitForExitOrEnd(HANDLE process, DWORD bound_ms) {
    auto code = WaitForExit(process, bound_ms);
    // The process is ended on a timeout and on a failed wait alike; the caller still gets the
    // wait's error, not the termination's result.
    if (!code) {
        ::TerminateProcess(process, 1);
    }
    return code;
}

}  // namespace Quorvane::Folioprint::Platform
