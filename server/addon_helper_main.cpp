// addon_helper.exe: the add-on helper's COM local server, or its registration when started with a switch.

#include <windows.h>

#include "server/addon_helper_module.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    Quorvane::Folioprint::Server::ServerModule module;
    return module.WinMain(arguments);
}
