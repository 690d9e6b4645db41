// The settings-file loader: recognition, retries, JSON documents and colour profiles.

#include "settings/files/settings_file_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/files/administrator.h"
#include "settings/files/chunked_format.h"
#include "settings/files/print_settings.h"
#include "settings/model/fixed_text.h"
#include "tests/settings/byte_writer.h"
#include "tests/settings/catalog/settings_locations.h"
#include "tests/settings/format_fixtures.h"

#ifdef _WIN32
#include <windows.h>

#include <thread>
#endif

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::ByteWriter;
using Testing::JsonDocument;
using Testing::SettingsLocations;
using Testing::TestFolder;

// The least a plain read accepts.
const std::string kUserDocument = JsonDocument(R"("PSName": "User", "PSComment": [[3, "user"]])");

struct Record {
    SettingsRecord r;
    Record() {
        std::memset(static_cast<void*>(&r), 0x5A, sizeof r);
        InitSettingsRecord(&r);
    }
    ~Record() { ReleaseSettingsRecord(&r); }
};

// A path inside a JSON string: Windows paths carry backslashes.
std::string JsonText(const std::u16string& path) {
    std::string text;
    for (char c : Platform::Utf16ToUtf8(path)) {
        text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return text;
}

LoaderResult Load(const std::u16string& path, Record& record) {
    return SettingsFileLoader(path.c_str(), record.r);
}

TEST(SettingsFileLoaderTest, NothingToLoad) {
    SettingsLocations locations;  // no administrator file anywhere
    TestFolder folder;
    Record record;
    record.r.Scale = 7;
    EXPECT_EQ(SettingsFileLoader(nullptr, record.r), kNotLoaded);
    EXPECT_EQ(record.r.Scale, 7u);  // no path: the record is not touched

    for (const std::u16string& path : {std::u16string(), folder.Join(u"missing"), folder.path()}) {
        record.r.Scale = 7;
        EXPECT_EQ(Load(path, record), kNotLoaded);
        EXPECT_EQ(record.r.Scale, 100u);  // reset to the initial values
        EXPECT_EQ(FieldText(record.r.FilePath), u"");
    }
}

TEST(SettingsFileLoaderTest, RecognitionByTheFirstEightBytes) {
    SettingsLocations locations;
    TestFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        bool recognised;
    };
    const Case cases[] = {
        {"only the byte-order mark", "\xEF\xBB\xBF", false},
        {"three bytes", "abc", false},
        {"version 0x20006", std::string("\x06\x00\x02\x00", 4) + std::string(60, '\0'), false},
        {"version 0x20008", std::string("\x08\x00\x02\x00", 4) + std::string(60, '\0'), false},
        {"first magic, other second word", ByteWriter().U32(0x4C455AF0).U32(0xF133534C).Zeros(40).str(),
         false},
        {"plain text", "hello world", false},
        {"version 0x20001", Testing::IndexedFile(0x20001).Build().str(), true},
        {"version 0x20000", Testing::IndexedFile(0x20000).Build().str(), true},
        {"inline", Testing::InlineItems().Build().str(), true},
        {"chunked", Testing::ChunkedFile(Testing::ChunkedPayloadItems().Build()).str(), true},
        {"JSON", kUserDocument, true},
    };
    for (const Case& c : cases) {
        const std::u16string path = folder.WriteFile(u"f.bin", c.bytes);
        Record record;
        const LoaderResult result = Load(path, record);
        if (c.recognised) {
            EXPECT_EQ(FieldText(record.r.FilePath), path) << c.name;
        } else {
            EXPECT_EQ(result, kNotLoaded) << c.name;
            EXPECT_EQ(FieldText(record.r.FilePath), u"") << c.name;
        }
    }
}

