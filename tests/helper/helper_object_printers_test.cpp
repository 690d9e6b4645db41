// Printers (SetDefPrinter with its broadcast, SelectPrinter and the selector library, DocProp and its
// dialog's owner, also through the native messaging host's calls) and OpenPDF.

#include <windows.h>

#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "helper/dialog_owner.h"
#include "helper/pdf_path.h"
#include "helper/properties_dialog.h"
#include "helper/selector/selector.h"
#include "helper/server_lock.h"
#include "helper/setting_change_broadcast.h"
#include "platform/win32/processes.h"
#include "platform/win32/program_start.h"
#include "platform/win32/under_wine.h"
#include "platform/win32/unique_resource.h"
#include "platform/win32/wide_text.h"
#include "tests/helper/helper_object_support.h"
#include "tests/platform/test_folder.h"
#include "tools/native_host/calling_browser.h"
#include "tools/native_host/helper_calls.h"

using namespace helper_test;
using namespace Quorvane::Folioprint;

namespace {

constexpr wchar_t kUnknownPrinter[] = L"Folio Printer That Is Not There";

// A top-level window that records the WM_SETTINGCHANGE broadcasts it receives.
class BroadcastWatcher {
  public:
    BroadcastWatcher() {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = &Procedure;
        window_class.hInstance = ::GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"FolioBroadcastWatcher";
        ::RegisterClassW(&window_class);
        window_ = ::CreateWindowExW(0, window_class.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                    nullptr, nullptr, window_class.hInstance, nullptr);
        sections().clear();
    }
    ~BroadcastWatcher() {
        if (window_) {
            ::DestroyWindow(window_);
        }
    }
    bool ready() const { return window_ != nullptr; }
    std::vector<std::wstring> Received() {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&message);
        }
        return sections();
    }
    // The broadcast comes from another thread: what arrived once at least `count` broadcasts did, or 10 s
    // passed.
    std::vector<std::wstring> WaitFor(size_t count) {
        const ULONGLONG until = ::GetTickCount64() + 10000;
        while (Received().size() < count && ::GetTickCount64() < until) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        }
        return sections();
    }

  private:
    static std::vector<std::wstring>& sections() {
        static std::vector<std::wstring> received;
        return received;
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_SETTINGCHANGE) {
            sections().push_back(lparam ? reinterpret_cast<const wchar_t*>(lparam) : L"(none)");
        }
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    HWND window_ = nullptr;
};

std::wstring Selected(Selector& selector) {
    const zelk_str selected = selector.GetSelectedPrinter();
    return selected.str ? selected.str : L"(null)";
}

}  // namespace

TEST(PrintersTest, SetDefPrinterOnAnUnknownPrinterBroadcastsNothing) {
    BroadcastWatcher watcher;
    Helper helper;
    EXPECT_EQ(S_FALSE, helper->SetDefPrinter(Bstr(kUnknownPrinter).get()));
    EXPECT_EQ(S_FALSE, helper->SetDefPrinter(Bstr(std::wstring(100000, L'p')).get()));
    EXPECT_TRUE(watcher.Received().empty());
}

TEST(PrintersTest, SetDefPrinterOnAKnownPrinterBroadcastsTheWindowsSection) {
    TestPrinter printer(L"Folio Test Printer");
    if (!printer.installed()) {
        GTEST_SKIP() << "no test printer can be set up here";
    }
    BroadcastWatcher watcher;
    if (!watcher.ready()) {
        GTEST_SKIP() << "no top-level window can be created here";
    }
    Helper helper;
    EXPECT_EQ(S_OK, helper->SetDefPrinter(Bstr(printer.name()).get()));
    wchar_t current[300] = {};
    DWORD size = 300;
    ASSERT_TRUE(::GetDefaultPrinterW(current, &size));
    EXPECT_EQ(printer.name(), current);
    EXPECT_EQ(std::vector<std::wstring>{L"windows"}, watcher.WaitFor(1));
}

