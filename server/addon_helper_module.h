#pragma once

// The server program: COM initialisation, the command line, registration, and the local server's run from
// class registration to shutdown.

#include <windows.h>

#include <atomic>
#include <string>

#include "helper/server_lock.h"
#include "platform/win32/unique_resource.h"
#include "server/class_factory.h"

class Caddon_helperModule final : public Quorvane::Folioprint::ServerLockCount {
  public:
    Caddon_helperModule();
    Caddon_helperModule(const Caddon_helperModule&) = delete;
    Caddon_helperModule& operator=(const Caddon_helperModule&) = delete;
    ~Caddon_helperModule() override;

    // The whole program for the arguments after its name; answers the exit code.
    int WinMain(const wchar_t* arguments);

    // Serves creation requests until the last lock is given back, then pauses and returns.
    HRESULT Run();

    // The lock count kept by the COM runtime; the last Lower shuts the server down.
    unsigned long Raise() override;
    unsigned long Lower() override;

  private:
    static DWORD WINAPI MonitorShutdown(void* module);
    void PostQuit();
    // On the main thread, between calls: true when the server may end now. Suspends the class objects and
    // looks at the lock count again; an object that arrived meanwhile resumes them and the server serves on.
    bool ReadyToEnd();

    DWORD time_out_ = 5000;  // for the monitor thread when start-up fails, doubled
    DWORD pause_ = 1000;     // served on after the last lock is given back, before the server ends
    bool delayed_shutdown_ = true;
    bool per_user_ = false;
    DWORD main_thread_id_;
    Quorvane::Folioprint::Platform::unique_handle shutdown_event_;
    std::atomic<unsigned long> locks_{0};  // the COM runtime's count as its last change answered
    std::atomic<bool> stopping_{false};    // the message loop has ended: the monitor only leaves
    // Outlives the apartment: a client may still hold it through a stub that is only let go when COM ends.
    Quorvane::Folioprint::Server::CAddonHelperClassFactory factory_;
};

// The program's own full path.
std::wstring ModulePath();