TEST(SettingsFileLoaderTest, JsonDocumentThroughTheSettingsObject) {
    SettingsLocations locations;
    TestFolder folder;
    const std::u16string path = folder.WriteFile(
        u"user.ps4", JsonDocument(R"("PSName": "User", "PSComment": [], "General": {"Scale": 250},
                                     "Font": {"Fonts": ["Courier", "Arial"]})"));
    Record record;
    EXPECT_EQ(Load(path, record), kLoaded);
    EXPECT_EQ(record.r.RecordTag, kRecordTagFromSettings);
    EXPECT_EQ(FieldText(record.r.PSName), u"User");
    EXPECT_EQ(record.r.Scale, 250u);
    ASSERT_EQ(record.r.FontCount, 2);
    EXPECT_EQ(FieldText(record.r.FontNames[0].Name), u"Arial");
    EXPECT_EQ(FieldText(record.r.FilePath), path);
}

// A document that cannot be loaded is a failure, not a success with default values.
TEST(SettingsFileLoaderTest, UnreadableJsonDocumentReportsFailure) {
    SettingsLocations locations;
    TestFolder folder;
    const std::u16string path = folder.WriteFile(u"broken.ps4", JsonDocument(R"("PSName": "NoComments")"));
    Record record;
    EXPECT_EQ(Load(path, record), kNotLoaded);
    EXPECT_EQ(record.r.RecordTag, kRecordTagInitial);
    EXPECT_EQ(FieldText(record.r.PSName), u"");
    EXPECT_EQ(FieldText(record.r.FilePath), path);
}

TEST(SettingsFileLoaderTest, ColourProfileResolution) {
    SettingsLocations locations;
    TestFolder folder;
    const std::u16string profile = folder.WriteFile(u"mine.icc", "profile");
    const std::u16string with_existing = folder.WriteFile(
        u"a.ps4",
        JsonDocument(R"("PSComment": [], "PDFVersion": {"ICCFileName": ")" + JsonText(profile) + R"("})"));
    Record record;
    EXPECT_EQ(Load(with_existing, record), kLoaded);
    EXPECT_EQ(FieldText(record.r.ICCFileName), profile);

    const std::u16string with_missing = folder.WriteFile(
        u"b.ps4", JsonDocument(R"("PSComment": [], "PDFVersion": {"ICCFileName": "no-such-profile-here"})"));
    Record missing;
    EXPECT_EQ(Load(with_missing, missing), kLoaded);
    EXPECT_EQ(FieldText(missing.r.ICCFileName), u"");

    const auto no_name = ResolveColorProfile(u"");
    ASSERT_FALSE(no_name);
    EXPECT_EQ(no_name.error(), kNoColorProfileName);
    // A name that exists but does not fit a path buffer is not cut into another path.
    const auto too_long = ResolveColorProfile(profile + std::u16string(600, u'x'));
    ASSERT_TRUE(too_long);
    EXPECT_EQ(*too_long, u"");
}

// The profile name comes from the file's contents: a device path is never probed and resolves to nothing.
// On Windows a pipe's name is probed for real; elsewhere a file named like a device stands in for it.
TEST(SettingsFileLoaderTest, ColourProfileNamedByADevicePathIsNotProbed) {
    TestFolder folder;
#ifndef _WIN32
    const std::vector<std::u16string> names = {folder.WriteFile(u"NUL.icc", "profile"),
                                               folder.WriteFile(u"com1", "profile")};
#else
    const wchar_t* pipe_name = L"\\\\.\\pipe\\folio-colour-profile";
    HANDLE pipe = ::CreateNamedPipeW(pipe_name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1,
                                     0, 0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const std::vector<std::u16string> names = {u"\\\\.\\pipe\\folio-colour-profile",
                                               u"\\\\localhost\\pipe\\folio-colour-profile"};
#endif
    for (const std::u16string& name : names) {
        const auto out = ResolveColorProfile(name);
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, u"") << std::string(name.begin(), name.end());
        const std::u16string document = folder.WriteFile(
            u"c.ps4",
            JsonDocument(R"("PSComment": [], "PDFVersion": {"ICCFileName": ")" + JsonText(name) + R"("})"));
        Record record;
        EXPECT_EQ(Load(document, record), kLoaded);
        EXPECT_EQ(FieldText(record.r.ICCFileName), u"");
    }
#ifdef _WIN32
    // Nobody opened the pipe: it still waits for its first client (a client that came, and perhaps went,
    // would answer ERROR_PIPE_CONNECTED or ERROR_NO_DATA).
    OVERLAPPED waiting{};
    waiting.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(::ConnectNamedPipe(pipe, &waiting));
    EXPECT_EQ(static_cast<DWORD>(ERROR_IO_PENDING), ::GetLastError());
    ::CancelIo(pipe);
    ::CloseHandle(pipe);
    ::CloseHandle(waiting.hEvent);
#endif
}

// The document parsed is the one the loader's open recognised, through that one open: the file rewritten
// after it (here while the administrator's settings file is looked up, before the user's document is
// parsed) changes nothing.
TEST(SettingsFileLoaderTest, AJsonDocumentIsParsedFromTheBytesOfTheOpenThatRecognisedIt) {
    SettingsLocations locations;
    TestFolder folder;
    const std::u16string office = folder.WriteFile(u"office.ps4", JsonDocument(R"("PSComment": [])"));
    std::ofstream(Platform::ToFilesystemPath(locations.product() + Platform::kPathSeparator +
                                             Administrator::kAdministratorFileName),
                  std::ios::binary)
        << JsonDocument(R"("Administrator": {"PSFile": ")" + JsonText(office) + R"("}, "PSComment": [])");
    const std::u16string user =
        folder.WriteFile(u"user.ps4", JsonDocument(R"("PSComment": [], "General": {"Scale": 250})"));

    bool rewritten = false;
    int user_opens = 0;
    Platform::SetOpenFaultHook([&](std::u16string_view opened) {
        user_opens += opened == user ? 1 : 0;
        if (!rewritten && opened == office) {
            rewritten = true;
            std::ofstream(Platform::ToFilesystemPath(user), std::ios::binary | std::ios::trunc)
                << JsonDocument(R"("PSComment": [], "General": {"Scale": 300})");
        }
        return Platform::OpenFault{};
    });
    Record record;
    const LoaderResult result = Load(user, record);
    Platform::SetOpenFaultHook(nullptr);
    EXPECT_TRUE(rewritten);
    EXPECT_EQ(user_opens, 1);
    EXPECT_EQ(result, kLoaded);
    EXPECT_EQ(record.r.Scale, 250u);
}

// The file layer's seam makes the first opens of one path fail as a file held by another process does, and
// notes when each attempt was made.
class HeldForAttempts {
  public:
    HeldForAttempts(std::u16string path, int failures) {
        Platform::SetOpenFaultHook([this, path = std::move(path), failures](std::u16string_view opened) {
            if (opened != path) {
                return Platform::OpenFault{};
            }
            attempts_.push_back(std::chrono::steady_clock::now());
            return static_cast<int>(attempts_.size()) <= failures
                       ? Platform::OpenFault{Platform::OpenError::kSharingViolation}
                       : Platform::OpenFault{};
        });
    }
    ~HeldForAttempts() { Platform::SetOpenFaultHook({}); }
    HeldForAttempts(const HeldForAttempts&) = delete;
    HeldForAttempts& operator=(const HeldForAttempts&) = delete;

    size_t attempts() const { return attempts_.size(); }
    // Milliseconds between attempt `i` and the one before it.
    int64_t WaitBefore(size_t i) const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(attempts_.at(i) - attempts_.at(i - 1))
            .count();
    }

  private:
    std::vector<std::chrono::steady_clock::time_point> attempts_;
};

