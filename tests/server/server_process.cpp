// Running addon_helper.exe and watching its processes, for the server tests.

#include "tests/server/server_process.h"
#include "platform/win32/processes.h"
#include "platform/win32/program_path.h"
#include "platform/win32/program_start.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/registry_writer.h"
#include "platform/win32/wide_text.h"
#include "settings/catalog/product_key.h"

#include <algorithm>
#include <cstdio>

namespace Quorvane::Folioprint::Testing {

// Asks COM for the helper in a separate local-server process and requests Izelk_AddonHelper2
// directly; the HRESULT is passed back unchanged.
HRESULT CreateHelper(Platform::unique_com<Izelk_AddonHelper2>* helper) {
    return ::CoCreateInstance(CLSID_zelk_AddonHelper, nullptr, CLSCTX_LOCAL_SERVER, IID_Izelk_AddonHelper2,
                              reinterpret_cast<void**>(helper->put()));
}

// The length is passed explicitly, so NUL units inside `text` are kept.
Platform::unique_bstr Bstr(const std::wstring& text) {
    return Platform::unique_bstr(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// A null BSTR reads as empty text. Otherwise SysStringLen gives the length, so embedded NULs
// survive.
std::wstring ResultText(BSTR text) {
    return text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
}

using Platform::unique_handle;
using Platform::unique_hkey;

std::wstring BesideTestProgram(const wchar_t* name) {
    return Platform::ThisProgramFolder() + name;
}

// When FOLIO_SERVER_BIN is defined at build time, the server is taken from that folder instead of
// beside the test program.
std::wstring ServerProgram(const wchar_t* name) {
#ifdef FOLIO_SERVER_BIN
    std::wstring path = std::wstring(FOLIO_SERVER_BIN) + L"/" + name;
    // Forward slashes become backslashes: "C:/out/bin" and "addon_helper.exe" give
    // "C:\out\bin\addon_helper.exe".
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
#else
    return BesideTestProgram(name);
#endif
}

std::wstring ServerPath() {
    return ServerProgram(L"addon_helper.exe");
}

unique_handle StartServer(const std::wstring& arguments, const wchar_t* current_folder) {
    // The path is quoted so that a folder containing spaces stays one argument.
    auto started =
        Platform::StartProgram(L"\"" + ServerPath() + L"\" " + arguments, {.current_folder = current_folder});
    // A failed start gives an empty handle rather than an error, so callers test the handle.
    return started ? std::move(*started) : unique_handle();
}

std::optional<DWORD> RunServer(const std::wstring& arguments, DWORD timeout_ms) {
    const unique_handle process = StartServer(arguments);
    // Gives no exit code when the server could not be started, and also when the wait gives none.
    return process ? WaitForExit(process.get(), timeout_ms) : std::nullopt;
}

std::vector<DWORD> ServerProcessIds() {
    return Platform::ProcessIdsNamed(L"addon_helper.exe");
}

// Set difference between the running ids and `before`. With before {10, 20} and running {10, 20,
// 30} the answer is 30. With {10, 20, 30, 40}, or with nothing new, the handle is empty and `id`
// is left untouched.
unique_handle NewServerProcess(const std::vector<DWORD>& before, DWORD* id) {
    std::vector<DWORD> added;
    for (DWORD candidate : ServerProcessIds()) {
        if (std::find(before.begin(), before.end(), candidate) == before.end()) {
            added.push_back(candidate);
        }
    }
    if (added.size() != 1) {
        return unique_handle();
    }
    if (id) {
        *id = added.front();
    }
    // Asks only for the rights needed to wait on the process and read its exit code; if
    // OpenProcess fails, the handle is empty.
    return unique_handle(
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, added.front()));
}

unique_handle StartProgram(const std::wstring& command_line, const std::wstring& output) {
    // The handle is inheritable so that the child can write its output through it.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    // CREATE_ALWAYS empties any earlier output. Sharing read and write lets the test read the file
    // while the program runs.
    const unique_handle file(::CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return unique_handle();
    }
    // Standard output and standard error both go to the file, while standard input is the test
    // program's own; CREATE_NO_WINDOW keeps a console window from opening.
    auto started = Platform::StartProgram(
        command_line,
        {.handles = Platform::StandardHandles{::GetStdHandle(STD_INPUT_HANDLE), file.get(), file.get()},
         .creation_flags = CREATE_NO_WINDOW});
    // `file` closes the test's copy of the handle on return, while the child keeps its inherited
    // one.
    return started ? std::move(*started) : unique_handle();
}

std::optional<DWORD> WaitForExit(HANDLE process, DWORD bound_ms) {
    const auto code = Platform::WaitForExitOrEnd(process, bound_ms);
    return code ? std::optional<DWORD>(*code) : std::nullopt;
}

std::optional<DWORD> RunToEnd(const std::wstring& command_line, const std::wstring& output) {
    const unique_handle process = StartProgram(command_line, output);
    // Bounded by kProgramBoundMs; gives no code when the program could not start.
    return process ? WaitForExit(process.get(), kProgramBoundMs) : std::nullopt;
}

void EndServerProcesses() {
    for (DWORD id : ServerProcessIds()) {
        // A process that cannot be opened is skipped. Each one that can be opened is ended with
        // exit code 1 and given up to 5000 ms to go.
        const unique_handle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
        if (process) {
            ::TerminateProcess(process.get(), 1);
            ::WaitForSingleObject(process.get(), 5000);
        }
    }
}

namespace {

const std::wstring kWideProductKey = Platform::ToWide(kProductKey);
const std::wstring kWideProductDirValue = Platform::ToWide(kProductDirValue);

// An empty `dir` removes the value.
void WriteProductDirectory(const std::wstring& dir) {
    // Writes to the product key under HKEY_CURRENT_USER in the 64-bit view. If no writer is
    // obtained, nothing happens, and the results of the write or delete are discarded.
    const auto key = Platform::RegistryKeyWriter::Create(HKEY_CURRENT_USER, kWideProductKey,
                                                         Platform::RegistryView::k64Bit);
    if (key) {
        (void)(dir.empty() ? key->DeleteValue(kWideProductDirValue.c_str())
                           : key->WriteText(kWideProductDirValue.c_str(), dir));
    }
}

}  // namespace

// The earlier value is read before `dir` is written, so the destructor can put it back.
ProductDirectory::ProductDirectory(const std::wstring& dir) {
    Platform::RegistryStore store;
    if (store.Open(HKEY_CURRENT_USER, kWideProductKey, Platform::kRegistryReadAccess)) {
        previous_ = store.ReadString(kWideProductDirValue);
    }
    WriteProductDirectory(dir);
}

// Restores what the constructor found, following the same rule that an empty value is removed.
ProductDirectory::~ProductDirectory() {
    WriteProductDirectory(previous_);
}

// The event is manual-reset and starts unsignalled, and it is created before the body starts the
// thread that waits on it. what_ keeps the caller's pointer, so that text must outlive the
// watchdog.
Watchdog::Watchdog(const char* what, DWORD timeout_ms)
    : what_(what), timeout_ms_(timeout_ms), done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_.reset(::CreateThread(nullptr, 0, &Watch, this, 0, nullptr));
}

// Signalling the event ends Watch's wait early. Joining the thread keeps it from reading members
// after they are destroyed.
Watchdog::~Watchdog() {
    ::SetEvent(done_.get());
    ::WaitForSingleObject(thread_.get(), INFINITE);
}

DWORD WINAPI Watchdog::Watch(void* self) {
    auto* watchdog = static_cast<Watchdog*>(self);
    // Only a timeout ends the program; a signalled event or a failed wait just returns.
    if (::WaitForSingleObject(watchdog->done_.get(), watchdog->timeout_ms_) == WAIT_TIMEOUT) {
        std::fprintf(stderr, "watchdog: %s did not end within %lu ms; ending the test program\n",
                     watchdog->what_, watchdog->timeout_ms_);
        std::fflush(stderr);
        // The servers are ended first, and then the test program ends itself with exit code 3.
        EndServerProcesses();
        ::TerminateProcess(::GetCurrentProcess(), 3);
    }
    return 0;
}

// `view` is ORed into the access mask, e.g. KEY_WOW64_64KEY to read the 64-bit view.
bool KeyExists(HKEY root, const std::wstring& path, REGSAM view) {
    unique_hkey key;
    return ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.put()) == ERROR_SUCCESS;
}

