// The default-printer change broadcast, on a worker thread, at most one at a time.

#include "helper/setting_change_broadcast.h"

#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint {

namespace {

BroadcastCall g_call = &::SendMessageTimeoutW;

SRWLOCK g_lock = SRWLOCK_INIT;
bool g_running = false;  // a worker is broadcasting
bool g_again = false;    // another change came while it was

void SendBroadcast() {
    g_call(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(kDefaultPrinterSection),
           kBroadcastFlags, kBroadcastWindowMs, nullptr);
}

DWORD WINAPI BroadcastWorker(void*) {
    for (;;) {
        SendBroadcast();
        ::AcquireSRWLockExclusive(&g_lock);
        const bool again = g_again;
        g_again = false;
        g_running = again;
        ::ReleaseSRWLockExclusive(&g_lock);
        if (!again) {
            return 0;
        }
    }
}

}  // namespace

void BroadcastDefaultPrinterChange() {
    ::AcquireSRWLockExclusive(&g_lock);
    if (g_running) {
        g_again = true;
        ::ReleaseSRWLockExclusive(&g_lock);
        return;
    }
    g_running = true;
    ::ReleaseSRWLockExclusive(&g_lock);
    const Platform::unique_handle worker(::CreateThread(nullptr, 0, &BroadcastWorker, nullptr, 0, nullptr));
    if (!worker) {
        // No thread to spare: sent here, where hung windows at least are passed over at once.
        ::AcquireSRWLockExclusive(&g_lock);
        g_running = false;
        ::ReleaseSRWLockExclusive(&g_lock);
        SendBroadcast();
    }
}

void SetBroadcastCall(BroadcastCall call) {
    g_call = call ? call : &::SendMessageTimeoutW;
}

}  // namespace Quorvane::Folioprint
