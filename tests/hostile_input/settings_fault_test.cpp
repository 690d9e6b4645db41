// Faults injected around the settings-file loader: a file held by a writer, a file that shrinks while it is
// read, and administrator files that cannot be used.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "settings/catalog/product_dir.h"
#include "settings/files/administrator.h"
#include "settings/files/chunked_format.h"
#include "settings/files/indexed_format.h"
#include "settings/files/inline_format.h"
#include "settings/files/settings_file_loader.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/fixed_text.h"
#include "settings/model/settings_record.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/byte_writer.h"
#include "tests/settings/format_fixtures.h"
#include "tests/settings/resource_bound.h"

#ifdef _WIN32
#include "platform/win32/unique_resource.h"
#endif

namespace Quorvane::Folioprint::PrintSettings {
namespace {

namespace fs = std::filesystem;
using Testing::ByteWriter;
using Testing::TestFolder;

// A record as the loader leaves it when it read nothing: initial values, and the path when one was given.
// Both sides start zeroed, so the comparison also covers padding and the fields Init leaves alone.
struct Record {
    Record() { std::memset(&value, 0, sizeof value); }
    ~Record() { ReleaseSettingsRecord(&value); }
    SettingsRecord value;
};

bool IsInitial(const SettingsRecord& loaded, const std::u16string& path) {
    Record expected;
    InitSettingsRecord(&expected.value);
    if (!path.empty()) {
        StoreText(expected.value.FilePath, path);
    }
    return std::memcmp(&expected.value, &loaded, sizeof loaded) == 0;
}

#ifdef _WIN32
ByteWriter ChunkedSettings() {
    return Testing::ChunkedFile(Testing::ChunkedPayloadItems().Text(107, u"Held").Build());
}

// Another process's writer: read access shared, so only a reader that lets writers in could open the file.
Platform::unique_hfile OpenForWriting(const std::u16string& path) {
    return Platform::unique_hfile(CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Nothing of ours still holds the file: a handle that lets nobody else in can be opened.
bool HeldByNoOne(const std::u16string& path) {
    const Platform::unique_hfile exclusive(CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()),
                                                       GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(exclusive);
}

TEST(HeldSettingsFileTest, HeldThroughEveryRetryReadsNothingAndLeaksNothing) {
    TestFolder folder;
    const std::u16string path = folder.WriteFile(u"held.ps4", ChunkedSettings().str());
    Platform::unique_hfile writer = OpenForWriting(path);
    ASSERT_TRUE(writer);

    Record record;
    EXPECT_EQ(SettingsFileLoader(path.c_str(), record.value), kNotLoaded);
    EXPECT_TRUE(IsInitial(record.value, u""));
    EXPECT_FALSE(HeldByNoOne(path));  // the check sees a handle that is there
    writer.reset();
    EXPECT_TRUE(HeldByNoOne(path));
}

TEST(HeldSettingsFileTest, ReleasedDuringTheRetriesIsRead) {
    TestFolder folder;
    const std::u16string path = folder.WriteFile(u"held.ps4", ChunkedSettings().str());
    Platform::unique_hfile writer = OpenForWriting(path);
    ASSERT_TRUE(writer);

    // The retries wait 100, 200 and 400 ms: a writer gone after 150 ms leaves two attempts to spare.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        writer.reset();
    });
    Record record;
    const LoaderResult result = SettingsFileLoader(path.c_str(), record.value);
    release.join();
    EXPECT_EQ(result, kLoaded);
    EXPECT_EQ(FieldText(record.value.PSName), u"Held");
    EXPECT_TRUE(HeldByNoOne(path));
}
#endif

// Large enough that what follows the first window of the settings-file stream is read from the file only
// after the file has shrunk.
constexpr size_t kLongUnits = 40000;
constexpr uint64_t kShrunkSize = 70000;

struct ShrinkCase {
    const char* name;
    ByteWriter file;
    // What the reader gives for the whole file, and for the file cut to kShrunkSize.
    LoaderResult whole_result;
    LoaderResult shrunk_result;
    // Whether the record's long text arrived whole.
    bool (*whole)(const SettingsRecord&);
};

bool LongTitle(const SettingsRecord& r) {
    return r.Title && std::char_traits<char16_t>::length(r.Title) == kLongUnits;
}

bool FarPicture(const SettingsRecord& r) {
    return FieldText(r.PictureFileName) == u"far.png";
}

std::vector<ShrinkCase> ShrinkCases() {
    ByteWriter indexed = Testing::IndexedFile(0x20005).Reference(300, 7, 100000).Build();
    indexed.Zeros(100000 - indexed.size()).Units(u"far.png");
    return {
        {"inline", Testing::InlineItems().Text(36, std::u16string(kLongUnits, u't')).Build(), kLoaded,
         kReadFailed, LongTitle},
        {"chunked",
         Testing::ChunkedFile(
             Testing::ChunkedPayloadItems().Text(34, std::u16string(kLongUnits, u't')).Build()),
         kLoaded, kLoaded, LongTitle},
        {"indexed", indexed, kLoaded, kLoaded, FarPicture},
    };
}

LoaderResult ReadAs(uint32_t first, SettingsFileStream& stream, SettingsRecord& record) {
    if (first == kInlineVersion) {
        return ReadInlineSettings(stream, &record);
    }
    if (first == kChunkedMagic) {
        return ReadChunkedSettings(stream, &record);
    }
    return ReadIndexedSettings(stream, &record, first);
}

// The loader's steps with the file cut between recognising it and reading it. Where the system lets no
// writer in while the stream is open, the file cannot shrink, and the whole file is read.
TEST(ShrinkingSettingsFileTest, ReadersKeepWhatArrivedAndStayInBounds) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    for (const ShrinkCase& c : ShrinkCases()) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const std::u16string path = folder.WriteFile(u"shrinking.ps4", c.file.str());
        ASSERT_GT(c.file.size(), kShrunkSize);