namespace {

// The broadcast as the seam sees it: held until the test lets it go.
struct HeldBroadcast {
    Platform::unique_handle sent{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    Platform::unique_handle release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    volatile LONG calls = 0;
    UINT message = 0;
    UINT flags = 0;
    UINT timeout = 0;
    std::wstring text;
};
HeldBroadcast* g_held = nullptr;

LRESULT WINAPI HoldBroadcast(HWND window, UINT message, WPARAM, LPARAM lparam, UINT flags, UINT timeout,
                             PDWORD_PTR) {
    if (window == HWND_BROADCAST) {
        g_held->message = message;
        g_held->flags = flags;
        g_held->timeout = timeout;
        g_held->text = lparam ? reinterpret_cast<const wchar_t*>(lparam) : L"";
        ::InterlockedIncrement(&g_held->calls);
        ::SetEvent(g_held->sent.get());
        ::WaitForSingleObject(g_held->release.get(), 30000);
    }
    return 1;
}

}  // namespace

// Thousands of windows that never answer used to hold the server's only thread for minutes: the broadcast
// now goes from a worker thread, passes over hung windows at once, and SetDefPrinter returns while it runs.
// Changes made meanwhile are broadcast once more after it.
TEST(PrintersTest, SetDefPrinterReturnsWhileItsBroadcastIsHeld) {
    TestPrinter printer(L"Folio Held Broadcast Printer");
    if (!printer.installed()) {
        GTEST_SKIP() << "no test printer can be set up here";
    }
    HeldBroadcast held;
    g_held = &held;
    SetBroadcastCall(&HoldBroadcast);
    struct Restore {
        HeldBroadcast& held;
        ~Restore() {
            ::SetEvent(held.release.get());
            ::Sleep(200);  // the worker leaves the seam
            SetBroadcastCall(nullptr);
            g_held = nullptr;
        }
    } restore{held};
    Helper helper;
    // With the broadcast on this thread, the first call would not return before the release (30 s).
    EXPECT_EQ(S_OK, helper->SetDefPrinter(Bstr(printer.name()).get()));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(held.sent.get(), 10000));
    EXPECT_EQ(S_OK, helper->SetDefPrinter(Bstr(printer.name()).get()));
    EXPECT_EQ(S_OK, helper->SetDefPrinter(Bstr(printer.name()).get()));
    EXPECT_EQ(1, held.calls);
    EXPECT_EQ(static_cast<UINT>(WM_SETTINGCHANGE), held.message);
    EXPECT_NE(0u, held.flags & SMTO_ABORTIFHUNG);
    EXPECT_EQ(500u, held.timeout);
    EXPECT_EQ(L"windows", held.text);
    ::ResetEvent(held.sent.get());
    ::SetEvent(held.release.get());
    // The two changes made during the first broadcast are told once more, together.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(held.sent.get(), 10000));
    for (int i = 0; i < 20 && ::InterlockedCompareExchange(&held.calls, 0, 0) < 2; ++i) {
        ::Sleep(50);
    }
    ::Sleep(200);  // a third broadcast, wrongly sent, would have come by now
    EXPECT_EQ(2, ::InterlockedCompareExchange(&held.calls, 0, 0));
}

TEST(PrintersTest, SelectorSelectsOnlyPrintersTheSpoolerCanOpen) {
    Selector selector;
    EXPECT_EQ(L"", Selected(selector));
    EXPECT_NE(API_OK, selector.SelectPrinter(zelk_str(L"")));
    EXPECT_NE(API_OK, selector.SelectPrinter(zelk_str(nullptr)));
    EXPECT_NE(API_OK, selector.SelectPrinter(zelk_str(kUnknownPrinter)));
    EXPECT_EQ(L"", Selected(selector));

    TestPrinter printer(L"Folio Selector Printer");
    if (!printer.installed()) {
        GTEST_SKIP() << "no test printer can be set up here";
    }
    EXPECT_EQ(API_OK, selector.SelectPrinter(zelk_str(printer.name().c_str())));
    EXPECT_EQ(printer.name(), Selected(selector));
    // A failed selection keeps the earlier one.
    EXPECT_NE(API_OK, selector.SelectPrinter(zelk_str(kUnknownPrinter)));
    EXPECT_NE(API_OK, selector.SelectPrinter(zelk_str(L"")));
    EXPECT_EQ(printer.name(), Selected(selector));
}

