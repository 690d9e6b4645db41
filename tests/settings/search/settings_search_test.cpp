/*
 * Checks how SettingsSearch walks a single folder, which entries it gives back as settings files,
 * and how ReadSettingsDisplayName and FileNameWithoutExtension name them. A walk is First(folder)
 * followed by Next() until either gives an empty result; Close or a second First ends a walk
 * early. started() is true after an empty folder and false after a missing one. Each entry carries
 * a path and a display name: the file's PSName when one can be read, otherwise the file name
 * without its last extension. Each test keeps a SettingsLocations alive so that name resolution
 * stays away from the machine's own folders.
 */
#include "settings/search/settings_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/files/print_settings.h"
#include "settings/search/settings_display_name.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/catalog/settings_locations.h"

namespace Quorvane::Folioprint {
namespace {

using Platform::kPathSeparator;
using Platform::Utf16ToUtf8;
using ::testing::ElementsAre;
using Testing::HeaderWord;
using Testing::JsonDocument;
using ::testing::Pair;
using Testing::SettingsLocations;
using Testing::TestFolder;

// path -> display name of every settings file the search gives, sorted (the system's order is its own).
std::vector<std::pair<std::string, std::string>> ListAll(SettingsSearch& search,
                                                         const std::u16string& folder) {
    // Sorting makes the result independent of the order in which the system lists the folder;
    // "Office.old.ps4" sorts before "a.ps4" because upper case comes first in byte order.
    std::vector<std::pair<std::string, std::string>> found;
    // The loop ends at the first empty entry, whether First found nothing or Next reached the end.
    for (auto entry = search.First(folder); entry; entry = search.Next()) {
        found.emplace_back(Utf16ToUtf8(entry->path), Utf16ToUtf8(entry->display_name));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Serialises a default PrintSettings with only PSName set, giving the bytes of a real settings
// file whose display name should be that PSName.
std::string Saved(const std::u16string& name) {
    PrintSettings::PrintSettings settings;
    settings.impl().PSName = name;
    std::ostringstream out;
    settings.Save(out);
    return out.str();
}

TEST(SettingsSearchTest, MixedFolderGivesOnlySettingsFiles) {
    SettingsLocations locations;  // keeps name resolution away from the machine's folders
    TestFolder folder;
    // a.ps4 holds only a header word and b.json only a JSON document, yet both are listed; a.ps4
    // has no PSName and falls back to "a", while b.json gives "Bee".
    const std::string a = Utf16ToUtf8(folder.WriteFile(u"a.ps4", HeaderWord(0x20003)));
    const std::string b = Utf16ToUtf8(folder.WriteFile(u"b.json", JsonDocument("\"PSName\":\"Bee\"")));
    // Saved with an empty PSName, so the name falls back to the file name with only its last
    // extension removed: "Office.old".
    const std::string office = Utf16ToUtf8(folder.WriteFile(u"Office.old.ps4", Saved(u"")));
    // Left out of the expected list: a text file, a .ps4 whose header word differs from a.ps4's,
    // and a folder whose name ends in .ps4.
    folder.WriteFile(u"c.txt", "plain text");
    folder.WriteFile(u"d.ps4", HeaderWord(0x20000));
    Platform::CreateFolder(folder.Join(u"sub.ps4"));

    SettingsSearch search;
    const auto expected = ElementsAre(Pair(office, "Office.old"), Pair(a, "a"), Pair(b, "Bee"));
    EXPECT_THAT(ListAll(search, folder.path()), expected);
    // A trailing separator on the folder must give the same paths, with no doubled separator.
    EXPECT_THAT(ListAll(search, folder.path() + kPathSeparator), expected);
}

TEST(SettingsSearchTest, TracesPatternThenEveryCandidate) {
    SettingsLocations locations;
    TestFolder folder;
    folder.WriteFile(u"a.ps4", HeaderWord(0x20003));
    folder.WriteFile(u"c.txt", "plain text");
    std::vector<std::u16string> lines;
    // The callback receives every line the search traces.
    SettingsSearch search([&](std::u16string_view line) { lines.emplace_back(line); });

    const std::u16string base = folder.path() + kPathSeparator;
    for (auto entry = search.First(folder.path()); entry; entry = search.Next()) {
    }
    ASSERT_FALSE(lines.empty());
    // The first traced line is the pattern the search opens, the folder, a separator and "*.*";
    // each listed name follows, c.txt included although it is not given back.
    EXPECT_EQ(lines.front(), base + u"*.*");
    EXPECT_THAT(lines, ::testing::Contains(base + u"a.ps4"));
    EXPECT_THAT(lines, ::testing::Contains(base + u"c.txt"));
}

TEST(SettingsSearchTest, EmptyMissingAndClosedSearches) {
    SettingsLocations locations;
    TestFolder folder;
    SettingsSearch search;
    // An empty folder: First gives nothing, yet the search counts as started and Next keeps giving
    // nothing.
    EXPECT_FALSE(search.First(folder.path()));
    EXPECT_TRUE(search.started());
    EXPECT_FALSE(search.Next());

    // A missing folder leaves the search not started.
    EXPECT_FALSE(search.First(folder.Join(u"missing")));
    EXPECT_FALSE(search.started());
    EXPECT_FALSE(search.Next());

    folder.WriteFile(u"one.ps4", HeaderWord(0x20001));
    folder.WriteFile(u"two.ps4", HeaderWord(0x20001));
    ASSERT_TRUE(search.First(folder.path()));
    search.Close();
    EXPECT_FALSE(search.Next()) << "a closed search gives nothing";
    // A new First replaces a search that was left open.
    ASSERT_TRUE(search.First(folder.path()));
    // The second First restarts the walk, so the two files give one entry from First and one from
    // Next before the end.
    ASSERT_TRUE(search.First(folder.path()));
    EXPECT_TRUE(search.Next());
    EXPECT_FALSE(search.Next());
}

TEST(SettingsSearchTest, OverLongFolderOrCandidateIsPassedOver) {
    SettingsLocations locations;
    SettingsSearch search;
    // A 300-unit folder name gives nothing at all.
    EXPECT_FALSE(search.First(std::u16string(300, u'x')));
    EXPECT_FALSE(search.Next());
#ifndef _WIN32  // names this long need the extended path prefix on Windows
    TestFolder folder;
    // room is the longest name whose full path, folder plus separator plus name, is 259 units: a
    // 40-unit folder gives 218, so the 'k' name fits and the 'l' name reaches 260 and is passed
    // over.
    const size_t room = 259 - folder.path().size() - 1;
    folder.WriteFile(std::u16string(room, u'k'), HeaderWord(0x20001));
    folder.WriteFile(std::u16string(room + 1, u'l'), HeaderWord(0x20001));
    const auto found = ListAll(search, folder.path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].second, std::string(room, 'k'));
#endif
}

TEST(SettingsDisplayNameTest, PSNameElseFileName) {
    SettingsLocations locations;
    TestFolder folder;
    struct Case {
        std::u16string file;
        std::string bytes;
        std::u16string name;
    };
    // broken.ps4 still gives its PSName although the rest of its document fails to load;
    // garbled.ps4 has none and falls back to its file name; 511 units of PSName are kept, 512 fall
    // back.
    const Case cases[] = {
        {u"full.ps4", Saved(u"Printing \u00e9t\u00e9"), u"Printing \u00e9t\u00e9"},
        {u"nameless.ps4", Saved(u""), u"nameless"},
        {u"broken.ps4", JsonDocument("\"PSName\":\"Office\""), u"Office"},  // fails later, keeps the name
        {u"garbled.ps4", JsonDocument("nonsense"), u"garbled"},
        {u"old.v3.printSetting3", HeaderWord(0x20003), u"old.v3"},
        {u"long.ps4", Saved(std::u16string(512, u'n')), u"long"},  // a name that does not fit its buffer
        {u"longest.ps4", Saved(std::u16string(511, u'n')), std::u16string(511, u'n')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(ReadSettingsDisplayName(folder.WriteFile(c.file, c.bytes))),
                  Utf16ToUtf8(c.name))
            << Utf16ToUtf8(c.file);
    }
    // A file that does not exist still gets a name from its path.
    EXPECT_EQ(ReadSettingsDisplayName(folder.Join(u"missing.ps4")), u"missing");
}

TEST(SettingsDisplayNameTest, FileNameWithoutExtension) {
    const std::u16string sep(1, kPathSeparator);
    // Only the last component counts: a name that is all extension, like ".hidden", gives an empty
    // name, and so does a path that ends in a separator.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Office.old.ps4", u"Office.old"},
        {sep + u"x.y" + sep + u"plain", u"plain"},  // a dot in the folder is not an extension
        {u"dir" + sep + u".hidden", u""},
        {u"dir" + sep, u""},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(FileNameWithoutExtension(path), name) << Utf16ToUtf8(path);
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint
