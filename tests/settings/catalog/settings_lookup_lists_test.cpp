// What the settings lookup accepts, member by member: the order of the folders, the extensions tried, the
// first words that make a settings file, and the device paths that every lookup entry point refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "settings/catalog/settings_folders.h"
#include "settings/search/settings_display_name.h"
#include "settings/search/settings_search.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/catalog/settings_locations.h"

namespace Quorvane::Folioprint {
namespace {

using Platform::Utf16ToUtf8;
using Testing::HeaderWord;
using Testing::InDeviceNamespace;
using Testing::JsonDocument;
using Testing::SettingsLocations;
using Testing::TestFolder;

const std::u16string kExtensions[] = {u"", u".ps4", u".printSetting3", u".printSetting2"};

// The same name in two adjacent folders: the earlier folder's file is the one found, with every extension.
// Each file alone is found too, so the later one is a file the lookup would take.
TEST(SettingsLookupOrderTest, TheEarlierOfTwoAdjacentFoldersWins) {
    struct Pair {
        int earlier;
        int later;
    };
    for (const Pair pair : {Pair{0, 1}, Pair{1, 2}, Pair{2, 3}}) {
        for (const std::u16string& extension : kExtensions) {
            SCOPED_TRACE("folders " + std::to_string(pair.earlier) + " and " + std::to_string(pair.later) +
                         ", extension \"" + Utf16ToUtf8(extension) + "\"");
            {
                SettingsLocations locations;
                const std::u16string later =
                    locations.WriteFile(pair.later, u"Office" + extension, HeaderWord(0x20003));
                EXPECT_EQ(Utf16ToUtf8(ResolveSettingsPath(u"Office")), Utf16ToUtf8(later));
                const std::u16string earlier =
                    locations.WriteFile(pair.earlier, u"Office" + extension, HeaderWord(0x20003));
                EXPECT_EQ(Utf16ToUtf8(ResolveSettingsPath(u"Office")), Utf16ToUtf8(earlier));
            }
            {
                // Written the other way round: the order of creation plays no part.
                SettingsLocations locations;
                const std::u16string earlier =
                    locations.WriteFile(pair.earlier, u"Office" + extension, HeaderWord(0x20003));
                EXPECT_EQ(Utf16ToUtf8(ResolveSettingsPath(u"Office")), Utf16ToUtf8(earlier));
                locations.WriteFile(pair.later, u"Office" + extension, HeaderWord(0x20003));
                EXPECT_EQ(Utf16ToUtf8(ResolveSettingsPath(u"Office")), Utf16ToUtf8(earlier));
            }
        }
    }
}

// Every extension tried is found in every folder; names with any other ending are not settings names.
TEST(SettingsLookupOrderTest, EveryExtensionInEveryFolderAndNoOther) {
    for (int folder = 0; folder < 4; ++folder) {
        for (const std::u16string& extension : kExtensions) {
            SettingsLocations locations;
            const std::u16string file =
                locations.WriteFile(folder, u"Office" + extension, HeaderWord(0x20002));
            EXPECT_EQ(Utf16ToUtf8(ResolveSettingsPath(u"Office")), Utf16ToUtf8(file))
                << "folder " << folder << ", extension \"" << Utf16ToUtf8(extension) << "\"";
        }
        for (const std::u16string extension : {u".ps", u".ps4a", u".ps3", u".printSetting", u".printSetting1",
                                               u".printSetting4", u".json", u".ps4.bak", u"ps4"}) {
            SettingsLocations locations;
            locations.WriteFile(folder, u"Office" + extension, HeaderWord(0x20002));
            EXPECT_EQ(Utf16ToUtf8(ResolveSettingsPath(u"Office")), "")
                << "folder " << folder << ", extension \"" << Utf16ToUtf8(extension) << "\"";
        }
    }
}

// Every first word the probe takes, and the words beside them, which it does not.
TEST(SettingsLookupOrderTest, EveryFormatCodeAndItsNeighbours) {
    struct Case {
        uint32_t first_word;
        uint32_t code;
    };
    const Case cases[] = {
        {0x1FFFF, 0},        {0x20000, 0},       {0x20001, 0x20001}, {0x20002, 0x20002}, {0x20003, 0x20003},
        {0x20004, 0x20004},  {0x20005, 0x20005}, {0x20006, 0},       {0x20007, 0},       {0x20008, 0},
        {0x20009, 0x20009},  {0x2000A, 0},       {0x30001, 0},       {0x10001, 0},       {0x120001, 0},
        {0x00BFBBEF, 70000},  // the byte-order mark, whatever the fourth byte
        {0x7BBFBBEF, 70000}, {0x00BFBBEE, 0},    {0x00BFBAEF, 0},
    };
    TestFolder folder;
    for (const Case& c : cases) {
        EXPECT_EQ(ProbeSettingsFile(folder.WriteFile(u"probe", HeaderWord(c.first_word))), c.code)
            << std::hex << c.first_word;
    }
}

// Each entry point of the lookup, given a device path to a settings file it would otherwise take, takes
// nothing; given the plain path, it takes the file (so the refusal is the path's form, not the file).
TEST(SettingsLookupDevicePathTest, EveryEntryPointRefusesADevicePath) {
    SettingsLocations locations;
    TestFolder folder;
    const std::u16string file = folder.WriteFile(u"Device.ps4", JsonDocument(R"("PSName": "Read")"));
    struct EntryPoint {
        const char* name;
        bool (*takes)(const std::u16string& path, const std::u16string& folder);
    };
    const EntryPoint entry_points[] = {
        {"ProbeSettingsFile",
         [](const std::u16string& path, const std::u16string&) { return ProbeSettingsFile(path) != 0; }},
        {"ResolveSettingsPath", [](const std::u16string& path,
                                   const std::u16string&) { return !ResolveSettingsPath(path).empty(); }},
        {"ResolveSettingsPath, caller's buffer",
         [](const std::u16string& path, const std::u16string&) {
             std::vector<char16_t> buffer(path.begin(), path.end());
             buffer.resize(260, u'\0');
             return ResolveSettingsPath(buffer.data(), buffer.size());
         }},
        {"ReadSettingsDisplayName",
         [](const std::u16string& path, const std::u16string&) {
             return ReadSettingsDisplayName(path) == u"Read";
         }},
        {"SettingsSearch::First, the folder",
         [](const std::u16string&, const std::u16string& folder) {
             SettingsSearch search;
             const bool found = search.First(folder).has_value();
             return found || search.started();
         }},
    };
    for (const EntryPoint& entry : entry_points) {
        EXPECT_TRUE(entry.takes(file, folder.path())) << entry.name << " with the plain path";
        EXPECT_FALSE(entry.takes(InDeviceNamespace(file), InDeviceNamespace(folder.path())))
            << entry.name << " with " << Utf16ToUtf8(InDeviceNamespace(file));
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint
