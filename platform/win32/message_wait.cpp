// A wait that dispatches the thread's messages.

#include "platform/win32/message_wait.h"

namespace Quorvane::Folioprint::Platform {

bool WaitDispatchingMessages(HANDLE handle) {
    for (;;) {
        const DWORD woke =
            ::MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0) {
            return true;
        }
        if (woke != WAIT_OBJECT_0 + 1) {
            return false;
        }
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Nothing here ends on WM_QUIT: the thread ends when its input does.
            if (message.message != WM_QUIT) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
    }
}

}  // namespace Quorvane::Folioprint::Platform
