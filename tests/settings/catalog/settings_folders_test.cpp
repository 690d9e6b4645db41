/*
 * Checks how settings files are recognised and found. ProbeSettingsFile classifies a file by its
 * first bytes, ResolveSettingsPath turns a name into the first matching file across the search
 * folders, and GetUserSettingsDir builds or checks the user's folder chain. Most tests give each
 * run its own product and roaming application-data folders through SettingsLocations, write files
 * with HeaderWord or JsonDocument, and compare the resolved path. The non-Windows tests drive the
 * product directory and the user's folder through FOLIOPRINT_PRODUCT_DIR and XDG_CONFIG_HOME, and
 * ScopedEnvironment puts each variable back afterwards.
 */
#include "settings/catalog/settings_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/catalog/product_dir.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/catalog/settings_locations.h"

namespace Quorvane::Folioprint {
namespace {

using Platform::kPathSeparator;
using Testing::HeaderWord;
using Testing::JsonDocument;
using Testing::SettingsLocations;
using Testing::TestFolder;

// Eight bytes, so the explicit length sets the size. The cases build two variants of it: one with
// the last byte changed and one cut to six bytes.
const std::string kChunkedHeader("\xF0ZELKS3\xF1", 8);

TEST(ProbeSettingsFileTest, ClassifiesByFirstBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t code;
    };
    // The cases expect the JSON and chunked codes, the header word itself for 0x20001, 0x20005 and
    // 0x20009, and 0 for everything else, including 0x20000, 0x20006, a byte-order mark too short
    // to make a four-byte word, and an empty file.
    const Case cases[] = {
        {"JSON document", JsonDocument("\"PSName\":\"x\""), kSettingsFileJson},
        {"byte-order mark alone: no whole first word", "\xEF\xBB\xBF", 0},
        {"chunked header", kChunkedHeader + "rest", kSettingsFileChunked},
        {"chunked header, last byte differs", std::string("\xF0ZELKS3\xF2", 8), 0},
        {"chunked header cut short", kChunkedHeader.substr(0, 6), 0},
        {"version 0x20001", HeaderWord(0x20001), 0x20001},
        {"version 0x20005", HeaderWord(0x20005), 0x20005},
        {"version 0x20009", HeaderWord(0x20009), 0x20009},
        {"version 0x20000", HeaderWord(0x20000), 0},
        {"version 0x20006", HeaderWord(0x20006), 0},
        {"plain text", "hello world", 0},
        {"empty file", "", 0},
    };
    TestFolder folder;
    for (const Case& c : cases) {
        // Every case is written over the same file, "probe", and the case's `what` is printed on
        // failure.
        EXPECT_EQ(ProbeSettingsFile(folder.WriteFile(u"probe", c.bytes)), c.code) << c.what;
    }
    // An empty path, a missing file and a folder all probe as 0.
    EXPECT_EQ(ProbeSettingsFile(u""), 0u);
    EXPECT_EQ(ProbeSettingsFile(folder.Join(u"missing")), 0u);
    EXPECT_EQ(ProbeSettingsFile(folder.path()), 0u);
}

// Which of several existing files a name resolves to.
TEST(ResolveSettingsPathTest, ExtensionsOuterFoldersInner) {
    // `folder` is an index for SettingsLocations::folder: 0, 1 and 2 are the product's folders and
    // 3 is the user's.
    struct File {
        int folder;
        std::u16string name;
        std::string bytes;
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        std::optional<size_t> winner;  // index into files
    };
    const std::string binary = HeaderWord(0x20003);
    // Case one: the bare "Office" in folder 3 beats "Office.ps4" in folder 0, so endings are tried
    // in the outer loop and folders in the inner one. Case two: with .ps4 in folders 3, 2 and 1,
    // index 2 (folder 1) wins as the earliest folder. In the 0x20000 case the bare file is
    // rejected by its header, so the .ps4 in folder 2 wins.
    const Case cases[] = {
        {"bare name in the user's folder before .ps4 in Settings",
         {{0, u"Office.ps4", binary}, {3, u"Office", binary}},
         1},
        {"folders in order for one extension",
         {{3, u"Office.ps4", binary}, {2, u"Office.ps4", binary}, {1, u"Office.ps4", binary}},
         2},
        {".ps4 before .printSetting3", {{0, u"Office.printSetting3", binary}, {3, u"Office.ps4", binary}}, 1},
        {".printSetting3 before .printSetting2",
         {{0, u"Office.printSetting2", binary}, {2, u"Office.printSetting3", binary}},
         1},
        {".printSetting2 alone", {{2, u"Office.printSetting2", JsonDocument("")}}, 0},
        {"0x20000 is not a settings file",
         {{0, u"Office", HeaderWord(0x20000)}, {2, u"Office.ps4", binary}},
         1},
        {"only 0x20000", {{0, u"Office", HeaderWord(0x20000)}}, std::nullopt},
        {"nothing but other names", {{0, u"Office2.ps4", binary}, {3, u"office.ps", binary}}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh set of folders for each case, so files from one case never reach the next.
        SettingsLocations locations;
        std::vector<std::u16string> paths;
        for (const File& file : c.files) {
            paths.push_back(locations.WriteFile(file.folder, file.name, file.bytes));
        }
        // With no winner the resolver is expected to answer the empty string.
        const std::u16string expected = c.winner ? paths[*c.winner] : u"";
        EXPECT_EQ(Platform::Utf16ToUtf8(ResolveSettingsPath(u"Office")), Platform::Utf16ToUtf8(expected))
            << c.what;
    }
}

TEST(ResolveSettingsPathTest, SubfolderNamedLikeASettingsFileIsPassedOver) {
    SettingsLocations locations;
    // Folder 0 holds a directory named "Office". By the ending order a bare name in folder 0 would
    // come first, so the .ps4 in folder 1 wins only because the directory is passed over.
    locations.WriteFile(0, u"Office" + std::u16string(1, kPathSeparator) + u"x", HeaderWord(0x20003));
    const std::u16string file = locations.WriteFile(1, u"Office.ps4", HeaderWord(0x20003));
    EXPECT_EQ(ResolveSettingsPath(u"Office"), file);
}

TEST(ResolveSettingsPathTest, UserFolderOnlyWhenItExists) {
    SettingsLocations locations;
    const std::u16string user_base = locations.appdata() + kPathSeparator + u"Quorvane";
    // Nothing has been written, so the user's folder chain does not exist yet, and the check after
    // this one confirms that resolving did not create it.
    EXPECT_EQ(ResolveSettingsPath(u"Office"), u"");
    EXPECT_FALSE(Platform::PathExists(user_base)) << "resolving must create nothing";

    // Pointing roaming application data at a folder that does not exist still gives no result.
    Platform::SetRoamingAppDataFolderOverride(locations.appdata() + kPathSeparator + u"missing");
    EXPECT_EQ(ResolveSettingsPath(u"Office"), u"");
}

TEST(ResolveSettingsPathTest, FullPathStandsAsItIs) {
    SettingsLocations locations;
    TestFolder elsewhere;
    const std::u16string full = elsewhere.WriteFile(u"Mine.ps4", HeaderWord(0x20002));
    EXPECT_EQ(ResolveSettingsPath(full), full);

    // A path that is not a settings file is still tried as a name in the folders, and found nowhere.
    const std::u16string text = elsewhere.WriteFile(u"notes.txt", "text");
    // Plain text probes as 0, so the full path fails as a file and is then looked up as a name.
    EXPECT_EQ(ResolveSettingsPath(text), u"");
}

// The caller's buffer: exactly `capacity` units on the heap, so any write past it is caught.
TEST(ResolveSettingsPathTest, BufferFormNeverWritesPastCapacityAndFailsUnchanged) {
    SettingsLocations locations;
    const std::u16string found = locations.WriteFile(2, u"Office.ps4", HeaderWord(0x20004));

    // The buffer is filled with '#' so that any unit written after the terminator shows up. The
    // name is terminated only when there is room, and the result is read up to the first NUL, or
    // the whole buffer when there is none.
    auto resolve = [](const std::u16string& name, size_t capacity, std::u16string* out) {
        std::vector<char16_t> buffer(capacity, u'#');
        std::copy(name.begin(), name.end(), buffer.begin());
        if (name.size() < capacity) {
            buffer[name.size()] = u'\0';
        }
        const std::vector<char16_t> before = buffer;
        const bool ok = ResolveSettingsPath(buffer.data(), capacity);
        if (!ok) {
            EXPECT_EQ(buffer, before) << "a failed resolve must leave the buffer as it was";
        }
        *out = std::u16string(buffer.data(), std::find(buffer.begin(), buffer.end(), u'\0') - buffer.begin());
        return ok;
    };

    std::u16string result;
    ASSERT_TRUE(resolve(u"Office", 260, &result));
    EXPECT_EQ(result, found);
    // Capacity found.size() + 1 holds the path plus its terminator exactly; one less must fail.
    EXPECT_TRUE(resolve(u"Office", found.size() + 1, &result)) << "the path and its terminator just fit";
    EXPECT_FALSE(resolve(u"Office", found.size(), &result)) << "one unit short";
    // "Office" is six units, so with capacity 6 the input has no terminator inside the buffer.
    EXPECT_FALSE(resolve(u"Office", 6, &result)) << "no room for a terminator after the name";
    EXPECT_FALSE(resolve(u"Nowhere", 260, &result));
    // A null buffer fails without being touched.
    EXPECT_FALSE(ResolveSettingsPath(nullptr, 260));

    // A full path given in the buffer comes back unchanged.
    EXPECT_TRUE(resolve(found, found.size() + 1, &result));
    EXPECT_EQ(result, found);
}

TEST(ResolveSettingsPathTest, OverLongNamesAreNotFound) {
    SettingsLocations locations;
    // A 600-unit name finds nothing.
    EXPECT_EQ(ResolveSettingsPath(std::u16string(600, u'a')), u"");
    // A NUL ends the name, as in the fixed buffer.
    const std::u16string found = locations.WriteFile(0, u"Office", HeaderWord(0x20001));
    // The string is 11 units long with a NUL after "Office", so only "Office" is looked up and the
    // file in folder 0 is found.
    EXPECT_EQ(ResolveSettingsPath(std::u16string(u"Office\0junk", 11)), found);
}

#ifndef _WIN32
// Files this long need the extended path prefix on Windows; the limit itself is the same there.
TEST(ResolveSettingsPathTest, CandidateLongerThanAPathBufferIsNotFound) {
    SettingsLocations locations;
    const std::u16string folder = locations.folder(0);
    // `folder` ends in its separator, so `fits` makes a 259-unit path, which leaves room for a
    // terminator in 260 units, and `too_long` makes a 260-unit path, which does not.
    const std::u16string fits(259 - folder.size(), u'f');
    const std::u16string too_long(260 - folder.size(), u'g');
    const std::u16string found = locations.WriteFile(0, fits, HeaderWord(0x20001));
    locations.WriteFile(0, too_long, HeaderWord(0x20001));
    EXPECT_EQ(ResolveSettingsPath(fits), found);
    EXPECT_EQ(ResolveSettingsPath(too_long), u"");
}
#endif

TEST(GetUserSettingsDirTest, CreatesTheChainLevelByLevel) {
    TestFolder base;
    const std::u16string sep(1, kPathSeparator);
    // The chain ends in a separator.
    const std::u16string expected =
        base.path() + sep + u"Quorvane" + sep + u"Folioprint" + sep + u"7.5" + sep + u"CustomSettings" + sep;
    // Asked not to create, a fresh base gives kMissing and leaves nothing behind.
    const auto missing = GetUserSettingsDir(base.path(), false);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), UserSettingsDirFailure::kMissing);
    EXPECT_FALSE(Platform::PathExists(base.Join(u"Quorvane")));

    // With one level already present, the create call adds only the missing ones.
    Platform::CreateFolder(base.Join(u"Quorvane"));  // a level that exists already is kept
    const auto dir = GetUserSettingsDir(base.path(), true);
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, expected);
    EXPECT_TRUE(Platform::IsDirectory(*dir));

    // Once the chain exists, a call that does not create succeeds with the same path.
    const auto again = GetUserSettingsDir(base.path(), false);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, expected);
}

TEST(GetUserSettingsDirTest, FailsWithoutBaseOrWhenALevelCannotBeMade) {
    // An empty base gives kNoBase.
    const auto no_base = GetUserSettingsDir(u"", true);
    ASSERT_FALSE(no_base);
    EXPECT_EQ(no_base.error(), UserSettingsDirFailure::kNoBase);

    TestFolder base;
    // A file named "Quorvane" stands where the first level should go, so creation fails with
    // kNotCreated.
    base.WriteFile(u"Quorvane", "a file where a folder should be");
    const auto not_created = GetUserSettingsDir(base.path(), true);
    ASSERT_FALSE(not_created);
    EXPECT_EQ(not_created.error(), UserSettingsDirFailure::kNotCreated);

    // The folder path must fit 260 units, and with its separator 259.
    TestFolder other;
    // `tail` is 39 units. long_base is other.path() + 1 + (221 - other.path().size()) = 222 units,
    // so long_base + tail comes to 261, one over 260; the result is kTooLong and nothing is
    // created.
    const std::u16string tail = u"/Quorvane/Folioprint/7.5/CustomSettings";
    const std::u16string long_base =
        other.path() + kPathSeparator + std::u16string(261 - other.path().size() - 1 - tail.size(), u'b');
    const auto too_long = GetUserSettingsDir(long_base, true);
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error(), UserSettingsDirFailure::kTooLong);
    EXPECT_FALSE(Platform::PathExists(long_base));
}

