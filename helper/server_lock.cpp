// The process-wide server lock count (the installed counter, or the plain default) and its holder.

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

ServerLockHolder::~ServerLockHolder() {
    if (raised_) {
        GetServerLockCount().Lower();
    }
}

void ServerLockHolder::RaiseServerLock() {
    if (!raised_) {
        GetServerLockCount().Raise();
        raised_ = true;
    }
}

}  // namespace Quorvane::Folioprint