// A held file is tried four times, after waits of 100, 200 and 400 ms; nothing there and a folder are not
// waited for.
TEST(SettingsFileLoaderTest, RetriesAHeldFileFourTimes) {
    SettingsLocations locations;
    TestFolder folder;
    const std::u16string path = folder.WriteFile(
        u"held.ps4", Testing::ChunkedFile(Testing::ChunkedPayloadItems().Text(107, u"Held").Build()).str());
    struct Case {
        std::u16string path;
        int failures;
        LoaderResult result;
        size_t attempts;
    };
    const Case cases[] = {
        {path, 0, kLoaded, 1},
        {path, 1, kLoaded, 2},
        {path, 3, kLoaded, 4},
        {path, 4, kNotLoaded, 4},
        {path, 100, kNotLoaded, 4},
        {folder.Join(u"missing.ps4"), 0, kNotLoaded, 1},
        {folder.path(), 0, kNotLoaded, 1},
    };
    // The least each wait may measure: the waits, less a tenth for a system timer that ends a sleep early.
    constexpr int64_t kWaits[] = {90, 180, 360};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.failures << " failures");
        HeldForAttempts held(c.path, c.failures);
        Record record;
        EXPECT_EQ(Load(c.path, record), c.result);
        ASSERT_EQ(held.attempts(), c.attempts);
        for (size_t i = 1; i < held.attempts(); ++i) {
            EXPECT_GE(held.WaitBefore(i), kWaits[i - 1]) << "before attempt " << i + 1;
        }
        EXPECT_EQ(FieldText(record.r.PSName), c.result == kLoaded ? u"Held" : u"");
        EXPECT_EQ(FieldText(record.r.FilePath), c.result == kLoaded ? c.path : u"");
    }
}

