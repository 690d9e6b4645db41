// The class object's two methods: creation goes to Czelk_AddonHelper, LockServer to the server's lock count.

#include "server/class_factory.h"

#include "helper/addon_helper_object.h"
#include "helper/server_lock.h"

namespace Quorvane::Folioprint::Server {

HRESULT CAddonHelperClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    return Czelk_AddonHelper::CreateInstance(outer, riid, object);
}

HRESULT CAddonHelperClassFactory::LockServer(BOOL lock) {
    ServerLockCount& locks = GetServerLockCount();
    if (lock) {
        ::InterlockedIncrement(&locks_);
        locks.Raise();
        return S_OK;
    }
    // Taken back one at a time, never below zero, whichever threads the calls come from.
    for (LONG held = locks_; held > 0; held = locks_) {
        if (::InterlockedCompareExchange(&locks_, held - 1, held) == held) {
            locks.Lower();
            return S_OK;
        }
    }
    return E_UNEXPECTED;
}

}  // namespace Quorvane::Folioprint::Server
