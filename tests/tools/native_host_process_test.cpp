// folioprint-host.exe started as a browser starts it (pipes, the caller's origin on the command line) and
// spoken to in its protocol: every method, bad input, the end of input, two hosts at once, who may start
// it, its windows while it waits, and its registration.

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "helper/addon_helper_object.h"
#include "platform/win32/program_start.h"
#include "platform/win32/read_exactly.h"
#include "platform/win32/registry_writer.h"
#include "platform/win32/unique_resource.h"
#include "platform/win32/wide_text.h"
#include "settings/files/print_settings.h"
#include "settings/json/json_library.h"
#include "tests/platform/test_folder.h"
#include "tests/server/server_process.h"
#include "tools/native_host/host_manifest.h"
#include "tools/native_host/host_registration.h"

namespace Quorvane::Folioprint::Testing {
namespace {

using Platform::unique_handle;
using Platform::unique_hkey;

// Two Chromium-style ids and a Firefox id, registered together by SetUpTestSuite; kOriginA and
// kOriginB are the first two in the form the browser passes on the command line.
constexpr char kChromeA[] = "abcdefghijklmnopabcdefghijklmnop";
constexpr char kChromeB[] = "ponmlkjihgfedcbaponmlkjihgfedcba";
constexpr char kFirefox[] = "folio-tests@quorvane.com";
constexpr wchar_t kOriginA[] = L"chrome-extension://abcdefghijklmnopabcdefghijklmnop/";
constexpr wchar_t kOriginB[] = L"chrome-extension://ponmlkjihgfedcbaponmlkjihgfedcba/";
// The registry methods write under this per-user key, and TearDownTestSuite deletes the whole
// tree.
constexpr wchar_t kTestKey[] = L"Software\\Quorvane\\FolioHostTests";

// Two overloads, so both UTF-8 and UTF-16 texts reach the wide strings the Win32 calls take.
std::wstring Wide(const std::string& utf8) {
    return Platform::Utf8ToWide(utf8);
}

std::wstring Wide(const std::u16string& text) {
    return Platform::ToWide(text);
}

using Platform::WideToUtf8;

// Native messaging puts the byte length ahead of each message as a 32-bit number in the machine's
// byte order; on a little-endian machine "{}" becomes 02 00 00 00 and then the two braces.
std::string Framed(const std::string& message) {
    const auto length = static_cast<uint32_t>(message.size());
    std::string frame(sizeof(length), '\0');
    std::memcpy(frame.data(), &length, sizeof(length));
    return frame + message;
}

// Read in binary, then carriage returns dropped, so files written with CRLF compare with texts
// that use '\n' only.
std::string ReadWhole(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string bytes = text.str();
    std::erase(bytes, '\r');
    return bytes;
}

// The host program is looked for next to the test program.
std::wstring HostPath() {
    return BesideTestProgram(L"folioprint-host.exe");
}

// One host process as a browser runs it: requests into its standard input, replies from its output.
class Host {
  public:
    // Starts the host with two anonymous pipes: it reads the one this object writes through
    // input_, and writes the one this object reads through output_.
    explicit Host(const std::wstring& arguments) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        unique_handle child_in;
        unique_handle child_out;
        // Both pipes are made inheritable, then the two ends kept here are made non-inheritable;
        // if the host also held the write end of its own input, closing input_ would never end
        // that input.
        if (!::CreatePipe(child_in.put(), input_.put(), &inherit, 0) ||
            !::CreatePipe(output_.put(), child_out.put(), &inherit, 0)) {
            start_error_ = ::GetLastError();
            return;
        }
        ::SetHandleInformation(input_.get(), HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(output_.get(), HANDLE_FLAG_INHERIT, 0);
        // Standard error goes to NUL, opened inheritable so the host can use it, and its error
        // output is discarded.
        const unique_handle error(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // The path is quoted so a folder with spaces stays one argument; CREATE_NO_WINDOW starts
        // the host without a console window.
        auto started = Platform::StartProgram(
            L"\"" + HostPath() + L"\" " + arguments,
            {.handles = Platform::StandardHandles{child_in.get(), child_out.get(), error.get()},
             .creation_flags = CREATE_NO_WINDOW});
        // child_in, child_out and error close when the constructor returns, leaving the host as
        // the only holder of its pipe ends, so Receive sees the end of output once the host exits.
        if (started) {
            process_ = std::move(*started);
        } else {
            start_error_ = started.error().code;
        }
    }
    // A host still running when the object goes is terminated so it cannot outlive its test; one
    // that already ended is left alone.
    ~Host() {
        if (process_ && ::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(process_.get(), 1);
        }
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool started() const { return bool(process_); }
    // Why the host did not start (a system error code), for the failure's message.
    DWORD start_error() const { return start_error_; }

    // One WriteFile, true only when every byte went in; a message larger than the pipe's buffer
    // blocks here until the host reads it.
    bool SendBytes(const std::string& bytes) {
        DWORD written = 0;
        return ::WriteFile(input_.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
               written == bytes.size();
    }

    // The next reply; nothing when the host's output ended.
    std::optional<std::string> Receive() {
        // The 4-byte length first, then exactly that many bytes; a short read of either, as when
        // the host has closed its output, gives nothing.
        uint32_t length = 0;
        if (!ReadExactly(reinterpret_cast<char*>(&length), sizeof(length))) {
            return std::nullopt;
        }
        std::string reply(length, '\0');
        if (!ReadExactly(reply.data(), length)) {
            return std::nullopt;
        }
        return reply;
    }

    // One request and its reply, as JSON ("null" when no reply came).
    picojson::value Call(const std::string& request) {
        // Every request and reply goes into the transcript, which
        // EveryMethodAnswersAsTheHelperObjectDoes prints at its end.
        transcript_ += "-> " + request + "\n";
        picojson::value reply;
        // A failed write leaves the reply as JSON null, which Outcome reports as no result.
        if (!SendBytes(Framed(request))) {
            return reply;
        }
        const auto text = Receive();
        if (text) {
            transcript_ += "<- " + *text + "\n";
            picojson::parse(reply, *text);
        }
        return reply;
    }

    // The host's exit code once its input is closed; nothing when it did not end within 30 s.
    std::optional<DWORD> CloseAndWait() {
        // Closing the host's input is how a browser ends the port, and the host is expected to
        // exit then.
        CloseInput();
        return Wait();
    }

    void CloseInput() { input_.reset(); }

    std::optional<DWORD> Wait() {
        const auto code = Platform::WaitForExit(process_.get(), kShortRunBoundMs);
        return code ? std::optional<DWORD>(*code) : std::nullopt;
    }

    const std::string& transcript() const { return transcript_; }
    HANDLE process() const { return process_.get(); }

  private:
    bool ReadExactly(char* buffer, size_t size) { return Platform::ReadExactly(output_.get(), buffer, size); }

    unique_handle input_;
    unique_handle output_;
    unique_handle process_;
    DWORD start_error_ = 0;
    std::string transcript_;
};

// Builds {"id":…,"method":…} and adds "params" only when there are any, so a call without
// parameters sends no params member; ids become JSON numbers.
std::string Request(int id, const char* method, const picojson::object& params = {}) {
    picojson::object request{{"id", picojson::value(double(id))}, {"method", picojson::value(method)}};
    if (!params.empty()) {
        request["params"] = picojson::value(params);
    }
    return picojson::value(request).serialize();
}

// A repeated name keeps its last value.
picojson::object Params(std::initializer_list<std::pair<const char*, picojson::value>> members) {
    picojson::object params;
    for (const auto& [name, item] : members) {
        params[name] = item;
    }
    return params;
}

// JSON strings are UTF-8, so wide text is converted first.
picojson::value Text(const std::wstring& text) {
    return picojson::value(WideToUtf8(text));
}

picojson::value Number(double number) {
    return picojson::value(number);
}

// The reply's hr and result as one line, for comparing with what the contract says.
std::string Outcome(const picojson::value& reply) {
    // A reply without "hr", whether an error reply or JSON null for no reply, is shown whole so a
    // failed comparison says what came; otherwise "hr" and "result" are written as one line.
    if (!reply.is<picojson::object>() || !reply.contains("hr")) {
        return "no result: " + reply.serialize();
    }
    return "hr " + reply.get("hr").serialize() + " " + reply.get("result").serialize();
}

// Like Outcome, this goes through picojson's object map, which sorts members by name, so the order
// in which the host writes them does not matter.
std::string Result(std::initializer_list<std::pair<const char*, picojson::value>> members) {
    picojson::object result;
    for (const auto& [name, item] : members) {
        result[name] = item;
    }
    return picojson::value(result).serialize();
}

// A settings file with a display name in `folder`.
void WriteSettings(const TestFolder& folder, const std::u16string& name, const std::u16string& display) {
    // Writes a real settings file whose display name is `display`.
    PrintSettings::PrintSettings settings;
    settings.impl().PSName = display;
    ASSERT_TRUE(settings.SaveToFile(folder.Join(name)));
}

class NativeHostTest : public ::testing::Test {
  protected:
    NativeHostTest() : watchdog_("the native host test", 240000) {}

    // One --register run for the whole suite: two Chromium-style ids separated by a space and the
    // second joined to the Firefox id by a comma; it must exit with 0.
    static void SetUpTestSuite() {
        ASSERT_EQ(Register(std::wstring(L"--register ") + Wide(kChromeA) + L" " + Wide(kChromeB) + L"," +
                           Wide(kFirefox)),
                  DWORD{0});
    }
    // Results are ignored here; the test key is deleted in the 64-bit registry view.
    static void TearDownTestSuite() {
        Register(L"--unregister");
        (void)Platform::DeleteRegistryTree(HKEY_CURRENT_USER, kTestKey, Platform::RegistryView::k64Bit);
    }

    // Runs the host to its end with its output written to a file in a temporary folder, giving its
    // exit code or nothing.
    static std::optional<DWORD> Register(const std::wstring& arguments) {
        TestFolder folder;
        return RunToEnd(L"\"" + HostPath() + L"\" " + arguments, Wide(folder.Join(u"out.txt")));
    }

    // The record of the Folioprint printer as the driver reads it, finishing the job (driver-sim's exit
    // code 0), or as absent (3).
    static std::pair<std::optional<DWORD>, std::string> RunDriver(const wchar_t* options) {
        // driver-sim's listing is read back after it ends, with carriage returns dropped.
        TestFolder folder;
        const std::wstring output = Wide(folder.Join(u"driver.txt"));
        const auto code = RunToEnd(L"\"" + BesideTestProgram(L"driver-sim.exe") + L"\" " + options, output);
        return {code, ReadWhole(output)};
    }

    Watchdog watchdog_;
};

// Every method is called through a host started as kOriginA's browser would start it; answers that
// depend on the machine's printers are compared with the same call made directly on the helper
// object.
TEST_F(NativeHostTest, EveryMethodAnswersAsTheHelperObjectDoes) {
    TestFolder product;
    const std::wstring product_dir = Wide(product.path());
    ASSERT_TRUE(::CreateDirectoryW((product_dir + L"\\Settings").c_str(), nullptr));
    WriteSettings(product, u"Settings\\office.ps4", u"Office documents");
    product.WriteFile(u"Settings\\notes.txt", "not a settings file");
    const ProductDirectory configured(product_dir);
    const std::wstring settings_folder = product_dir + L"\\Settings";
    const std::wstring office = settings_folder + L"\\office.ps4";

    // The same calls in-process, for the methods whose answer depends on the machine's printers.
    Platform::unique_com<Izelk_AddonHelper2> direct;
    ASSERT_EQ(S_OK, Czelk_AddonHelper::CreateInstance(nullptr, IID_Izelk_AddonHelper2,
                                                      reinterpret_cast<void**>(direct.put())));
    const auto bstr = [](const wchar_t* text) { return Bstr(text); };
    // Formats a direct HRESULT the way Outcome writes a reply with an empty result, so S_OK gives
    // "hr 0 {}".
    const auto hr = [](HRESULT value) { return "hr " + std::to_string(value) + " {}"; };

    Host host(std::wstring(kOriginA) + L" --parent-window=0");
    ASSERT_TRUE(host.started()) << "error " << host.start_error();
    int id = 0;
    // Each call gets the next id, starting at 1.
    const auto call = [&](const char* method, const picojson::object& params = {}) {
        return Outcome(host.Call(Request(++id, method, params)));
    };

    // Settings folders and names.
    const std::string user_dir = call("UserPSDir");
    BSTR direct_dir = nullptr;
    ASSERT_EQ(direct.get()->UserPSDir(&direct_dir), S_OK);
    EXPECT_EQ(user_dir, "hr 0 " + Result({{"folder", Text(ResultText(direct_dir))}}));
    ::SysFreeString(direct_dir);
    // The folder holds office.ps4 and notes.txt, and only the settings file is found, named by its
    // PSName.
    EXPECT_EQ(call("PSFindFirst", Params({{"folder", Text(settings_folder)}})),
              "hr 0 " + Result({{"name", picojson::value("Office documents")}, {"path", Text(office)}}));
    // After the only settings file, PSFindNext answers hr 1 with empty name and path.
    EXPECT_EQ(call("PSFindNext"), "hr 1 " + Result({{"name", Text(L"")}, {"path", Text(L"")}}));
    EXPECT_EQ(call("PSFindClose"), "hr 0 {}");
    // A bare name resolves to the settings file of that name in the folder; an unknown name comes
    // back unchanged with hr 1.
    EXPECT_EQ(call("NP2FP", Params({{"name", Text(L"office")}})), "hr 0 " + Result({{"path", Text(office)}}));
    EXPECT_EQ(call("NP2FP", Params({{"name", Text(L"no such settings")}})),
              "hr 1 " + Result({{"path", Text(L"no such settings")}}));

    // The registry: the add-on's keys only.
    const std::wstring key = std::wstring(kTestKey) + L"\\Store";
    // A text with non-ASCII characters checks the round trip from UTF-8 through the registry and
    // back.
    EXPECT_EQ(call("WriteRegHKCU", Params({{"key", Text(key)},
                                           {"valueName", Text(L"Name")},
                                           {"text", Text(L"gr\u00fc\u00dfe \u2713")}})),
              "hr 0 {}");
    EXPECT_EQ(call("ReadRegHKCU", Params({{"key", Text(key)}, {"valueName", Text(L"Name")}})),
              "hr 0 " + Result({{"text", Text(L"gr\u00fc\u00dfe \u2713")}}));
    EXPECT_EQ(call("WriteIntRegHKCU",
                   Params({{"key", Text(key)}, {"valueName", Text(L"Zoom")}, {"number", Number(-120)}})),
              "hr 0 {}");
    EXPECT_EQ(call("ReadIntRegHKCU", Params({{"key", Text(key)}, {"valueName", Text(L"Zoom")}})),
              "hr 0 " + Result({{"number", Number(-120)}}));
    // An absent value under an allowed key reads as 0 with hr 0.
    EXPECT_EQ(call("ReadIntRegHKCU", Params({{"key", Text(key)}, {"valueName", Text(L"Absent")}})),
              "hr 0 " + Result({{"number", Number(0)}}));
    // Keys outside the add-on's are refused with hr 1 for reading and writing alike, and reads
    // then give 0 or an empty text.
    EXPECT_EQ(
        call("ReadIntRegHKCU", Params({{"key", Text(L"Software\\Microsoft")}, {"valueName", Text(L"x")}})),
        "hr 1 " + Result({{"number", Number(0)}}));
    EXPECT_EQ(
        call(
            "WriteRegHKCU",
            Params({{"key", Text(L"Software\\Microsoft")}, {"valueName", Text(L"x")}, {"text", Text(L"y")}})),
        "hr 1 {}");
    EXPECT_EQ(call("ReadRegHKCU", Params({{"key", Text(L"Software\\Microsoft")}, {"valueName", Text(L"x")}})),
              "hr 1 " + Result({{"text", Text(L"")}}));

    // Printers: as the helper object answers in-process.
    EXPECT_EQ(call("SetDefPrinter", Params({{"printer", Text(L"No such printer")}})),
              hr(direct.get()->SetDefPrinter(bstr(L"No such printer").get())));
    EXPECT_EQ(call("SelectPrinter", Params({{"printer", Text(L"No such printer")}})),
              hr(direct.get()->SelectPrinter(bstr(L"No such printer").get())));
    // DocProp with no parent window, compared with the direct call.
    EXPECT_EQ(call("DocProp", Params({{"parentWindow", Number(0)}})), hr(direct.get()->DocProp(0)));
    EXPECT_EQ(call("Log", Params({{"line", Text(L"native host test")}})), "hr 0 {}");
    // OpenPDF answers hr 0 even for a file that does not exist.
    EXPECT_EQ(call("OpenPDF", Params({{"path", Text(product_dir + L"\\missing.pdf")}})), "hr 0 {}");

    // One job, with driver-sim as the driver.
    EXPECT_EQ(call("IsPrintFinished"), "hr 1 " + Result({{"state", Number(2)}}));
    // Before StartMMF, IsPrintFinished answered hr 1 with state 2; the three setters below fill
    // the job record that StartMMF then opens.
    EXPECT_EQ(call("SetPSFN", Params({{"settingsFile", Text(office)}})), "hr 0 {}");
    EXPECT_EQ(call("SetOpenPDF", Params({{"choice", Number(5)}})), "hr 0 {}");
    EXPECT_EQ(call("SetAlternateJobName", Params({{"jobName", Text(L"Quarterly report")}})), "hr 0 {}");
    // Once the record is open, the state reads 0 until driver-sim finishes the job and 1 after.
    EXPECT_EQ(call("StartMMF"), "hr 0 {}");
    EXPECT_EQ(call("IsPrintFinished"), "hr 0 " + Result({{"state", Number(0)}}));
    // driver-sim reads the record without creating one and finishes the job, and its listing must
    // show what the setters stored.
    const auto [driver, published] = RunDriver(L"--no-create --finish");
    EXPECT_EQ(driver, DWORD{0}) << published;
    EXPECT_NE(published.find("settings file: " + WideToUtf8(office) + "\n"), std::string::npos) << published;
    EXPECT_NE(published.find("open pdf: 1\n"), std::string::npos) << published;
    EXPECT_NE(published.find("alternate job name: Quarterly report\n"), std::string::npos) << published;
    EXPECT_EQ(call("IsPrintFinished"), "hr 0 " + Result({{"state", Number(1)}}));
    // EndMMF closes the record, so the state returns to 2 with hr 1.
    EXPECT_EQ(call("EndMMF"), "hr 0 {}");
    EXPECT_EQ(call("IsPrintFinished"), "hr 1 " + Result({{"state", Number(2)}}));

    // A record left open is closed when the input ends.
    EXPECT_EQ(call("StartMMF"), "hr 0 {}");
    // The input ends with a record still open: the host exits with 0, and driver-sim then finds no
    // record and exits with 3.
    EXPECT_EQ(host.CloseAndWait(), DWORD{0});
    EXPECT_EQ(RunDriver(L"--no-create").first, DWORD{3});
    // The transcript goes to the test's output for reading after a run.
    std::printf("%s", host.transcript().c_str());
}

// The host runs as the Firefox caller this time, so the Firefox path of the command line is served
// too.
TEST_F(NativeHostTest, EachBadInputIsAnsweredAndTheNextRequestServed) {
    Host host(L"C:\\manifests\\com.quorvane.folioprint.firefox.json " + Wide(kFirefox));
    ASSERT_TRUE(host.started()) << "error " << host.start_error();
    // A string id and a name no settings file has; its hr 1 reply after each bad input shows the
    // host is still reading in step.
    const std::string good = R"({"id":"next","method":"NP2FP","params":{"name":"x"}})";
    struct Case {
        const char* what;
        std::string bytes;
        int code;
    };
    // The first four codes carry the JSON-RPC meanings parse error, invalid request, unknown
    // method and invalid params; a message above the length limit gets -32000, and the host must
    // skip its whole 2 MiB body for the next request to be read from the right place.
    const std::vector<Case> cases = {
        {"invalid UTF-8", Framed("{\"id\":1,\"method\":\"Log\",\"params\":{\"line\":\"\xC0\xAF\"}}"), -32700},
        {"invalid JSON", Framed("{\"id\":1,\"method\":"), -32700},
        {"an id of the wrong kind", Framed(R"({"id":{"n":1},"method":"EndMMF"})"), -32600},
        {"an unknown method", Framed(R"({"id":1,"method":"DeleteEverything"})"), -32601},
        {"a missing param", Framed(R"({"id":1,"method":"WriteRegHKCU","params":{"key":"k"}})"), -32602},
        {"a param of the wrong kind", Framed(R"({"id":1,"method":"SetOpenPDF","params":{"choice":"yes"}})"),
         -32602},
        {"a length above the limit", Framed(std::string(2 * 1024 * 1024, ' ')), -32000},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(host.SendBytes(c.bytes)) << c.what;
        const auto error = host.Receive();
        ASSERT_TRUE(error) << c.what << ": no reply";
        picojson::value reply;
        picojson::parse(reply, *error);
        EXPECT_EQ(reply.get("error").get("code").serialize(), std::to_string(c.code))
            << c.what << ": " << *error;
        EXPECT_EQ(Outcome(host.Call(good)), "hr 1 " + Result({{"path", Text(L"x")}})) << "after " << c.what;
    }
    // A length larger than what follows: answered when the input ends, then the host ends.
    ASSERT_TRUE(host.SendBytes(std::string("\x40\x00\x00\x00{\"id\":", 10)));
    host.CloseInput();
    EXPECT_EQ(
        host.Receive(),
        R"({"error":{"code":-32001,"message":"the input ended after 6 of 64 bytes of a message"},"id":null})");
    // After that error reply the output ends and the host exits with 0.
    EXPECT_EQ(host.Receive(), std::nullopt);
    EXPECT_EQ(host.Wait(), DWORD{0});
}

// Each host keeps its own search and job record, so two processes serving different callers at
// once do not see each other's state.
TEST_F(NativeHostTest, TwoHostsServeTwoExtensionsWithoutInterference) {
    TestFolder first;
    WriteSettings(first, u"a.ps4", u"First A");
    WriteSettings(first, u"b.ps4", u"First B");
    TestFolder second;
    WriteSettings(second, u"c.ps4", u"Second C");

    Host chrome(kOriginA);
    Host firefox(L"C:\\m.json " + Wide(kFirefox));
    ASSERT_TRUE(chrome.started()) << "error " << chrome.start_error();
    ASSERT_TRUE(firefox.started()) << "error " << firefox.start_error();
    const auto name = [](const picojson::value& reply) {
        return reply.get("result").get("name").serialize();
    };
    // The Chromium host searches the first folder and the Firefox host the second, interleaved.
    const picojson::value a =
        chrome.Call(Request(1, "PSFindFirst", Params({{"folder", Text(Wide(first.path()))}})));
    const picojson::value c =
        firefox.Call(Request(1, "PSFindFirst", Params({{"folder", Text(Wide(second.path()))}})));
    EXPECT_EQ(name(c), "\"Second C\"");
    const picojson::value b = chrome.Call(Request(2, "PSFindNext"));
    // The system lists a.ps4 and b.ps4 in its own order, so the two names are compared as a set.
    EXPECT_EQ(std::set<std::string>({name(a), name(b)}),
              std::set<std::string>({"\"First A\"", "\"First B\""}));
    // The second folder has one file, so its next search gives hr 1 at once.
    EXPECT_EQ(Outcome(firefox.Call(Request(2, "PSFindNext"))),
              "hr 1 " + Result({{"name", Text(L"")}, {"path", Text(L"")}}));
    EXPECT_EQ(Outcome(chrome.Call(Request(3, "PSFindNext"))),
              "hr 1 " + Result({{"name", Text(L"")}, {"path", Text(L"")}}));

    // One host's job record is its own: the other has none started.
    EXPECT_EQ(Outcome(chrome.Call(Request(4, "StartMMF"))), "hr 0 {}");
    // Only the Chromium host started a record: the Firefox host still answers state 2 while the
    // Chromium host answers 0.
    EXPECT_EQ(Outcome(firefox.Call(Request(3, "IsPrintFinished"))), "hr 1 " + Result({{"state", Number(2)}}));
    EXPECT_EQ(Outcome(chrome.Call(Request(5, "IsPrintFinished"))), "hr 0 " + Result({{"state", Number(0)}}));
    // Ending the Firefox host leaves the Chromium host's record open.
    EXPECT_EQ(firefox.CloseAndWait(), DWORD{0});
    EXPECT_EQ(Outcome(chrome.Call(Request(6, "IsPrintFinished"))), "hr 0 " + Result({{"state", Number(0)}}));
    EXPECT_EQ(chrome.CloseAndWait(), DWORD{0});
}

// Each host is started with a caller the suite did not register, or with none; it must answer
// nothing and exit with 1 for a caller not allowed and 2 for arguments that name no caller.
TEST_F(NativeHostTest, CallersNotInItsManifestsAreRefused) {
    struct Case {
        std::wstring arguments;
        DWORD code;
    };
    const std::vector<Case> cases = {
        {L"chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/", 1},
        {L"chrome-extension://abcdefghijklmnopabcdefghijklmnop", 1},  // not the origin as browsers pass it
        {L"C:\\m.json other@quorvane.com", 1},
        // The Chromium ids are not Firefox ids, nor the other way round.
        {L"C:\\m.json " + Wide(kChromeA), 1},
        {L"chrome-extension://" + Wide(kFirefox) + L"/", 1},
        {L"", 2},
        {L"C:\\m.json", 2},
    };
    for (const Case& c : cases) {
        Host host(c.arguments);
        ASSERT_TRUE(host.started()) << WideToUtf8(c.arguments) << ": error " << host.start_error();
        // The result of the send is not checked, because the host may already have ended.
        host.SendBytes(Framed(Request(1, "UserPSDir")));
        EXPECT_EQ(host.Receive(), std::nullopt) << WideToUtf8(c.arguments) << ": served";
        EXPECT_EQ(host.CloseAndWait(), c.code) << WideToUtf8(c.arguments);
    }
}

TEST_F(NativeHostTest, RegistrationWritesManifestsAndBrowserKeysAndTakesThemAway) {
    // The folder ends with a separator, so file names are appended directly.
    const std::wstring folder = NativeMessaging::UserManifestFolder();
    const std::wstring chromium = folder + L"com.quorvane.folioprint.chromium.json";
    const std::wstring firefox = folder + L"com.quorvane.folioprint.firefox.json";
    const std::wstring chrome_key =
        L"Software\\Google\\Chrome\\NativeMessagingHosts\\com.quorvane.folioprint";
    const std::wstring edge_key = L"Software\\Microsoft\\Edge\\NativeMessagingHosts\\com.quorvane.folioprint";
    const std::wstring mozilla_key = L"Software\\Mozilla\\NativeMessagingHosts\\com.quorvane.folioprint";

    // As the suite registered it.
    EXPECT_EQ(ValuesOf(HKEY_CURRENT_USER, chrome_key), std::vector<std::wstring>{L"@=" + chromium});
    // Both Chromium-family keys point at the one Chromium manifest and the Mozilla key at the
    // Firefox manifest.
    EXPECT_EQ(ValuesOf(HKEY_CURRENT_USER, edge_key), std::vector<std::wstring>{L"@=" + chromium});
    EXPECT_EQ(ValuesOf(HKEY_CURRENT_USER, mozilla_key), std::vector<std::wstring>{L"@=" + firefox});
    picojson::value manifest;
    ASSERT_EQ(picojson::parse(manifest, ReadWhole(chromium)), "");
    // Both sides go through picojson's sorted object, so member order in the file does not matter;
    // the allowed origins keep the order the ids were given in.
    EXPECT_EQ(manifest.serialize(),
              picojson::value(
                  picojson::object{
                      {"name", picojson::value("com.quorvane.folioprint")},
                      {"description", picojson::value("Quorvane Folioprint 7.5 add-on helper")},
                      {"path", Text(HostPath())},
                      {"type", picojson::value("stdio")},
                      {"allowed_origins", picojson::value(picojson::array{Text(kOriginA), Text(kOriginB)})}})
                  .serialize());
    ASSERT_EQ(picojson::parse(manifest, ReadWhole(firefox)), "");
    EXPECT_EQ(manifest.get("allowed_extensions").serialize(), "[\"folio-tests@quorvane.com\"]");
    EXPECT_EQ(manifest.get("path").serialize(), Text(HostPath()).serialize());
    EXPECT_EQ(manifest.get("type").serialize(), "\"stdio\"");

    // Only Firefox ids: the Chromium manifest and keys go.
    EXPECT_EQ(Register(L"--register " + Wide(kFirefox)), DWORD{0});
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, chrome_key));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, edge_key));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, mozilla_key));
    EXPECT_EQ(::GetFileAttributesW(chromium.c_str()), INVALID_FILE_ATTRIBUTES);

    // Bad ids change nothing.
    EXPECT_EQ(Register(L"--register ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP"), DWORD{2});
    EXPECT_EQ(Register(L"--register"), DWORD{2});
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, mozilla_key));

    // Unregistering removes all three keys and the Firefox manifest.
    EXPECT_EQ(Register(L"--unregister"), DWORD{0});
    for (const std::wstring& key : {chrome_key, edge_key, mozilla_key}) {
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key)) << WideToUtf8(key);
    }
    EXPECT_EQ(::GetFileAttributesW(firefox.c_str()), INVALID_FILE_ATTRIBUTES);
    // Unregistered, the host serves nobody.
    Host refused(kOriginA);
    // With nothing registered, even kOriginA is refused with exit code 1.
    EXPECT_EQ(refused.CloseAndWait(), DWORD{1});

    // Registers again as the suite set it up, so the tests that run after this one find it.
    SetUpTestSuite();
}