TEST(PrintersTest, ZelkStrOwnsACopy) {
    zelk_str empty(nullptr);
    ASSERT_NE(nullptr, empty.str);
    EXPECT_EQ(L'\0', empty.str[0]);
    wchar_t source[] = L"Printer";
    zelk_str copy(source);
    source[0] = L'X';
    EXPECT_STREQ(L"Printer", copy.str);
    zelk_str moved(std::move(copy));
    EXPECT_STREQ(L"Printer", moved.str);
    zelk_str assigned;
    assigned = moved;
    EXPECT_STREQ(L"Printer", assigned.str);
    EXPECT_NE(moved.str, assigned.str);
}

TEST(PrintersTest, SelectPrinterDecidesWhichRecordStartMMFOpens) {
    Helper helper;
    EXPECT_EQ(S_FALSE, helper->SelectPrinter(Bstr(kUnknownPrinter).get()));
    EXPECT_EQ(S_FALSE, helper->SelectPrinter(Bstr::Null().get()));

    TestPrinter printer(L"Folio Record Printer");
    if (!printer.installed()) {
        GTEST_SKIP() << "no test printer can be set up here";
    }
    ASSERT_EQ(S_OK, helper->SelectPrinter(Bstr(printer.name()).get()));
    ASSERT_EQ(S_OK, helper->StartMMF());
    const auto name = FormCommonMmfName(printer.name(), UserName());
    ASSERT_TRUE(name);
    Platform::unique_handle section(::OpenFileMappingW(FILE_MAP_READ, FALSE, name->c_str()));
    EXPECT_TRUE(section);
}

TEST(PrintersTest, DocPropWithoutAnInstalledPrinterAnswersFalseForAnyWindow) {
    Helper helper;
    for (LONGLONG hwnd :
         {0LL, -1LL, 0x7FFFFFFFFFFFFFFFLL, static_cast<LONGLONG>(0x8000000000000000ULL), 0xDEADBEEFLL}) {
        EXPECT_EQ(S_FALSE, helper->DocProp(hwnd)) << hwnd;
    }
}

namespace {

// A handler for PDF files that appends each file it is given to a marker file. Wine's shell reads the
// machine's classes only, so the handler goes there under Wine (and the earlier one is put back).
class TestPdfHandler {
  public:
    explicit TestPdfHandler(const std::wstring& marker)
        : root_(Platform::RunningUnderWine() ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER) {
        previous_ = Default(L"Software\\Classes\\.pdf", &had_previous_);
        const std::wstring command = L"cmd.exe /c echo %1>>\"" + marker + L"\"";
        ok_ = SetDefault(L"Software\\Classes\\.pdf", kProgId) &&
              SetDefault(std::wstring(L"Software\\Classes\\") + kProgId + L"\\shell\\open\\command", command);
    }
    ~TestPdfHandler() {
        ::RegDeleteTreeW(root_, (std::wstring(L"Software\\Classes\\") + kProgId).c_str());
        ::RegDeleteKeyW(root_, (std::wstring(L"Software\\Classes\\") + kProgId).c_str());
        if (had_previous_) {
            SetDefault(L"Software\\Classes\\.pdf", previous_);
        } else {
            ::RegDeleteTreeW(root_, L"Software\\Classes\\.pdf");
            ::RegDeleteKeyW(root_, L"Software\\Classes\\.pdf");
        }
    }
    bool ok() const { return ok_; }

  private:
    static constexpr wchar_t kProgId[] = L"FolioTestPdfFile";