#ifndef _WIN32
// Restores one environment variable at the end of a test.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old value is copied into old_, because the pointer getenv returns can be invalidated
        // by setenv.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        // A null `value` unsets the variable instead of setting it.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    // Only the pointer is kept, so `name` must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProductDirTest, EnvironmentThenOverride) {
    {
        ScopedEnvironment unset("FOLIOPRINT_PRODUCT_DIR", nullptr);
        EXPECT_EQ(GetProductDir(), u"");
        EXPECT_EQ(GetMachineProductDir(), u"");
    }
    // An empty value and relative values ("folio", "./folio/", "../folio") are all rejected, just
    // as an unset variable is.
    for (const char* relative : {"", "folio", "./folio/", "../folio"}) {
        ScopedEnvironment set("FOLIOPRINT_PRODUCT_DIR", relative);
        EXPECT_EQ(GetProductDir(), u"") << relative;
        EXPECT_EQ(GetMachineProductDir(), u"") << relative;
    }
    ScopedEnvironment product("FOLIOPRINT_PRODUCT_DIR", "/opt/folio");
    // A trailing separator is added: "/opt/folio" becomes "/opt/folio/".
    EXPECT_EQ(GetProductDir(), u"/opt/folio/");
    EXPECT_EQ(GetMachineProductDir(), u"/opt/folio/");
    // The override takes precedence for GetProductDir; setting it to empty falls back to the
    // environment.
    SetProductDirOverride(u"/srv/folio/");
    EXPECT_EQ(GetProductDir(), u"/srv/folio/");
    SetProductDirOverride(u"");
    EXPECT_EQ(GetProductDir(), u"/opt/folio/");
}