// The windows of a process's threads: top-level ones and message-only ones (COM's own window is either).
std::vector<HWND> WindowsOfProcess(DWORD process) {
    // A thread snapshot lists every thread in the system, since TH32CS_SNAPTHREAD ignores the
    // process id, so the threads are filtered by owner here.
    std::set<DWORD> threads;
    const unique_handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Thread32First(snapshot.get(), &entry); more;
         more = ::Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == process) {
            threads.insert(entry.th32ThreadID);
        }
    }
    std::vector<HWND> windows;
    // The lambda captures nothing, so it converts to the callback pointer EnumThreadWindows takes;
    // the list travels through the LPARAM.
    for (const DWORD thread : threads) {
        ::EnumThreadWindows(
            thread,
            [](HWND window, LPARAM list) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&windows));
    }
    // Message-only windows are walked under HWND_MESSAGE, and each one the host's process owns
    // that is not listed already is added.
    for (HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
         window = ::FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
        DWORD owner = 0;
        if (::GetWindowThreadProcessId(window, &owner) != 0 && owner == process &&
            std::find(windows.begin(), windows.end(), window) == windows.end()) {
            windows.push_back(window);
        }
    }
    return windows;
}

// GetClassNameW truncates the class name to fit the 256-unit buffer.
std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

// While the browser keeps the port open and sends nothing, the host still answers what is sent to its
// windows (COM's own window among them): a message sent to each is answered within the bound, not when
// the port closes.
TEST_F(NativeHostTest, TheHostsWindowsAnswerWhileItWaitsForInput) {
    // The host stays idle, waiting on its input, while its windows are messaged.
    Host host(kOriginA);
    ASSERT_TRUE(host.started()) << "error " << host.start_error();
    // Served once, so the host is surely waiting for its next message.
    ASSERT_EQ(Outcome(host.Call(Request(1, "IsPrintFinished"))), "hr 1 " + Result({{"state", Number(2)}}));
    // The process id is taken from the host's handle, since only the handle is kept.
    const std::vector<HWND> windows = WindowsOfProcess(::GetProcessId(host.process()));
    ASSERT_FALSE(windows.empty()) << "the host has no window to send to";
    for (const HWND window : windows) {
        DWORD_PTR answer = 0;
        // WM_NULL does nothing except require the window's thread to process messages;
        // SendMessageTimeoutW returns 0 when 10 s pass without an answer, so a thread blocked on
        // its input without processing messages fails here.
        EXPECT_NE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer), LRESULT{0})
            << WideToUtf8(ClassOf(window)) << ": no answer while the host waits for input";
    }
    // Still serving, and ending with its input.
    EXPECT_EQ(Outcome(host.Call(Request(2, "IsPrintFinished"))), "hr 1 " + Result({{"state", Number(2)}}));
    // The host still serves after the messages and exits with 0 when its input ends.
    EXPECT_EQ(host.CloseAndWait(), DWORD{0});
}

