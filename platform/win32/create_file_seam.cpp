// The seam of the Windows file layer's open: ::CreateFile2 unless a test set another call.

#include "platform/win32/create_file_seam.h"

namespace Quorvane::Folioprint::Platform {

namespace {

HANDLE SystemCreateFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                        CREATEFILE2_EXTENDED_PARAMETERS* parameters) {
    return ::CreateFile2(path, access, share, disposition, parameters);
}

CreateFileCall g_call = &SystemCreateFile;

}  // namespace

void SetCreateFileCall(CreateFileCall call) {
    g_call = call ? call : &SystemCreateFile;
}

HANDLE CreateCallerFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                        CREATEFILE2_EXTENDED_PARAMETERS* parameters) {
    return g_call(path, access, share, disposition, parameters);
}

}  // namespace Quorvane::Folioprint::Platform
