#pragma once

// ServerModule, the server program: COM initialisation, the command line, registration, and the local
// server's run from class registration to shutdown.

#include <windows.h>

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
    void PostQuit();

    DWORD time_out_ = 5000;  // for the monitor thread when start-up fails, doubled
    DWORD pause_ = 1000;     // after the message loop, before the process exits
    bool delayed_shutdown_ = true;
    DWORD main_thread_id_;
    Platform::unique_handle shutdown_event_;
    // Outlives the apartment: a client may still hold it through a stub that is only let go when COM ends.
    CAddonHelperClassFactory factory_;
};

// The program's own full path.
[[nodiscard]] std::wstring ModulePath();

}  // namespace Quorvane::Folioprint::Server