// The user's manifests go where the user's profile keeps local application data, not where an environment
// variable of whoever started the host points.
TEST_F(NativeHostTest, TheUsersManifestFolderDoesNotFollowTheEnvironment) {
    // The folder is read once with the environment as it is and once with LOCALAPPDATA pointing
    // elsewhere.
    const std::wstring folder = NativeMessaging::UserManifestFolder();
    ASSERT_FALSE(folder.empty());
    wchar_t previous[MAX_PATH] = {};
    // The length excludes the terminator, is 0 when the variable is unset, and is the needed size
    // when the buffer is too small; only a length from 1 to MAX_PATH - 1 is restored from
    // previous, any other removes the variable.
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", previous, MAX_PATH);
    ASSERT_TRUE(::SetEnvironmentVariableW(L"LOCALAPPDATA", L"C:\\elsewhere"));
    const std::wstring moved = NativeMessaging::UserManifestFolder();
    ::SetEnvironmentVariableW(L"LOCALAPPDATA", length > 0 && length < MAX_PATH ? previous : nullptr);
    EXPECT_EQ(moved, folder);
    EXPECT_TRUE(folder.ends_with(L"\\Quorvane\\Folioprint\\NativeMessaging\\")) << WideToUtf8(folder);
}

// A folder's access list, written as SDDL, and given back when the test ends.
bool SetAccess(const std::wstring& path, const wchar_t* sddl) {
    // The SDDL is converted to a descriptor in LocalAlloc memory, which unique_hlocal frees; its
    // DACL is applied as protected, so the folder inherits no entries and holds only the given
    // list.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                                nullptr)) {
        return false;
    }
    const Platform::unique_hlocal owner(descriptor);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    return ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) &&
           ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                   DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                   nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

