#pragma once

// Owners for Windows handles, one small type per kind, released in the destructor.

#include <windows.h>

#include <oleauto.h>

#include <utility>

namespace Quorvane::Folioprint::Platform {

// Owns one resource of the kind Traits describes. Closing keeps the thread's last error as it was, so the
// error code of a failed call survives the cleanup that follows it.
template <typename Traits>
class UniqueResource {
  public:
    using pointer = typename Traits::pointer;

    UniqueResource() = default;
    explicit UniqueResource(pointer value) noexcept : value_(value) {}
    UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { reset(); }

    pointer get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return Traits::IsValid(value_); }

    // The caller takes over the resource.
    [[nodiscard]] pointer release() noexcept { return std::exchange(value_, Traits::Invalid()); }
    void reset(pointer value = Traits::Invalid()) noexcept {
        if (Traits::IsValid(value_)) {
            const DWORD last_error = ::GetLastError();
            Traits::Close(value_);
            ::SetLastError(last_error);
        }
        value_ = value;
    }
    // For APIs that return the resource through an out-parameter.
    pointer* put() noexcept {
        reset();
        return &value_;
    }

  private:
    pointer value_ = Traits::Invalid();
};

// Kernel handles whose "none" is null (events, threads, sections, processes).
struct HandleTraits {
    using pointer = HANDLE;
    static pointer Invalid() { return nullptr; }
    static bool IsValid(pointer h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(pointer h) { ::CloseHandle(h); }
};
using unique_handle = UniqueResource<HandleTraits>;

// File handles, whose "none" is INVALID_HANDLE_VALUE.
struct FileHandleTraits : HandleTraits {
    static pointer Invalid() { return INVALID_HANDLE_VALUE; }
};
using unique_hfile = UniqueResource<FileHandleTraits>;

struct FindHandleTraits {
    using pointer = HANDLE;
    static pointer Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(pointer h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(pointer h) { ::FindClose(h); }
};
using unique_hfind = UniqueResource<FindHandleTraits>;

struct RegKeyTraits {
    using pointer = HKEY;
    static pointer Invalid() { return nullptr; }
    static bool IsValid(pointer h) { return h != nullptr; }
    static void Close(pointer h) { ::RegCloseKey(h); }
};
using unique_hkey = UniqueResource<RegKeyTraits>;

struct LocalMemoryTraits {
    using pointer = HLOCAL;
    static pointer Invalid() { return nullptr; }
    static bool IsValid(pointer h) { return h != nullptr; }
    static void Close(pointer h) { ::LocalFree(h); }
};
using unique_hlocal = UniqueResource<LocalMemoryTraits>;

struct MappedViewTraits {
    using pointer = void*;
    static pointer Invalid() { return nullptr; }
    static bool IsValid(pointer p) { return p != nullptr; }
    static void Close(pointer p) { ::UnmapViewOfFile(p); }
};
using unique_mapview = UniqueResource<MappedViewTraits>;

// A counted COM interface pointer: one reference, given back with Release.
template <typename Interface>
struct ComInterfaceTraits {
    using pointer = Interface*;
    static pointer Invalid() { return nullptr; }
    static bool IsValid(pointer p) { return p != nullptr; }
    static void Close(pointer p) { p->Release(); }
};
template <typename Interface>
using unique_com = UniqueResource<ComInterfaceTraits<Interface>>;

// Memory the system allocated for the caller with CoTaskMemAlloc.
template <typename Item>
struct CoTaskMemTraits {
    using pointer = Item*;
    static pointer Invalid() { return nullptr; }
    static bool IsValid(pointer p) { return p != nullptr; }
    static void Close(pointer p) { ::CoTaskMemFree(p); }
};
template <typename Item>
using unique_cotaskmem = UniqueResource<CoTaskMemTraits<Item>>;

struct BstrTraits {
    using pointer = BSTR;
    static pointer Invalid() { return nullptr; }
    static bool IsValid(pointer p) { return p != nullptr; }
    static void Close(pointer p) { ::SysFreeString(p); }
};
using unique_bstr = UniqueResource<BstrTraits>;

}  // namespace Quorvane::Folioprint::Platform
