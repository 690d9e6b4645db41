// addon_helper.exe: the add-on helper's COM local server, or its registration when started with a switch.

#include <windows.h>

#include <new>

#include "server/addon_helper_module.h"

// The one place an exception from below ends: the program exits with a failure code instead.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    try {
        Quorvane::Folioprint::Server::ServerModule module;
        return module.WinMain(arguments);
    } catch (const std::bad_alloc&) {
        return static_cast<int>(E_OUTOFMEMORY);
    } catch (...) {
        return static_cast<int>(E_UNEXPECTED);
    }
}
