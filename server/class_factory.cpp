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
        locks.Raise();
    } else {
        locks.Lower();
    }
    return S_OK;
}

}  // namespace Quorvane::Folioprint::Server
