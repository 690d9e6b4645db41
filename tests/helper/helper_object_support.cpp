// The helper tests' debugger-output capture, helper object, and test printer in the Wine prefix.

#include "tests/helper/helper_object_support.h"

#include <windows.h>

#include <winspool.h>

#include <gtest/gtest.h>

#include <mutex>

#include "platform/win32/under_wine.h"
#include "platform/win32/unique_resource.h"

namespace helper_test {

namespace {

constexpr DWORD kPrintExceptionWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C

// Lines arrive from whichever thread printed them, so every access to this list holds the mutex.
std::mutex g_lines_mutex;
std::vector<std::wstring> g_lines;

void AddLine(std::wstring line) {
    const std::lock_guard<std::mutex> lock(g_lines_mutex);
    g_lines.push_back(std::move(line));
}

// OutputDebugString raises a print exception that a debugger would take; taking it here, before any frame
// handler, shows the test what a debugger would show.
thread_local bool g_capturing = false;

// Parameter 0 is the length including the terminator and parameter 1 is the text, so length - 1
// drops the zero. For example "hi" has length 3 and two characters are converted. The buffer is
// sized to length and then shrunk to the converted count, which is 0 if conversion fails.
// Continuing execution ends the exception so the print call returns normally, while other codes
// pass on to the usual handlers.
LONG CALLBACK CaptureDebugOutput(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    // Raises this thread's flag for the handler's duration; the destructor lowers it on every
    // return path.
    struct Capturing {
        Capturing() { g_capturing = true; }
        ~Capturing() { g_capturing = false; }
    } capturing;
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
        const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        const int length = static_cast<int>(record->ExceptionInformation[0]);
        std::wstring line;
        if (text && length > 1) {
            line.resize(length);
            line.resize(::MultiByteToWideChar(CP_ACP, 0, text, length - 1, line.data(), length));
        }
        AddLine(std::move(line));
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    // The wide form counts UTF-16 units including the terminator and is copied without conversion.
    if (record->ExceptionCode == kPrintExceptionWide && record->NumberParameters >= 2) {
        const auto* text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
        const size_t length = record->ExceptionInformation[0];
        AddLine(text && length > 1 ? std::wstring(text, length - 1) : std::wstring());
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// Sets up capture and a single-threaded COM apartment once for the whole program, and TearDown
// balances the CoInitializeEx.
class HelperEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        DebugOutput::Install();
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { ::CoUninitialize(); }
};

// Registering during static initialization makes gtest run this environment without main naming
// it.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new HelperEnvironment);

}  // namespace

void DebugOutput::Install() {
    // The function-local static registers the handler only once however often Install is called,
    // and a first argument of 1 puts it ahead of other vectored handlers.
    static PVOID handler = ::AddVectoredExceptionHandler(1, CaptureDebugOutput);
    (void)handler;
}

bool DebugOutput::Capturing() {
    return g_capturing;
}

void DebugOutput::Clear() {
    const std::lock_guard<std::mutex> lock(g_lines_mutex);
    g_lines.clear();
}

std::vector<std::wstring> DebugOutput::Lines() {
    const std::lock_guard<std::mutex> lock(g_lines_mutex);
    return g_lines;
}

// Matches expected as a subsequence of a copy taken under the lock, so other lines may come
// between but the order must hold. Captured {a,x,b} with expected {a,b} gives true; expected {b,a}
// matches only b and gives false.
bool DebugOutput::ContainsInOrder(const std::vector<std::wstring>& expected) {
    const std::vector<std::wstring> lines = Lines();
    size_t next = 0;
    for (const std::wstring& line : lines) {
        if (next < expected.size() && line == expected[next]) {
            ++next;
        }
    }
    return next == expected.size();
}

bool DebugOutput::Contains(std::wstring_view line) {
    for (const std::wstring& captured : Lines()) {
        if (captured == line) {
            return true;
        }
    }
    return false;
}

// A failed creation only records a test failure; object_ then holds whatever CreateInstance left
// in object.
Helper::Helper() {
    void* object = nullptr;
    EXPECT_EQ(S_OK, Czelk_AddonHelper::CreateInstance(nullptr, IID_Izelk_AddonHelper2, &object));
    object_ = static_cast<Izelk_AddonHelper2*>(object);
}

// Nulling the pointer after Release makes a second call do nothing.
void Helper::Reset() {
    if (object_) {
        object_->Release();
        object_ = nullptr;
    }
}

// The buffer holds 100 characters including the terminator; a longer name makes the call fail, and
// an empty string is returned.
std::wstring UserName() {
    wchar_t name[100] = {};
    DWORD size = 100;
    return ::GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
}

namespace {

constexpr wchar_t kPrintersKey[] = L"System\\CurrentControlSet\\Control\\Print\\Printers\\";
constexpr wchar_t kDevicesKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices";

// The size includes the terminating zero: (wcslen + 1) units of two bytes, so "RAW" takes 8 bytes.
bool SetString(HKEY root, const std::wstring& path, const wchar_t* name, const wchar_t* value) {
    Quorvane::Folioprint::Platform::unique_hkey key;
    return ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) ==
               ERROR_SUCCESS &&
           ::RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Succeeds only if the spooler can open the printer by name, and closes the handle at once.
bool SpoolerCanOpen(const std::wstring& name) {
    HANDLE printer = nullptr;
    if (!::OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr)) {
        return false;
    }
    ::ClosePrinter(printer);
    return true;
}

}  // namespace

// Records the current default first so the destructor can restore it. Outside Wine nothing is
// written and installed_ keeps its initial value.
TestPrinter::TestPrinter(std::wstring name) : name_(std::move(name)) {
    wchar_t current[512] = {};
    DWORD size = 512;
    if (::GetDefaultPrinterW(current, &size)) {
        previous_default_ = current;
    }
    // Wine's spooler lists the printers of this key; its "device" entry lets SetDefaultPrinterW take it.
    if (!Quorvane::Folioprint::Platform::RunningUnderWine()) {
        return;
    }
    const std::wstring key = kPrintersKey + name_;
    // Each && stops at the first failure, so installed_ is true only when every value was written
    // and the spooler opens the printer.
    installed_ = SetString(HKEY_LOCAL_MACHINE, key, L"Name", name_.c_str()) &&
                 SetString(HKEY_LOCAL_MACHINE, key, L"Port", L"FILE:") &&
                 SetString(HKEY_LOCAL_MACHINE, key, L"Print Processor", L"winprint") &&
                 SetString(HKEY_LOCAL_MACHINE, key, L"Datatype", L"RAW") &&
                 SetString(HKEY_CURRENT_USER, kDevicesKey, name_.c_str(), L"winspool,FILE:") &&
                 SpoolerCanOpen(name_);
}

// Only under Wine, removes the printer key and device entry, then restores the previous default or
// deletes the default entry if there was none.
TestPrinter::~TestPrinter() {
    if (!Quorvane::Folioprint::Platform::RunningUnderWine()) {
        return;
    }
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (kPrintersKey + name_).c_str());
    Quorvane::Folioprint::Platform::unique_hkey devices;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kDevicesKey, 0, KEY_SET_VALUE, devices.put()) == ERROR_SUCCESS) {
        ::RegDeleteValueW(devices.get(), name_.c_str());
    }
    if (!previous_default_.empty()) {
        ::SetDefaultPrinterW(previous_default_.c_str());
    } else {
        Quorvane::Folioprint::Platform::unique_hkey windows;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0,
                            KEY_SET_VALUE, windows.put()) == ERROR_SUCCESS) {
            ::RegDeleteValueW(windows.get(), L"device");  // no default printer, as before
        }
    }
}

// RegDeleteTreeW removes subkeys and values but leaves the key, and RegDeleteKeyW then removes the
// empty key. Errors are ignored, so a missing key is fine.
void DeleteUserKey(const std::wstring& path) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

}  // namespace helper_test