#ifdef _WIN32
// The system's colour folder of the test prefix: a bare name is found with ".icc" appended.
TEST(SettingsFileLoaderTest, BareProfileNameFoundInTheColourFolder) {
    const auto colour_folder = GetColorDirectory();
    ASSERT_TRUE(colour_folder);
    const std::u16string& folder = *colour_folder;
    ASSERT_EQ(folder.back(), u'\\');
    ::CreateDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()), nullptr);
    const std::u16string file = folder + u"folio-test-profile.icc";
    {
        HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(file.c_str()), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ::CloseHandle(h);
    }
    EXPECT_EQ(ResolveColorProfile(u"folio-test-profile").value_or(u"(failed)"), file);
    // the folder part of a missing path is dropped
    EXPECT_EQ(ResolveColorProfile(u"C:\\elsewhere\\folio-test-profile.icc").value_or(u"(failed)"), file);
    ::DeleteFileW(reinterpret_cast<const wchar_t*>(file.c_str()));
}

// Another process writing the file holds it for a moment; the third attempt, after 100 + 200 ms, opens it.
TEST(SettingsFileLoaderTest, RetriesWhileTheFileIsHeldForWriting) {
    SettingsLocations locations;
    TestFolder folder;
    const std::u16string path = folder.WriteFile(u"held.ps4", kUserDocument);
    HANDLE writer = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    std::thread release([writer] {
        ::Sleep(200);
        ::CloseHandle(writer);
    });
    Record record;
    const LoaderResult result = Load(path, record);
    release.join();
    EXPECT_EQ(result, kLoaded);
    EXPECT_EQ(FieldText(record.r.PSName), u"User");
}
#endif

TEST(LoadRecordFileTest, ConvertsWhatTheLoaderRead) {
    SettingsLocations locations;
    TestFolder folder;
    const std::u16string chunked =
        folder.WriteFile(u"c.bin", Testing::ChunkedFile(Testing::ChunkedPayloadItems().Build()).str());
    PrintSettings settings;
    settings.impl().PSComment[9] = u"survives";
    EXPECT_EQ(settings.impl().LoadRecordFile(chunked), kResultOk);
    EXPECT_EQ(settings.impl().PSComment.at(9), u"survives");
    EXPECT_EQ(settings.impl().PSComment.count(0), 1u);

    // A chunked file whose major version the reader does not take is a failure, not defaults passed off
    // as a load.
    ByteWriter major_four = Testing::ChunkedHeader(4, 0);
    Testing::AppendChunk(major_four, kChunkTagData, Testing::ChunkedPayloadItems().Build());
    const std::u16string wrong_major = folder.WriteFile(u"m.bin", major_four.str());
    PrintSettings other;
    EXPECT_FALSE(other.LoadFromFile(wrong_major));
    EXPECT_EQ(other.impl().LoadRecordFile(wrong_major), kResultNotLoadable);

    // The older formats load only through LoadRecordFile, never through LoadFile.
    const std::u16string indexed = folder.WriteFile(u"i.bin", Testing::IndexedFile(0x20003).Build().str());
    PrintSettings old;
    EXPECT_EQ(old.impl().LoadFile(indexed, false), kResultNotLoadable);
    EXPECT_EQ(old.impl().LoadRecordFile(indexed), kResultOk);
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