    std::wstring Default(const std::wstring& path, bool* found) const {
        wchar_t value[256] = {};
        DWORD size = sizeof(value) - sizeof(wchar_t);
        *found = ::RegGetValueW(root_, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) ==
                 ERROR_SUCCESS;
        return value;
    }
    bool SetDefault(const std::wstring& path, const std::wstring& value) const {
        Platform::unique_hkey key;
        return ::RegCreateKeyExW(root_, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                                 nullptr) == ERROR_SUCCESS &&
               ::RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    HKEY root_;
    std::wstring previous_;
    bool had_previous_ = false;
    bool ok_ = false;
};

std::string ReadAll(const std::wstring& path) {
    Platform::unique_hfile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string text;
    char buffer[1024];
    DWORD got = 0;
    while (file && ::ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        text.append(buffer, got);
    }
    return text;
}

}  // namespace

TEST(OpenPdfTest, OnlyAnExistingPdfFileReachesTheShell) {
    Testing::TestFolder folder;
    const std::wstring marker = Platform::ToWide(folder.Join(u"opened.txt"));
    TestPdfHandler handler(marker);
    if (!handler.ok()) {
        GTEST_SKIP() << "no PDF handler can be registered here";
    }
    const std::wstring pdf = Platform::ToWide(folder.WriteFile(u"Report.PDF", "%PDF-1.4\n"));
    const std::wstring text = Platform::ToWide(folder.WriteFile(u"notes.txt", "text"));
    const std::wstring other = Platform::ToWide(folder.WriteFile(u"report.pdfx", "x"));
    ASSERT_TRUE(::CreateDirectoryW(Platform::ToWide(folder.Join(u"folder.pdf")).c_str(), nullptr));

    Helper helper;
    // Not files, not PDF files, or not there: ignored, still S_OK.
    for (const std::wstring& ignored :
         {Platform::ToWide(folder.Join(u"missing.pdf")), Platform::ToWide(folder.Join(u"folder.pdf")), text,
          other, std::wstring(L"http://example.invalid/a.pdf"), std::wstring(L".pdf"),
          std::wstring(L"file:///" + pdf)}) {
        EXPECT_EQ(S_OK, helper->OpenPDF(Bstr(ignored).get())) << ignored;
    }
    EXPECT_EQ(S_OK, helper->OpenPDF(Bstr::Null().get()));
    EXPECT_EQ(S_OK, helper->OpenPDF(Bstr(pdf).get()));

    // The handler runs on its own; wait for it a bounded time.
    std::string opened;
    for (int i = 0; i < 50 && opened.empty(); ++i) {
        ::Sleep(100);
        opened = ReadAll(marker);
    }
    if (opened.empty()) {
        GTEST_SKIP() << "the shell did not run the test handler here";
    }
    ::Sleep(300);  // anything wrongly opened earlier would have arrived by now
    opened = ReadAll(marker);
    EXPECT_EQ(1, std::count(opened.begin(), opened.end(), '\n')) << opened;
    EXPECT_NE(std::string::npos, opened.find("Report.PDF")) << opened;
}

// The shell gets a path only when its text can name a PDF file: no alternate data stream (a colon after the
// drive part), no device path, fewer than 260 units. Wine has no alternate data streams, so the rule is
// tested here as text.
TEST(OpenPdfTest, OnlyPathsThatCanNameAPdfFileOnDiskAreLookedUp) {
    const std::wstring folder = L"C:\\docs\\";
    const std::wstring longest = folder + std::wstring(259 - folder.size() - 4, L'x') + L".pdf";
    struct Case {
        std::wstring path;
        bool looked_up;
    };
    const Case cases[] = {
        {L"C:\\docs\\Report.pdf", true},
        {L"c:\\docs\\report.PDF", true},
        {L"\\\\server\\share\\a.pdf", true},
        {L"docs\\a.pdf", true},
        {L"C:a.pdf", true},
        {longest, true},
        {longest.substr(0, folder.size()) + L"x" + longest.substr(folder.size()), false},  // 260 units
        {L"C:\\docs\\x.exe:y.pdf", false},
        {L"x.exe:y.pdf", false},
        {L"C:\\docs\\a.pdf::$DATA.pdf", false},
        {L"C::\\a.pdf", false},
        {L"http://example.invalid/a.pdf", false},
        {L"\\\\.\\pipe\\a.pdf", false},
        {L"\\\\host\\PIPE\\a.pdf", false},
        {L"C:\\docs\\nul.pdf", false},
        {L".pdf", false},
        {L"a.pdfx", false},
        {L"", false},
    };
    ASSERT_EQ(259u, longest.size());
    for (const Case& c : cases) {
        EXPECT_EQ(c.looked_up, IsPdfPathToOpen(c.path)) << c.path;
    }
}

namespace {

// What the stand-in for the driver's dialog saw and did.
struct InsideDialog {
    Helper* helper = nullptr;  // the client of the object whose DocProp shows the dialog
    bool release_inside = false;
    int shown = 0;
    HWND owner = nullptr;
    HRESULT same_object = E_PENDING;
    HRESULT other_object = E_PENDING;
    unsigned long locks_after_release = 0;
};
InsideDialog* g_inside = nullptr;

// Stands in for the driver's dialog, whose modal loop COM delivers other calls to: a DocProp of the same
// object and of another, and, when asked, the client's last release.
LONG WINAPI DialogStandIn(HWND owner, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD) {
    InsideDialog& inside = *g_inside;
    ++inside.shown;
    inside.owner = owner;
    inside.same_object = (*inside.helper)->DocProp(0);
    Helper other;
    inside.other_object = other->DocProp(0);
    other.Reset();
    if (inside.release_inside) {
        inside.helper->Reset();
        inside.locks_after_release = Quorvane::Folioprint::DefaultServerLockCount().Count();
    }
    return IDOK;
}

// The process of the COM call as the object sees it, for one test (0: it cannot be told).
DWORD g_calling_process = 0;

bool CallingProcessOfTheTest(DWORD* process) {
    *process = g_calling_process;
    return g_calling_process != 0;
}

class CallingProcess {
  public:
    explicit CallingProcess(DWORD process) {
        g_calling_process = process;
        SetCallingProcessQuery(&CallingProcessOfTheTest);
    }
    ~CallingProcess() { SetCallingProcessQuery(nullptr); }
    CallingProcess(const CallingProcess&) = delete;
    CallingProcess& operator=(const CallingProcess&) = delete;
};

HWND PlainWindow() {
    return ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
}

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    return process;
}

}  // namespace

