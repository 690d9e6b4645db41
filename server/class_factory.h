#pragma once

// The class object of zelk_AddonHelper: creates helper objects and holds the server with LockServer.

#include <windows.h>

#include <unknwn.h>

namespace Quorvane::Folioprint::Server {

// Lives as long as the server runs; its reference count only answers the COM runtime.
class CAddonHelperClassFactory final : public IClassFactory {
  public:
    CAddonHelperClassFactory() = default;
    CAddonHelperClassFactory(const CAddonHelperClassFactory&) = delete;
    CAddonHelperClassFactory& operator=(const CAddonHelperClassFactory&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // E_POINTER, CLASS_E_NOAGGREGATION, E_OUTOFMEMORY, or the new object's QueryInterface result.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    // TRUE raises the server's lock count, FALSE lowers it.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

  private:
    volatile LONG ref_count_ = 0;
};

}  // namespace Quorvane::Folioprint::Server
