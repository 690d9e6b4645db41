#pragma once

// The class object of zelk_AddonHelper: creates helper objects and holds the server with LockServer.

#include <windows.h>

#include <unknwn.h>

#include "platform/win32/com_implements.h"

namespace Quorvane::Folioprint::Server {

// Lives as long as the server runs; its reference count only answers the COM runtime.
class CAddonHelperClassFactory final
    : public Platform::ComImplements<CAddonHelperClassFactory, Platform::ComLifetime::kServerObject,
                                     IClassFactory> {
  public:
    CAddonHelperClassFactory() = default;

    // E_POINTER, CLASS_E_NOAGGREGATION, E_OUTOFMEMORY, or the new object's QueryInterface result.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    // TRUE raises the server's lock count, FALSE gives back one lock taken with TRUE. A FALSE without a
    // lock of its own to give back changes nothing (E_UNEXPECTED): it would take away an object's lock.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

  private:
    volatile LONG locks_ = 0;  // taken with LockServer(TRUE) and not given back yet
};

}  // namespace Quorvane::Folioprint::Server