// Registered for the machine, the host is what every user's browser starts: --register-machine refuses
// (exit code 4, nothing written) when others than the administrators can change the host's folder, and
// registers once only they can.
TEST_F(NativeHostTest, RegisterMachineRefusesAProgramFolderOthersCanChange) {
    // A copy of the host in its own folder, so that folder's access list can be changed without
    // touching the real one.
    TestFolder folder;
    const std::wstring bin = Wide(folder.Join(u"bin"));
    ASSERT_TRUE(::CreateDirectoryW(bin.c_str(), nullptr));
    const std::wstring host = bin + L"\\folioprint-host.exe";
    ASSERT_TRUE(::CopyFileW(HostPath().c_str(), host.c_str(), TRUE));
    const std::wstring manifest = bin + L"\\com.quorvane.folioprint.chromium.json";
    const std::wstring chrome_key =
        L"Software\\Google\\Chrome\\NativeMessagingHosts\\com.quorvane.folioprint";
    const auto run = [&](const std::wstring& arguments) {
        TestFolder out;
        return RunToEnd(L"\"" + host + L"\" " + arguments, Wide(out.Join(u"out.txt")));
    };

    ASSERT_TRUE(SetAccess(bin, L"D:P(A;OICI;FA;;;WD)"));  // everyone may change it
    // With everyone able to change the folder, --register-machine exits with 4 and writes no
    // manifest.
    EXPECT_EQ(run(L"--register-machine " + Wide(kChromeA)), DWORD{4});
    EXPECT_EQ(::GetFileAttributesW(manifest.c_str()), INVALID_FILE_ATTRIBUTES);
    // EXPECT_NE and not an absence check: the machine may already have its own registration under
    // this key; only a value naming this manifest would show the refused run wrote it.
    EXPECT_NE(ValuesOf(HKEY_LOCAL_MACHINE, chrome_key, KEY_WOW64_64KEY),
              std::vector<std::wstring>{L"@=" + manifest});

    // The system and the administrators get full access (FA) and built-in users get only the given
    // mask, so now only the administrators can change the folder.
    ASSERT_TRUE(SetAccess(bin, L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)"));
    EXPECT_EQ(run(L"--register-machine " + Wide(kChromeA)), DWORD{0});
    EXPECT_NE(::GetFileAttributesW(manifest.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ValuesOf(HKEY_LOCAL_MACHINE, chrome_key, KEY_WOW64_64KEY),
              std::vector<std::wstring>{L"@=" + manifest});
    // --unregister-machine removes the key from the 64-bit view.
    EXPECT_EQ(run(L"--unregister-machine"), DWORD{0});
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, chrome_key, KEY_WOW64_64KEY));
}

