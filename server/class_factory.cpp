#include "server/class_factory.h"

#include "helper/addon_helper_object.h"
#include "helper/server_lock.h"

namespace Quorvane::Folioprint::Server {

HRESULT CAddonHelperClassFactory::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CAddonHelperClassFactory::AddRef() {
    return static_cast<ULONG>(::InterlockedIncrement(&ref_count_));
}

ULONG CAddonHelperClassFactory::Release() {
    return static_cast<ULONG>(::InterlockedDecrement(&ref_count_));
}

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