std::vector<std::wstring> SubkeyNames(HKEY root, const std::wstring& path, REGSAM view) {
    std::vector<std::wstring> names;
    unique_hkey key;
    // A key that cannot be opened gives an empty list.
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS) {
        return names;
    }
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        // Reset on each pass, because RegEnumKeyExW overwrites it with the length of the name it
        // returned.
        DWORD length = 256;
        if (::RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, length);
    }
    // Sorted so that comparisons do not depend on enumeration order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::wstring> ValuesOf(HKEY root, const std::wstring& path, REGSAM view) {
    std::vector<std::wstring> values;
    unique_hkey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS) {
        return values;
    }
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD name_length = 256;
        DWORD type = 0;
        // Zeroed on each pass, and `size` leaves the last wchar_t out of reach, so REG_SZ data
        // always ends in a NUL even when it was stored without one.
        BYTE data[2048] = {};
        DWORD size = sizeof(data) - sizeof(wchar_t);
        if (::RegEnumValueW(key.get(), index, name, &name_length, nullptr, &type, data, &size) !=
            ERROR_SUCCESS) {
            break;
        }
        // A zero-length name is the key's default value, shown as "@".
        std::wstring entry = name_length ? std::wstring(name, name_length) : L"@";
        if (type == REG_SZ) {
            entry += L"=" + std::wstring(reinterpret_cast<const wchar_t*>(data));
        } else if (type == REG_DWORD) {
            DWORD number = 0;
            // The bytes are copied rather than read through a cast of the byte buffer. A DWORD of
            // 5 shows as "name=5 (REG_DWORD)".
            std::copy(data, data + sizeof(number), reinterpret_cast<BYTE*>(&number));
            entry += L"=" + std::to_wstring(number) + L" (REG_DWORD)";
        } else {
            // Other types show only their number, e.g. REG_BINARY as "name=(type 3)".
            entry += L"=(type " + std::to_wstring(type) + L")";
        }
        values.push_back(entry);
    }
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace Quorvane::Folioprint::Testing
