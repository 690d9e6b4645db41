#pragma once

// The COM apartment of a thread, entered and left with the guard's life.

#include <objbase.h>

namespace Quorvane::Folioprint::Platform {

// COM for the calling thread as a single-threaded apartment, given back only when this object took it.
class ComApartment {
  public:
    ComApartment() : result_(::CoInitialize(nullptr)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(result_)) {
            ::CoUninitialize();
        }
    }
    HRESULT result() const { return result_; }

  private:
    HRESULT result_;
};

}  // namespace Quorvane::Folioprint::Platform
