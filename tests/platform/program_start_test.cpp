// StartProgram: the exit code, the standard handles the caller chose, a program that does not end within
// its bound, and a program that cannot start.

#include "platform/win32/program_start.h"

#include <gtest/gtest.h>

#include <string>

namespace Quorvane::Folioprint::Platform {
namespace {

constexpr DWORD kBoundMs = 30000;

TEST(ProgramStartTest, AnswersTheExitCode) {
    const auto started = StartProgram(L"cmd.exe /c exit 7", {.creation_flags = CREATE_NO_WINDOW});
    ASSERT_TRUE(started) << started.error().code;
    const auto code = WaitForExit(started->get(), kBoundMs);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 7u);
}

TEST(ProgramStartTest, TheChildWritesToTheOutputItWasGiven) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    unique_handle read_end;
    unique_handle write_end;
    ASSERT_TRUE(::CreatePipe(read_end.put(), write_end.put(), &inherit, 0));
    ::SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);
    const auto started = StartProgram(L"cmd.exe /c echo folio",
                                      {.handles = StandardHandles{nullptr, write_end.get(), write_end.get()},
                                       .creation_flags = CREATE_NO_WINDOW});
    ASSERT_TRUE(started) << started.error().code;
    write_end.reset();  // the child holds the only writing end: its end ends the output
    std::string output;
    char buffer[256];
    DWORD got = 0;
    while (::ReadFile(read_end.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        output.append(buffer, got);
    }
    EXPECT_EQ(output.substr(0, 5), "folio") << output;
    const auto code = WaitForExit(started->get(), kBoundMs);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0u);
}

TEST(ProgramStartTest, AProgramStillRunningAtTheBoundIsEnded) {
    // Held before it runs, so that it cannot end by itself.
    const auto started =
        StartProgram(L"cmd.exe /c exit 0", {.creation_flags = CREATE_SUSPENDED | CREATE_NO_WINDOW});
    ASSERT_TRUE(started) << started.error().code;
    const auto waited = WaitForExit(started->get(), 0);
    ASSERT_FALSE(waited);
    EXPECT_EQ(waited.error(), ExitWait::kTimedOut);
    const auto ended = WaitForExitOrEnd(started->get(), 0);
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error(), ExitWait::kTimedOut);
    const auto code = WaitForExit(started->get(), kBoundMs);
    ASSERT_TRUE(code) << "the program was not ended";
    EXPECT_EQ(*code, 1u);
}

TEST(ProgramStartTest, AMissingProgramAnswersTheSystemsReason) {
    const auto started = StartProgram(L"\"C:\\no such folder\\no-such-program.exe\"");
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().code == ERROR_PATH_NOT_FOUND || started.error().code == ERROR_FILE_NOT_FOUND)
        << started.error().code;
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
