#pragma once

// The printer driver's document-properties dialog, shown through one call that tests can replace.

#include <windows.h>

namespace Quorvane::Folioprint {

// DocumentPropertiesW with DM_IN_PROMPT: the driver's dialog, owned by `owner`, for the open printer.
// Returns when the dialog closes; the driver's answer.
LONG ShowDocumentProperties(HWND owner, HANDLE printer, wchar_t* name);

// The seam: the call that shows the dialog, DocumentPropertiesW unless a test set another. Set and cleared
// only while no dialog is open.
using DocumentPropertiesCall = LONG(WINAPI*)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
void SetDocumentPropertiesCall(DocumentPropertiesCall call);

}  // namespace Quorvane::Folioprint
