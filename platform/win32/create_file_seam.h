#pragma once

// The seam of the Windows file layer's open of a caller-chosen file: the one CreateFile2 call, which tests
// can watch and answer in its place.

#include <windows.h>

namespace Quorvane::Folioprint::Platform {

using CreateFileCall = HANDLE (*)(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                                  CREATEFILE2_EXTENDED_PARAMETERS* parameters);

// Every open of the file layer goes through `call` from now on; nullptr puts ::CreateFile2 back. Set and
// cleared only while no file is being opened.
void SetCreateFileCall(CreateFileCall call);

// ::CreateFile2, or the call a test set.
HANDLE CreateCallerFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                        CREATEFILE2_EXTENDED_PARAMETERS* parameters);

}  // namespace Quorvane::Folioprint::Platform