// Without a usable product directory the product's three folders are not searched at all, so nothing
// relative to the current folder is: only the user's folder is.
TEST(ProductDirTest, WithoutAProductDirectoryOnlyTheUsersFolderIsSearched) {
    TestFolder current;
    TestFolder config;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Platform::ToFilesystemPath(current.path()));
    // Restores the earlier current folder when the test ends, including when an ASSERT returns
    // early.
    struct Restore {
        const std::filesystem::path& path;
        ~Restore() { std::filesystem::current_path(path); }
    } restore{previous};
    ScopedEnvironment config_env("XDG_CONFIG_HOME", Platform::Utf16ToUtf8(config.path()).c_str());
    // Plants a .ps4 in product-style folders relative to the current folder, both at its root and
    // under "folio".
    for (const char* planted :
         {"Settings", "folio/Settings", "folio/Settings/legacy", "folio/CustomSettings"}) {
        std::filesystem::create_directories(Platform::ToFilesystemPath(current.path()) / planted);
        std::ofstream(Platform::ToFilesystemPath(current.path()) / planted / "planted.ps4", std::ios::binary)
            << HeaderWord(0x20003);
    }
    // Unset, empty and relative product directories must all leave those planted files unfound.
    for (const char* product : {static_cast<const char*>(nullptr), "", "folio"}) {
        ScopedEnvironment product_env("FOLIOPRINT_PRODUCT_DIR", product);
        EXPECT_EQ(ResolveSettingsPath(u"planted"), u"") << (product ? product : "(unset)");
    }
    // The user's folder is built from the same base as XDG_CONFIG_HOME, and the file planted there
    // is the one the test expects the resolver to find.
    const auto user_dir = GetUserSettingsDir(config.path(), true);
    ASSERT_TRUE(user_dir);
    const std::u16string& user = *user_dir;
    std::ofstream(Platform::ToFilesystemPath(user + u"planted.ps4"), std::ios::binary) << HeaderWord(0x20003);
    ScopedEnvironment unset("FOLIOPRINT_PRODUCT_DIR", nullptr);
    EXPECT_EQ(ResolveSettingsPath(u"planted"), user + u"planted.ps4");
}

TEST(ProductDirTest, ResolvesThroughTheEnvironment) {
    TestFolder product;
    TestFolder config;
    ScopedEnvironment product_env("FOLIOPRINT_PRODUCT_DIR", Platform::Utf16ToUtf8(product.path()).c_str());
    ScopedEnvironment config_env("XDG_CONFIG_HOME", Platform::Utf16ToUtf8(config.path()).c_str());
    const auto user_dir = GetUserSettingsDir(config.path(), true);
    ASSERT_TRUE(user_dir);
    const std::u16string& user = *user_dir;
    std::ofstream(std::filesystem::path(user + u"Office.ps4"), std::ios::binary) << HeaderWord(0x20003);
    // At first only the user's folder holds the file.
    EXPECT_EQ(ResolveSettingsPath(u"Office"), user + u"Office.ps4");
    Platform::CreateFolder(product.Join(u"Settings"));
    std::ofstream(std::filesystem::path(product.Join(u"Settings/Office.ps4")), std::ios::binary)
        << HeaderWord(0x20003);
    // Both files are .ps4, so folder order decides: the product's Settings folder comes before the
    // user's.
    EXPECT_EQ(ResolveSettingsPath(u"Office"), product.Join(u"Settings/Office.ps4"));
}
#endif

}  // namespace
}  // namespace Quorvane::Folioprint