// The driver's dialog runs a modal loop on the server's only thread, and calls arrive inside it. A second
// DocProp, of any object, is refused while the dialog is open; the client's last release inside it leaves
// the object alive until its DocProp returns; a number that is not a window is no owner. Wine shows no
// dialog for its printers, so the dialog is a stand-in here.
TEST(PrintersTest, DocPropRefusesASecondDialogAndKeepsItsObjectThroughTheDialog) {
    TestPrinter product(kDefaultPrinterName);
    if (!product.installed()) {
        GTEST_SKIP() << "no test printer can be set up here";
    }
    const HWND window = PlainWindow();
    ASSERT_NE(nullptr, window);
    const CallingProcess caller(::GetCurrentProcessId());
    Helper helper;
    InsideDialog inside;
    inside.helper = &helper;
    g_inside = &inside;
    SetDocumentPropertiesCall(&DialogStandIn);

    EXPECT_EQ(S_OK, helper->DocProp(reinterpret_cast<LONGLONG>(window)));
    EXPECT_EQ(1, inside.shown);
    EXPECT_EQ(window, inside.owner);
    EXPECT_EQ(S_FALSE, inside.same_object);
    EXPECT_EQ(S_FALSE, inside.other_object);

    for (const LONGLONG not_a_window : {0x7FFFFFF0LL, -1LL, static_cast<LONGLONG>(0xDEADBEEF)}) {
        inside.owner = window;
        EXPECT_EQ(S_OK, helper->DocProp(not_a_window));
        EXPECT_EQ(nullptr, inside.owner) << not_a_window;
    }

    const unsigned long locks = Quorvane::Folioprint::DefaultServerLockCount().Count();
    inside.release_inside = true;
    Izelk_AddonHelper2* object = helper.get();
    EXPECT_EQ(S_OK, object->DocProp(0));
    EXPECT_EQ(locks, inside.locks_after_release) << "the object went inside its own DocProp";
    EXPECT_EQ(locks - 1, Quorvane::Folioprint::DefaultServerLockCount().Count());

    // The dialog is closed: the next DocProp shows one again.
    Helper next;
    inside.helper = &next;
    inside.release_inside = false;
    EXPECT_EQ(S_OK, next->DocProp(0));
    EXPECT_EQ(S_FALSE, inside.same_object);

    SetDocumentPropertiesCall(nullptr);
    g_inside = nullptr;
    ::DestroyWindow(window);
}