// A manifest is never written through a reparse point of its name: a link there would have the manifest
// (naming the host) land wherever it points. Wine makes no reparse points, so this runs on Windows only.
TEST_F(NativeHostTest, RegistrationDoesNotWriteThroughAReparsePoint) {
    // The target file's content must survive a registration that finds a link where the manifest
    // goes.
    TestFolder folder;
    const std::wstring target = Wide(folder.WriteFile(u"target.txt", "kept"));
    const std::wstring manifest =
        NativeMessaging::UserManifestFolder() + L"com.quorvane.folioprint.chromium.json";
    // The suite's manifest is deleted first so the link can take its name; creating a link over an
    // existing name fails.
    ASSERT_TRUE(::DeleteFileW(manifest.c_str()));
    // Wine's CreateSymbolicLinkW answers TRUE and makes nothing: the link is looked for.
    const bool made = ::CreateSymbolicLinkW(manifest.c_str(), target.c_str(),
                                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
                      ::GetFileAttributesW(manifest.c_str()) != INVALID_FILE_ATTRIBUTES &&
                      (::GetFileAttributesW(manifest.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // Without a link the suite's registration is restored before skipping, because the manifest
    // was deleted above.
    if (!made) {
        SetUpTestSuite();
        GTEST_SKIP() << "no reparse point can be made here (Wine makes none)";
    }
    // Registration exits with 4 and the target keeps its "kept" content.
    EXPECT_EQ(Register(L"--register " + Wide(kChromeA)), DWORD{4});
    EXPECT_EQ(ReadWhole(target), "kept");
    ::DeleteFileW(manifest.c_str());
    // The link is deleted and the suite's registration is written again for the tests that follow.
    SetUpTestSuite();
}

}  // namespace
}  // namespace Quorvane::Folioprint::Testing