        SettingsFileStream stream = SettingsFileStream::Open(path);
        ASSERT_TRUE(stream.IsOpen());
        const uint32_t first = stream.ReadU32();
        stream.ReadU32();
        stream.Seek(0);
        std::error_code error;
        fs::resize_file(fs::path(path), kShrunkSize, error);
#ifdef _WIN32
        EXPECT_TRUE(error) << "a writer got in while the settings file was open";
#else
        ASSERT_FALSE(error) << error.message();
#endif
        const bool shrunk = !error;

        Record record;
        InitSettingsRecord(&record.value);
        EXPECT_EQ(ReadAs(first, stream, record.value), shrunk ? c.shrunk_result : c.whole_result);
        EXPECT_EQ(stream.failed(), shrunk);
        EXPECT_EQ(c.whole(record.value), !shrunk);
        if (first == kChunkedMagic) {
            // The cut chunk keeps the bytes that were there, and says how many.
            ASSERT_GE(record.value.ExtraCount, 1u);
            const uint32_t stored = static_cast<uint32_t>(c.file.size() - 48 - 8 - 8);
            EXPECT_EQ(record.value.ExtraEntries[0].Size, shrunk ? kShrunkSize - 48 - 8 : stored);
        }
    }
}

// The administrator file in a product folder of the test's own, around a user's document that sets values
// an initial record does not hold.
class AdministratorFileTest : public ::testing::Test {
  protected:
    AdministratorFileTest() {
        SetProductDirOverride(product_.path());
        user_ = documents_.WriteFile(u"user.ps4", std::string(kBom) + R"({"PSName":"User","PSComment":[]})");
    }
    ~AdministratorFileTest() override { SetProductDirOverride(u""); }

    std::u16string AdministratorPath() const { return product_.Join(Administrator::kAdministratorFileName); }
    void WriteAdministrator(const std::string& bytes) const {
        product_.WriteFile(Administrator::kAdministratorFileName, bytes);
    }

    static constexpr const char* kBom = "\xEF\xBB\xBF";
    TestFolder product_;
    TestFolder documents_;
    std::u16string user_;
};

TEST_F(AdministratorFileTest, AFolderInItsPlaceIsNoAdministration) {
    fs::create_directory(fs::path(AdministratorPath()));
    Record record;
    EXPECT_EQ(SettingsFileLoader(user_.c_str(), record.value), kLoaded);
    EXPECT_EQ(FieldText(record.value.PSName), u"User");
}

// A JSON load under an administrator file that cannot be used fails whole: result 1, the record at its
// initial values with the path.
TEST_F(AdministratorFileTest, BrokenFilesFailTheLoad) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const struct {
        const char* name;
        std::string bytes;
        bool applies;
    } cases[] = {
        {"usable", std::string(kBom) + R"({"Administrator":{},"PSComment":[],"General":{"OpenPDF":3}})",
         true},
        {"empty", "", false},
        {"not JSON", std::string(kBom) + "administrator", false},
        {"no Administrator member", std::string(kBom) + R"({"PSComment":[]})", false},
        {"Administrator not an object", std::string(kBom) + R"({"Administrator":true,"PSComment":[]})",
         false},
        {"root an array", std::string(kBom) + R"([{"Administrator":{}}])", false},
        {"number beyond a double", std::string(kBom) + R"({"Administrator":{"PSFile":1e999},"PSComment":[]})",
         false},
        {"nested too deep", std::string(kBom) + R"({"Administrator":{"x":)" + deep + "}}", false},
        {"no byte-order mark", R"(   {"Administrator":{},"PSComment":[]})", false},
        {"unreadable as settings", std::string(kBom) + R"({"Administrator":{}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAdministrator(c.bytes);
        Record record;
        EXPECT_EQ(SettingsFileLoader(user_.c_str(), record.value), c.applies ? kLoaded : kNotLoaded);
        if (c.applies) {
            EXPECT_EQ(FieldText(record.value.PSName), u"");  // the administrator's document, merged last
            EXPECT_EQ(record.value.OpenPDF, 3u);
        } else {
            EXPECT_TRUE(IsInitial(record.value, user_));
        }
    }
}

TEST_F(AdministratorFileTest, AnUnreadableFileFailsTheLoad) {
    WriteAdministrator(std::string(kBom) + R"({"Administrator":{},"PSComment":[]})");
#ifdef _WIN32
    // Held by another handle that lets nobody else in.
    Platform::unique_hfile holder(CreateFileW(reinterpret_cast<const wchar_t*>(AdministratorPath().c_str()),
                                              GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                              nullptr));
    ASSERT_TRUE(holder);
#else
    fs::permissions(fs::path(AdministratorPath()), fs::perms::none);
    if (std::ifstream(fs::path(AdministratorPath())).is_open()) {
        GTEST_SKIP() << "this user reads files without read permission";
    }
#endif
    Record record;
    EXPECT_EQ(SettingsFileLoader(user_.c_str(), record.value), kNotLoaded);
    EXPECT_TRUE(IsInitial(record.value, user_));
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
