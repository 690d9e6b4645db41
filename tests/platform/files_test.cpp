// The file layer: path checks, the read-only file and its seam, the application-data folder, the environment.

#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/text.h"
#include "tests/platform/test_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/create_file_seam.h"
#include "platform/win32/unique_resource.h"
#else
#include <unistd.h>
#endif

namespace Quorvane::Folioprint::Platform {
namespace {

using Testing::TestFolder;

TEST(FilesTest, ExistenceAndFolders) {
    TestFolder folder;
    const std::u16string file = folder.WriteFile(u"a.bin", "abc");
    EXPECT_TRUE(PathExists(file));
    EXPECT_FALSE(IsDirectory(file));
    EXPECT_TRUE(IsFile(file));
    EXPECT_TRUE(IsDirectory(folder.path()));
    EXPECT_FALSE(IsFile(folder.path()));
    EXPECT_FALSE(IsFile(folder.Join(u"missing")));
    EXPECT_FALSE(IsFile(u""));
    EXPECT_FALSE(PathExists(folder.Join(u"missing")));
    EXPECT_FALSE(PathExists(u""));
    // An embedded NUL must not silently name the shorter path.
    EXPECT_FALSE(PathExists(file + std::u16string(1, u'\0') + u"x"));

    const std::u16string sub = folder.Join(u"sub");
    EXPECT_TRUE(CreateFolder(sub));
    EXPECT_TRUE(IsDirectory(sub));
    EXPECT_FALSE(CreateFolder(sub));
    EXPECT_FALSE(CreateFolder(folder.Join(u"no") + kPathSeparator + u"such"));
}

// The final path is where the open landed, whatever text led there: relative steps, another letter case or
// a short name (Windows), a symbolic link (Linux; Wine makes none).
TEST(FilesTest, FinalPathIsWhereTheOpenLanded) {
    TestFolder folder;
    const std::u16string sep(1, kPathSeparator);
    ASSERT_TRUE(CreateFolder(folder.Join(u"sub")));
    const std::u16string file = folder.WriteFile(u"Quarterly Report.pdf", "%PDF-1.4\n");
    const std::optional<std::u16string> landed = ReadOnlyFile::Open(file).FinalPath();
    ASSERT_TRUE(landed);
    const std::u16string name = u"Quarterly Report.pdf";
    ASSERT_GT(landed->size(), name.size());
    EXPECT_EQ(sep + name, landed->substr(landed->size() - name.size() - 1));

    std::vector<std::u16string> routes = {folder.Join(u"sub") + sep + u".." + sep + name,
                                          folder.Join(u"sub") + sep + u"." + sep + u".." + sep + name};
#ifdef _WIN32
    routes.push_back(folder.Join(u"QUARTERLY REPORT.PDF"));
    wchar_t short_form[MAX_PATH] = {};
    const std::wstring wide(file.begin(), file.end());
    const DWORD length = ::GetShortPathNameW(wide.c_str(), short_form, MAX_PATH);
    ASSERT_TRUE(length > 0 && length < MAX_PATH);
    ASSERT_NE(wide, std::wstring(short_form));
    routes.emplace_back(short_form, short_form + length);
#else
    const std::string link = Utf16ToUtf8(folder.Join(u"link.pdf"));
    ASSERT_EQ(0, ::symlink(Utf16ToUtf8(file).c_str(), link.c_str()));
    routes.push_back(folder.Join(u"link.pdf"));
#endif
    for (const std::u16string& route : routes) {
        const ReadOnlyFile opened = ReadOnlyFile::Open(route);
        ASSERT_TRUE(opened.IsOpen()) << Utf16ToUtf8(route);
        EXPECT_EQ(landed, opened.FinalPath()) << Utf16ToUtf8(route);
    }
    EXPECT_EQ(std::nullopt, ReadOnlyFile().FinalPath());
}

TEST(FilesTest, ReadSeekAndSize) {
    TestFolder folder;
    const std::u16string path = folder.WriteFile(u"data.bin", std::string("0123456789", 10));
    OpenError error = OpenError::kOther;
    ReadOnlyFile file = ReadOnlyFile::Open(path, &error);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(error, OpenError::kNone);
    EXPECT_EQ(file.Size(), 10u);

    char buffer[8] = {};
    size_t got = 0;
    ASSERT_TRUE(file.Read(buffer, 4, &got));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    ASSERT_TRUE(file.Seek(8));
    ASSERT_TRUE(file.Read(buffer, 8, &got));
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    // Past the end is a position like any other; reads give nothing.
    ASSERT_TRUE(file.Seek(1000));
    ASSERT_TRUE(file.Read(buffer, 8, &got));
    EXPECT_EQ(got, 0u);

    ReadOnlyFile moved = std::move(file);
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_FALSE(file.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_FALSE(file.Read(buffer, 1, &got));
}

TEST(FilesTest, OpenFailures) {
    TestFolder folder;
    OpenError error = OpenError::kNone;
    EXPECT_FALSE(ReadOnlyFile::Open(folder.Join(u"missing"), &error).IsOpen());
    EXPECT_EQ(error, OpenError::kNotFound);
    EXPECT_FALSE(ReadOnlyFile::Open(u"", &error).IsOpen());
    EXPECT_FALSE(ReadOnlyFile::Open(folder.Join(u"none") + kPathSeparator + u"x", &error).IsOpen());
    EXPECT_EQ(error, OpenError::kNotFound);
    // A folder is not a file, on every system.
    EXPECT_FALSE(ReadOnlyFile::Open(folder.path(), &error).IsOpen());
    EXPECT_EQ(error, OpenError::kFolder);
}

// The seam fails the opens it is asked to and leaves the others alone; removed, it fails nothing.
TEST(FilesTest, OpenFaultHook) {
    TestFolder folder;
    const std::u16string path = folder.WriteFile(u"f.bin", "abcd");
    const std::u16string other = folder.WriteFile(u"g.bin", "efgh");
    SetOpenFaultHook([&path](std::u16string_view opened) {
        return opened == path ? OpenFault{OpenError::kSharingViolation} : OpenFault{};
    });
    OpenError error = OpenError::kNone;
    EXPECT_FALSE(ReadOnlyFile::Open(path, &error).IsOpen());
    EXPECT_EQ(error, OpenError::kSharingViolation);
    EXPECT_TRUE(ReadOnlyFile::Open(other, &error).IsOpen());

    SetOpenFaultHook([](std::u16string_view) { return OpenFault{OpenError::kNone, true}; });
    ReadOnlyFile unsized = ReadOnlyFile::Open(path, &error);
    EXPECT_TRUE(unsized.IsOpen());
    EXPECT_FALSE(unsized.Size().has_value());

    SetOpenFaultHook({});
    ReadOnlyFile plain = ReadOnlyFile::Open(path, &error);
    EXPECT_EQ(error, OpenError::kNone);
    EXPECT_EQ(plain.Size(), std::optional<uint64_t>(4));
}

TEST(FilesTest, RoamingAppDataFolderIsKnown) {
    const auto folder = RoamingAppDataFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_FALSE(folder->empty());
}

TEST(FilesTest, RoamingAppDataOverrideIsAnsweredUntilRemoved) {
    const std::u16string forced = u"forced-appdata";
    SetRoamingAppDataFolderOverride(forced);
    EXPECT_EQ(RoamingAppDataFolder(), std::optional<std::u16string>(forced));
    SetRoamingAppDataFolderOverride(u"");
    EXPECT_EQ(RoamingAppDataFolder(), SystemRoamingAppDataFolder());
    EXPECT_NE(RoamingAppDataFolder(), std::optional<std::u16string>(forced));
}

// Sets one environment variable of this process; nullptr unsets it.
void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    const std::string text = value ? value : "";
    ::SetEnvironmentVariableW(std::wstring(name, name + std::strlen(name)).c_str(),
                              value ? std::wstring(text.begin(), text.end()).c_str() : nullptr);
#else
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
#endif
}

TEST(FilesTest, EnvironmentTextIsTheVariableOrEmpty) {
    constexpr char kName[] = "FOLIO_PLATFORM_TEST_VARIABLE";
    const std::string long_value(300, 'v');  // longer than a first guess at its size
    for (const std::string& value : {std::string("a b"), long_value}) {
        SetEnvironment(kName, value.c_str());
        EXPECT_EQ(ReadEnvironmentText(kName), std::u16string(value.begin(), value.end()));
    }
    SetEnvironment(kName, nullptr);
    EXPECT_EQ(ReadEnvironmentText(kName), u"");
}

#ifdef _WIN32
// A named pipe that someone serves, and device names: a caller's path to them is never opened, so whatever
// answers there can neither hold a read nor act as the caller.
TEST(FilesTest, ADevicePathIsNeverOpenedEvenWhenSomethingAnswersThere) {
    const wchar_t kPipe[] = L"\\\\.\\pipe\\folio-files-test";
    const unique_hfile pipe(::CreateNamedPipeW(kPipe, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1,
                                               4096, 4096, 0, nullptr));
    ASSERT_TRUE(pipe);
    OpenError error = OpenError::kNone;
    ReadOnlyFile file = ReadOnlyFile::Open(u"\\\\.\\pipe\\folio-files-test", &error);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(OpenError::kNotFound, error);
    EXPECT_FALSE(ReadOnlyFile::Open(u"//./pipe/folio-files-test").IsOpen());
    EXPECT_FALSE(ReadOnlyFile::Open(u"NUL").IsOpen());
    EXPECT_FALSE(ReadOnlyFile::Open(u"C:\\CONIN$").IsOpen());
    // Nobody connected to the pipe.
    EXPECT_FALSE(::ConnectNamedPipe(pipe.get(), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PIPE_LISTENING), ::GetLastError());
}

// Another process may hold a batch oplock on a file in its own folder and never acknowledge the break, which
// would hold an ordinary open for good. Every open asks the system to fail instead of breaking an oplock,
// and such a failure answers at once as a file another process holds. Wine has no oplocks: what reaches
// the system, and what comes back, is seen through the file layer's seam.
struct SeenOpen {
    DWORD flags = 0;
    DWORD share = 0;
    DWORD access = 0;
    int calls = 0;
    bool refuse = false;
    bool flag_unknown = false;  // as a file system without oplocks may answer
};
SeenOpen g_seen;

HANDLE WatchedCreateFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                         CREATEFILE2_EXTENDED_PARAMETERS* parameters) {
    ++g_seen.calls;
    g_seen.flags = parameters ? parameters->dwFileFlags : 0;
    g_seen.share = share;
    g_seen.access = access;
    if (g_seen.refuse) {
        ::SetLastError(802);  // ERROR_CANNOT_BREAK_OPLOCK
        return INVALID_HANDLE_VALUE;
    }
    if (g_seen.flag_unknown && (g_seen.flags & FILE_FLAG_OPEN_REQUIRING_OPLOCK)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return ::CreateFile2(path, access, share, disposition, parameters);
}

TEST(FilesTest, AnOpenNeverWaitsForAnotherProcessToGiveUpItsOplock) {
    TestFolder folder;
    const std::u16string path = folder.WriteFile(u"held.ps4", "0123456789");
    g_seen = SeenOpen{};
    SetCreateFileCall(&WatchedCreateFile);
    {
        ReadOnlyFile file = ReadOnlyFile::Open(path);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(1, g_seen.calls);
        EXPECT_NE(0u, g_seen.flags & FILE_FLAG_OPEN_REQUIRING_OPLOCK);
        EXPECT_EQ(static_cast<DWORD>(GENERIC_READ), g_seen.access);
        EXPECT_EQ(static_cast<DWORD>(FILE_SHARE_READ), g_seen.share);
        // Read at an offset of its own, as the handle is overlapped.
        char bytes[4] = {};
        size_t got = 0;
        ASSERT_TRUE(file.Seek(6));
        ASSERT_TRUE(file.Read(bytes, sizeof bytes, &got));
        EXPECT_EQ(std::string("6789"), std::string(bytes, got));
        ASSERT_TRUE(file.Read(bytes, sizeof bytes, &got));
        EXPECT_EQ(0u, got);
    }
    // A file system that does not know the flag is asked again without it.
    g_seen = SeenOpen{};
    g_seen.flag_unknown = true;
    EXPECT_TRUE(ReadOnlyFile::Open(path).IsOpen());
    EXPECT_EQ(2, g_seen.calls);
    EXPECT_EQ(0u, g_seen.flags & FILE_FLAG_OPEN_REQUIRING_OPLOCK);

    g_seen = SeenOpen{};
    g_seen.refuse = true;
    OpenError error = OpenError::kNone;
    EXPECT_FALSE(ReadOnlyFile::Open(path, &error).IsOpen());
    EXPECT_EQ(OpenError::kSharingViolation, error);
    EXPECT_EQ(1, g_seen.calls);
    SetCreateFileCall(nullptr);
}
#endif

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
