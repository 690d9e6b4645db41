// The process-wide server lock count: the installed counter, or the plain default.

#include "helper/server_lock.h"

namespace Quorvane::Folioprint {

namespace {

ServerLockCount* g_installed = nullptr;

}  // namespace

SimpleServerLockCount& DefaultServerLockCount() {
    static SimpleServerLockCount counter;
    return counter;
}

void SetServerLockCount(ServerLockCount* counter) {
    g_installed = counter;
}

ServerLockCount& GetServerLockCount() {
    return g_installed ? *g_installed : DefaultServerLockCount();
}

}  // namespace Quorvane::Folioprint
