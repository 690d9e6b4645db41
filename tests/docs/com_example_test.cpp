// The COM client of docs/com-interface.md (docs/examples/com_client.cpp) does what the document says against
// the registered server, with driver-sim, and then the C example of docs/job-record.md
// (docs/examples/driver_client.c), playing the printer driver.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "addon_helper.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/unique_resource.h"
#include "platform/win32/wide_text.h"
#include "settings/files/print_settings.h"
#include "tests/platform/test_folder.h"
#include "tests/server/server_process.h"

namespace Quorvane::Folioprint::Testing {
namespace {

using Platform::unique_bstr;
using Platform::unique_com;
using Platform::unique_handle;
using Platform::unique_hkey;
using Clock = std::chrono::steady_clock;

using Platform::WideToUtf8;

std::string ReadWhole(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string bytes = text.str();
    std::erase(bytes, '\r');  // the programs write their lines in text mode
    return bytes;
}

class ComExampleTest : public ::testing::Test {
  protected:
    ComExampleTest() : watchdog_("the COM example test", 240000) {}

    // Registered once: under Wine a server ended by force leaves its class registered in this process's
    // COM runtime, so between tests the server is let end by itself.
    static void SetUpTestSuite() { registered_ = RunServer(L"/RegServer") == DWORD{0}; }
    static void TearDownTestSuite() {
        EndServerProcesses();
        RunServer(L"/UnregServer");
    }
    void SetUp() override { ASSERT_TRUE(registered_) << "addon_helper.exe /RegServer"; }
    // The server ends about a second after the last object is released; the next test starts a new one.
    void TearDown() override {
        for (int waited = 0; !ServerProcessIds().empty() && waited < 150; ++waited) {
            ::Sleep(100);
        }
        EXPECT_TRUE(ServerProcessIds().empty()) << "the server did not end after its last object";
    }

    static inline bool registered_ = false;

    Watchdog watchdog_;
};

// What the client printed and what the driver's side printed of the record it published.
struct ExampleRun {
    std::wstring settings_path;
    std::string client;
    std::string driver;
};

// com_client against the registered server, with `driver_program` and its `options` (exit code 3 while
// there is no record yet) as the printer driver.
void RunWithDriver(const wchar_t* driver_program, const wchar_t* options, ExampleRun* run) {
    // A product directory whose Settings folder holds office.ps4, the name the client asks for.
    TestFolder product;
    const std::wstring product_dir = Platform::ToWide(product.path());
    ASSERT_TRUE(::CreateDirectoryW((product_dir + L"\\Settings").c_str(), nullptr));
    PrintSettings::PrintSettings office;
    office.impl().PSName = u"Office documents";
    ASSERT_TRUE(office.SaveToFile(product.Join(u"Settings\\office.ps4")));
    product.WriteFile(u"Settings\\notes.txt", "not a settings file");
    const ProductDirectory configured(product_dir);
    run->settings_path = product_dir + L"\\Settings\\office.ps4";

    TestFolder outputs;
    const std::wstring client_output = Platform::ToWide(outputs.Join(u"client.txt"));
    std::wstring driver_output;
    const unique_handle client = StartProgram(
        L"\"" + BesideTestProgram(L"com_client.exe") + L"\" \"" + product_dir + L"\\Settings\" office",
        client_output);
    ASSERT_TRUE(client);

    // The driver's side: once the client's StartMMF has created the record, read it and finish the job.
    std::optional<DWORD> driver;
    int attempts = 0;
    const std::wstring driver_command = L"\"" + ServerProgram(driver_program) + L"\" " + options;
    for (const Clock::time_point start = Clock::now(); Clock::now() - start < std::chrono::seconds(90);) {
        // A file per run: a run that just ended may still hold its own for a moment.
        driver_output =
            Platform::ToWide(outputs.Join(u"driver-" + std::u16string(1, u'a' + attempts++ % 26) + u".txt"));
        const unique_handle started = StartProgram(driver_command, driver_output);
        ASSERT_TRUE(started) << "the driver's side cannot be started: error " << ::GetLastError();
        driver = WaitForExit(started.get(), kShortRunBoundMs);
        if (driver != DWORD{3} || ::WaitForSingleObject(client.get(), 0) == WAIT_OBJECT_0) {
            break;  // 3: no record yet
        }
        ::Sleep(200);
    }
    run->driver = ReadWhole(driver_output);
    EXPECT_EQ(driver, DWORD{0}) << run->driver;

    const std::optional<DWORD> code = WaitForExit(client.get(), kProgramBoundMs);
    run->client = ReadWhole(client_output);
    EXPECT_EQ(code, DWORD{0}) << run->client;
    EXPECT_EQ(run->client, "settings file: Office documents (" + WideToUtf8(run->settings_path) +
                               ")\n"
                               "settings: " +
                               WideToUtf8(run->settings_path) +
                               "\n"
                               "printing\n"
                               "finished\n");
}

TEST_F(ComExampleTest, ListsResolvesPublishesAndWaitsForTheDriver) {
    ExampleRun run;
    RunWithDriver(L"driver-sim.exe", L"--no-create --finish", &run);
    // What the client published, as the driver read it.
    EXPECT_NE(run.driver.find("flags: 0x01001002\n"), std::string::npos) << run.driver;
    EXPECT_NE(run.driver.find("settings file: " + WideToUtf8(run.settings_path) + "\n"), std::string::npos)
        << run.driver;
    EXPECT_NE(run.driver.find("open pdf: 0\n"), std::string::npos) << run.driver;
    EXPECT_NE(run.driver.find("alternate job name: Quarterly report\n"), std::string::npos) << run.driver;
}

// The C example of docs/job-record.md plays the driver: it reads what the client published and finishes the
// job the client waits for.
TEST_F(ComExampleTest, TheCDriverExampleReadsTheRecordAndFinishesTheJob) {
    ExampleRun run;
    RunWithDriver(L"driver_client.exe", L"--finish", &run);
    wchar_t user[100];
    DWORD user_chars = 100;
    ASSERT_TRUE(::GetUserNameW(user, &user_chars));
    EXPECT_EQ(run.driver, "record: zelk_common_mmf_s23rewsd_Quorvane Folioprint 7.5_" + WideToUtf8(user) +
                              "\n"
                              "version: 605\n"
                              "flags: 0x01001002\n"
                              "settings file: " +
                              WideToUtf8(run.settings_path) +
                              "\n"
                              "open pdf: no\n"
                              "alternate job name: Quarterly report\n"
                              "print finished: set\n");
}

// What com-interface.md says a caller receives from ReadIntRegHKCU when the key is refused: 0, whatever
// the variable held, because the out value crosses the process boundary.
TEST_F(ComExampleTest, ARefusedReadIntRegHKCUGivesARemoteCallerZero) {
    const Platform::ComApartment apartment;
    unique_com<Izelk_AddonHelper2> helper;
    ASSERT_EQ(::CoCreateInstance(CLSID_zelk_AddonHelper, nullptr, CLSCTX_LOCAL_SERVER, IID_Izelk_AddonHelper2,
                                 reinterpret_cast<void**>(helper.put())),
              S_OK);
    const unique_bstr outside(::SysAllocString(L"Software\\Elsewhere\\Key"));
    const unique_bstr name(::SysAllocString(L"Number"));
    for (const SHORT before : {SHORT{7}, SHORT{-1}}) {
        SHORT number = before;
        EXPECT_EQ(helper.get()->ReadIntRegHKCU(outside.get(), name.get(), &number), S_FALSE);
        EXPECT_EQ(number, 0) << "held " << before << " before the call";
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::Testing
