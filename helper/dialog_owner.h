#pragma once

// Which window may own the document-properties dialog: only one of the caller's own process or of the
// process that started the caller, so that no caller can make the dialog disable another program's window.

#include <windows.h>

#include <span>
#include <vector>

namespace Quorvane::Folioprint {

// `window` when it is a window of one of `callers`, else none (the dialog then shows without an owner).
[[nodiscard]] HWND AcceptedOwner(HWND window, std::span<const DWORD> callers);

// The processes whose windows may own the dialog in the current call: those a program set for its own
// in-process calls, else the COM caller and the process that started it. Empty when the caller cannot be
// told.
[[nodiscard]] std::vector<DWORD> CallerProcesses();

// For a program that calls the object in-process on behalf of another (the native messaging host names
// its browser): the processes whose windows are accepted. Empty: the COM caller is asked again.
void SetInProcessCaller(std::vector<DWORD> processes);

// The seam: how the process of the current COM call is found, I_RpcBindingInqLocalClientPID unless a test
// set another. Answers false when there is no call to ask about, or it cannot tell.
using CallingProcessQuery = bool (*)(DWORD* process);
void SetCallingProcessQuery(CallingProcessQuery query);

}  // namespace Quorvane::Folioprint