// A test printer has no driver, so the properties dialog fails at once and nothing is shown; the printer
// opens, which is what DocProp reports.
TEST(PrintersTest, DocPropAnswersOkForTheProductsPrinterAndForASelectedPrinter) {
    {
        TestPrinter product(kDefaultPrinterName);
        if (!product.installed()) {
            GTEST_SKIP() << "no test printer can be set up here";
        }
        Helper helper;
        EXPECT_EQ(S_OK, helper->DocProp(0));
    }
    TestPrinter selected(L"Folio Properties Printer");
    ASSERT_TRUE(selected.installed());
    Helper helper;
    EXPECT_EQ(S_FALSE, helper->DocProp(0));  // the product's printer is gone again
    ASSERT_EQ(S_OK, helper->SelectPrinter(Bstr(selected.name()).get()));
    EXPECT_EQ(S_OK, helper->DocProp(0));
}

// Only a window of the calling process, or of the process that started it (the browser's frame, which owns
// the window an add-on passes from its tab process), owns the dialog; any other window is refused and the
// dialog shows without an owner. Over COM the caller is the process of the call, which Wine's RPC runtime
// cannot tell (it knows no call in progress): the rule is shown through the query's seam.
TEST(PrintersTest, DocPropTakesOnlyAWindowOfTheCallerOrOfItsStarterAsTheOwner) {
    TestPrinter product(kDefaultPrinterName);
    if (!product.installed()) {
        GTEST_SKIP() << "no test printer can be set up here";
    }
    const HWND own = PlainWindow();
    ASSERT_NE(nullptr, own);
    const DWORD self = ::GetCurrentProcessId();
    // Another program's window: the desktop's, whose process neither is this one nor started it.
    const HWND other = ::GetDesktopWindow();
    ASSERT_NE(self, ProcessOf(other));
    ASSERT_NE(Platform::StarterOf(self).value_or(0), ProcessOf(other));
    // A process this one started, held before it runs: its starter is this process.
    auto started =
        Platform::StartProgram(L"cmd.exe /c exit", {.creation_flags = CREATE_SUSPENDED | CREATE_NO_WINDOW});
    ASSERT_TRUE(started);
    const Platform::unique_handle child = std::move(*started);
    const DWORD child_id = ::GetProcessId(child.get());

    Helper helper;
    InsideDialog inside;
    inside.helper = &helper;
    g_inside = &inside;
    SetDocumentPropertiesCall(&DialogStandIn);
    struct Case {
        DWORD caller;
        HWND window;
        HWND owner;
        const char* what;
    };
    const Case cases[] = {
        {self, own, own, "the caller's own window"},
        {self, other, nullptr, "another program's window"},
        {self, nullptr, nullptr, "no window"},
        {child_id, own, own, "a window of the caller's starter"},
        {child_id, other, nullptr, "another program's window, called from the started process"},
        {0, own, nullptr, "a caller that cannot be told"},
    };
    for (const Case& c : cases) {
        const CallingProcess caller(c.caller);
        inside.owner = reinterpret_cast<HWND>(1);
        const int shown = inside.shown;
        EXPECT_EQ(S_OK, helper->DocProp(reinterpret_cast<LONGLONG>(c.window))) << c.what;
        EXPECT_EQ(shown + 1, inside.shown) << c.what << ": the dialog shows either way";
        EXPECT_EQ(c.owner, inside.owner) << c.what;
    }

    SetDocumentPropertiesCall(nullptr);
    g_inside = nullptr;
    ::TerminateProcess(child.get(), 0);
    ::DestroyWindow(own);
}

