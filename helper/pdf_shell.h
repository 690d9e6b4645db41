#pragma once

// Handing a finished PDF to the shell, through one call that tests can replace.

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace Quorvane::Folioprint {

// Opens `path` with the default verb of PDF documents, whatever the file's own type says; a failed launch
// shows no message box (the server's only thread must not wait on one), and the shell is done with the
// path when the call returns. Whether it succeeded is not told.
void OpenPdfWithShell(const std::wstring& path);

// The seam: the call that launches, ShellExecuteExW unless a test set another. Set and cleared only while
// no launch is under way.
using ShellExecuteCall = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
void SetShellExecuteCall(ShellExecuteCall call);

}  // namespace Quorvane::Folioprint
