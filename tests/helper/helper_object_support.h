#pragma once

// Shared by the helper tests: the debugger-output capture, BSTR and object owners, and the printers and
// registry keys the tests set up in the test prefix.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "helper/addon_helper_object.h"

namespace helper_test {

// Every line written with OutputDebugStringA/W in this process since the last Clear(), as the debugger
// would see it (wide lines as wide text). Installed before the first test runs.
class DebugOutput {
  public:
    static void Install();
    static void Clear();
    static std::vector<std::wstring> Lines();
    // Whether `expected` appears in order (not necessarily adjacent) among the captured lines.
    static bool ContainsInOrder(const std::vector<std::wstring>& expected);
    static bool Contains(std::wstring_view line);
    // Whether this thread is inside the capture (whose own allocations fault injection must leave alone).
    static bool Capturing();
};

// An owned BSTR; Null() is the COM form of an empty string.
class Bstr {
  public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text) : value_(::SysAllocStringLen(text.data(), UINT(text.size()))) {}
    Bstr(Bstr&& other) noexcept : value_(other.value_) { other.value_ = nullptr; }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { ::SysFreeString(value_); }
    static Bstr Null() { return Bstr(); }

    BSTR get() const { return value_; }
    BSTR* out() {
        ::SysFreeString(value_);
        value_ = nullptr;
        return &value_;
    }
    std::wstring text() const {
        return value_ ? std::wstring(value_, ::SysStringLen(value_)) : std::wstring();
    }

  private:
    BSTR value_ = nullptr;
};

// A helper object made the way the class factory makes it.
class Helper {
  public:
    Helper();
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper() { Reset(); }

    Izelk_AddonHelper2* operator->() const { return object_; }
    Izelk_AddonHelper2* get() const { return object_; }
    Czelk_AddonHelper* impl() const { return static_cast<Czelk_AddonHelper*>(object_); }
    void Reset();

  private:
    Izelk_AddonHelper2* object_ = nullptr;
};

// The current user's name as the job record's section name uses it.
std::wstring UserName();

// A printer the spooler can open and SetDefaultPrinterW accepts, set up in the registry of the Wine prefix
// (nothing is installed on Windows). Removed, and the earlier default printer put back, on destruction.
class TestPrinter {
  public:
    explicit TestPrinter(std::wstring name);
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;
    ~TestPrinter();

    bool installed() const { return installed_; }
    const std::wstring& name() const { return name_; }

  private:
    std::wstring name_;
    std::wstring previous_default_;
    bool installed_ = false;
};

// Removes HKCU\<path> with everything beneath it.
void DeleteUserKey(const std::wstring& path);

}  // namespace helper_test
