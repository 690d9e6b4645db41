#pragma once

// Driving addon_helper.exe from the tests: it sits beside the test program; each run is bounded.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/com_apartment.h"
#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Testing {

// A program in the test program's folder.
std::wstring BesideTestProgram(const wchar_t* name);
std::wstring ServerPath();

// Starts addon_helper.exe with `arguments` after its quoted path, in `current_folder` when one is given
// (its drive is then the server's current drive).
Platform::unique_handle StartServer(const std::wstring& arguments, const wchar_t* current_folder = nullptr);

// Runs addon_helper.exe with `arguments` to its end; nothing when it did not end within `timeout_ms` (it is
// then ended).
std::optional<DWORD> RunServer(const std::wstring& arguments, DWORD timeout_ms = 60000);

// The ids of the running addon_helper.exe processes.
std::vector<DWORD> ServerProcessIds();

// The one server process that is not in `before`; an empty handle when there is not exactly one.
Platform::unique_handle NewServerProcess(const std::vector<DWORD>& before, DWORD* id = nullptr);

// Ends every server process still running (after a test that may leave one serving).
void EndServerProcesses();

// Ends the test program when a test runs longer than its bound: a server that dies mid-call leaves the
// caller waiting for good.
class Watchdog {
  public:
    Watchdog(const char* what, DWORD timeout_ms);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    static DWORD WINAPI Watch(void* self);

    const char* what_;
    DWORD timeout_ms_;
    Platform::unique_handle done_;
    Platform::unique_handle thread_;
};

// COM for the test thread, a single-threaded apartment as in the browser.
using ComApartment = Platform::ComApartment;

// Registry reading for the registration tests.
bool KeyExists(HKEY root, const std::wstring& path);
std::vector<std::wstring> SubkeyNames(HKEY root, const std::wstring& path);
// Every value of a key as "name=data" ("@" for the default value, numbers in decimal), sorted.
std::vector<std::wstring> ValuesOf(HKEY root, const std::wstring& path);

}  // namespace Quorvane::Folioprint::Testing
