// The shell's launch of a PDF: ShellExecuteExW, or the call a test set.

#include "helper/pdf_shell.h"

namespace Quorvane::Folioprint {

namespace {

ShellExecuteCall g_call = &::ShellExecuteExW;

}  // namespace

void OpenPdfWithShell(const std::wstring& path) {
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    execute.fMask = SEE_MASK_CLASSNAME | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    execute.lpClass = L".pdf";
    execute.lpFile = path.c_str();
    execute.nShow = SW_SHOW;
    g_call(&execute);
}

void SetShellExecuteCall(ShellExecuteCall call) {
    g_call = call ? call : &::ShellExecuteExW;
}

}  // namespace Quorvane::Folioprint
