#pragma once

// ComImplements: IUnknown written once (QueryInterface, AddRef, Release) for a COM object over its
// interfaces.

#include <windows.h>

#include <unknwn.h>

#include <tuple>
#include <type_traits>

namespace Quorvane::Folioprint::Platform {

// How an object counts its references and what its last Release does.
enum class ComLifetime {
    // A plain count: the object lives on one apartment thread, where calls arrive one at a time. The last
    // Release hands the object to Derived::FinalRelease (by default: delete).
    kApartmentObject,
    // An interlocked count, as the COM runtime may call from any thread, for an object that lives as long as
    // the server (a registered class object). Release never destroys it: the count only answers the runtime.
    kServerObject,
};

// The base of a COM object `Derived` implementing `Interfaces` (each derived from IUnknown, none of them
// IUnknown itself). QueryInterface answers IUnknown and exactly the listed interfaces, all with the first
// interface as the object's identity; any other IID gives E_NOINTERFACE with a null result, a null result
// pointer E_POINTER. AddRef and Release answer the count after the change.
//
// It declares no virtual function of its own (and a non-virtual destructor), so over one interface Derived's
// own virtual functions follow the interface's slots directly, in Derived's order. A kApartmentObject's
// Derived befriends this base (which destroys it) and may hide FinalRelease to do more around the delete.
template <typename Derived, ComLifetime Lifetime, typename... Interfaces>
class ComImplements : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "a COM object implements at least one interface");
    static_assert((std::is_base_of_v<IUnknown, Interfaces> && ...), "every interface derives from IUnknown");
    static_assert((!std::is_same_v<IUnknown, Interfaces> && ...), "IUnknown is always answered");

  public:
    ComImplements(const ComImplements&) = delete;
    ComImplements& operator=(const ComImplements&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) noexcept override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (IsEqualIID(riid, __uuidof(IUnknown))) {
            *object = Identity();
        } else {
            (Answer<Interfaces>(riid, object) || ...);
        }
        if (*object == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() noexcept override {
        if constexpr (Lifetime == ComLifetime::kServerObject) {
            return static_cast<ULONG>(::InterlockedIncrement(&count_));
        } else {
            return ++count_;
        }
    }

    ULONG STDMETHODCALLTYPE Release() noexcept override {
        if constexpr (Lifetime == ComLifetime::kServerObject) {
            return static_cast<ULONG>(::InterlockedDecrement(&count_));
        } else {
            const ULONG count = --count_;
            if (count == 0) {
                Derived::FinalRelease(static_cast<Derived*>(this));
            }
            return count;
        }
    }

    // Hands a new object (count 0) out as `riid`: the QueryInterface result, the object destroyed again when
    // it does not answer `riid`.
    [[nodiscard]] static HRESULT QueryNewObject(Derived* created, REFIID riid, void** object) noexcept {
        static_assert(Lifetime == ComLifetime::kApartmentObject, "only counted objects are destroyed");
        created->AddRef();
        const HRESULT result = created->QueryInterface(riid, object);
        created->Release();
        return result;
    }

  protected:
    ComImplements() = default;
    ~ComImplements() = default;

    // The last Release of a kApartmentObject. Derived may declare its own, which hides this one.
    static void FinalRelease(Derived* self) noexcept { delete self; }

  private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

    IUnknown* Identity() noexcept { return static_cast<First*>(this); }

    template <typename Interface>
    bool Answer(REFIID riid, void** object) noexcept {
        if (!IsEqualIID(riid, __uuidof(Interface))) {
            return false;
        }
        *object = static_cast<Interface*>(this);
        return true;
    }

    std::conditional_t<Lifetime == ComLifetime::kServerObject, volatile LONG, ULONG> count_ = 0;
};

}  // namespace Quorvane::Folioprint::Platform
