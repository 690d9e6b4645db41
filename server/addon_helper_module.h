#pragma once

// ServerModule, the server program: COM initialisation, the command line, registration, and the local
// server's run from class registration to shutdown.

#include <windows.h>

#include <atomic>
#include <string>

#include "helper/server_lock.h"
#include "platform/win32/unique_resource.h"
#include "server/class_factory.h"

namespace Quorvane::Folioprint::Server {

class ServerModule final : public ServerLockCount {
  public:
    ServerModule();
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;
    ~ServerModule() override;

    // The whole program for the arguments after its name; answers the exit code.
    [[nodiscard]] int WinMain(const wchar_t* arguments);

    // Serves creation requests until the last lock is given back, then pauses and returns.
    [[nodiscard]] HRESULT Run();

    // The lock count kept by the COM runtime; the last Lower shuts the server down.
    unsigned long Raise() override;
    unsigned long Lower() override;

  private:
    static DWORD WINAPI MonitorShutdown(void* module);
    static LRESULT CALLBACK ShutdownWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void PostQuit();
    // On the main thread, between calls: true when the server may end now. Suspends the class objects and
    // looks at the lock count again; an object that arrived meanwhile resumes them and the server serves on.
    bool ReadyToEnd();

    DWORD main_thread_id_;
    // A message-only window of the main thread that receives the shutdown check: a message to a window is
    // dispatched by any modal loop (a dialog's among them), where a thread message would be dropped.
    HWND shutdown_window_ = nullptr;
    Platform::unique_handle shutdown_event_;
    std::atomic<unsigned long> locks_{0};  // the COM runtime's count as its last change answered
    std::atomic<bool> stopping_{false};    // the message loop has ended: the monitor only leaves
    // Outlives the apartment: a client may still hold it through a stub that is only let go when COM ends.
    CAddonHelperClassFactory factory_;
};

}  // namespace Quorvane::Folioprint::Server