// Chrome names the calling browser window as `--parent-window=N`, N in decimal; a handle that comes
// sign-extended reads as the same bits.
TEST(NativeHostCallsTest, ChromesParentWindowArgumentIsReadAsADecimalNumber) {
    using NativeMessaging::ParentWindowArgument;
    const std::string origin = "chrome-extension://abcdefghijklmnopabcdefghijklmnop/";
    struct Case {
        std::vector<std::string> arguments;
        std::optional<uint64_t> window;
    };
    const Case cases[] = {
        {{origin, "--parent-window=0"}, 0},
        {{origin, "--parent-window=132456"}, 132456},
        {{origin, "--parent-window=4294967295"}, 0xFFFFFFFFu},
        {{origin, "--parent-window=-2"}, 0xFFFFFFFFFFFFFFFEu},
        {{origin, "--parent-window=9223372036854775807"}, 0x7FFFFFFFFFFFFFFFu},
        {{origin, "--parent-window=9223372036854775808"}, std::nullopt},
        {{origin, "--parent-window=0x1A"}, std::nullopt},
        {{origin, "--parent-window=12a"}, std::nullopt},
        {{origin, "--parent-window= 12"}, std::nullopt},
        {{origin, "--parent-window=+12"}, std::nullopt},
        {{origin, "--parent-window="}, std::nullopt},
        {{origin, "--parent-window"}, std::nullopt},
        {{origin}, std::nullopt},
        {{"C:\\m.json", "folio@quorvane.com"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.window, ParentWindowArgument(c.arguments)) << c.arguments.back();
    }
}

// Through the native messaging host the caller is the browser that started it. parentWindow 0 is the
// window Chrome named; any other must be a window of the browser's own process (not of the host, nor of
// another program). Without --parent-window (Firefox) the browser is the host's starter and 0 is no owner.
TEST(NativeHostCallsTest, DocPropIsOwnedByTheCallingBrowsersWindowOnly) {
    TestPrinter product(kDefaultPrinterName);
    if (!product.installed()) {
        GTEST_SKIP() << "no test printer can be set up here";
    }
    // This process stands for the browser when Chrome names its window, and for the host otherwise.
    const HWND named = PlainWindow();
    const HWND second = PlainWindow();
    ASSERT_TRUE(named && second);
    const HWND other = ::GetDesktopWindow();
    const std::string origin = "chrome-extension://abcdefghijklmnopabcdefghijklmnop/";
    const std::string parent = "--parent-window=" + std::to_string(reinterpret_cast<uintptr_t>(named));

    Helper nested;  // the stand-in's calls inside the dialog
    InsideDialog inside;
    inside.helper = &nested;
    g_inside = &inside;
    SetDocumentPropertiesCall(&DialogStandIn);
    struct Case {
        std::vector<std::string> arguments;
        HWND window;
        HWND owner;
        const char* what;
    };
    const Case cases[] = {
        {{origin, parent}, nullptr, named, "0: the window Chrome named"},
        {{origin, parent}, second, second, "another window of the browser"},
        {{origin, parent}, other, nullptr, "another program's window"},
        {{origin, "--parent-window=0"}, nullptr, nullptr, "0 when Chrome names no window"},
        {{"C:\\m.json", "folio@quorvane.com"}, nullptr, nullptr, "0 from Firefox"},
        {{"C:\\m.json", "folio@quorvane.com"}, named, nullptr, "a window of the host's own process"},
    };
    for (const Case& c : cases) {
        Platform::unique_com<Izelk_AddonHelper2> object;
        ASSERT_TRUE(SUCCEEDED(Czelk_AddonHelper::CreateInstance(nullptr, IID_Izelk_AddonHelper2,
                                                                reinterpret_cast<void**>(object.put()))));
        NativeMessaging::HelperCalls calls(std::move(object),
                                           NativeMessaging::FindCallingBrowser(c.arguments));
        NativeMessaging::Value window;
        window.number = static_cast<int64_t>(reinterpret_cast<intptr_t>(c.window));
        inside.owner = reinterpret_cast<HWND>(1);
        EXPECT_EQ(0, calls.Call(NativeMessaging::Method::kDocProp, std::span(&window, 1)).hr) << c.what;
        EXPECT_EQ(c.owner, inside.owner) << c.what;
    }

    SetDocumentPropertiesCall(nullptr);
    g_inside = nullptr;
    ::DestroyWindow(second);
    ::DestroyWindow(named);
}
