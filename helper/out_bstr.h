#pragma once

// OutBstr: an interface method's out-string, never left null: the caller gets an empty string on every path.

#include <windows.h>

#include <oleauto.h>

#include <string_view>

namespace Quorvane::Folioprint {

// Takes the caller's (non-null) out-pointer and sets it to null at once; whatever path the operation leaves
// by, a string that was never set (or was cleared) becomes a newly allocated empty string.
class OutBstr {
  public:
    explicit OutBstr(BSTR* out) noexcept : out_(out) { *out_ = nullptr; }
    OutBstr(const OutBstr&) = delete;
    OutBstr& operator=(const OutBstr&) = delete;
    ~OutBstr() {
        if (*out_ == nullptr) {
            *out_ = ::SysAllocString(L"");
        }
    }

    // Replaces the string; false when it could not be allocated (the string is then empty).
    bool Set(std::wstring_view text) noexcept {
        Clear();
        *out_ = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out_ != nullptr;
    }
    void Clear() noexcept {
        ::SysFreeString(*out_);
        *out_ = nullptr;
    }

  private:
    BSTR* out_;
};

}  // namespace Quorvane::Folioprint
