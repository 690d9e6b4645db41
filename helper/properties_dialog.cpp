// The document-properties dialog: DocumentPropertiesW, or the call a test set.

#include "helper/properties_dialog.h"

#include <winspool.h>

namespace Quorvane::Folioprint {

namespace {

DocumentPropertiesCall g_call = &::DocumentPropertiesW;

}  // namespace

LONG ShowDocumentProperties(HWND owner, HANDLE printer, wchar_t* name) {
    return g_call(owner, printer, name, nullptr, nullptr, DM_IN_PROMPT);
}

void SetDocumentPropertiesCall(DocumentPropertiesCall call) {
    g_call = call ? call : &::DocumentPropertiesW;
}

}  // namespace Quorvane::Folioprint
