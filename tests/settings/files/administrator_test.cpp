// The administrator file: its restrictions and the order in which settings are applied.

#include "settings/files/administrator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "settings/files/settings_file_loader.h"
#include "settings/model/fixed_text.h"
#include "tests/settings/catalog/settings_locations.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::JsonDocument;
using Testing::SettingsLocations;
using Testing::TestFolder;

const std::string kUserDocument =
    JsonDocument(R"("PSName": "User", "PSComment": [[3, "user"]], "General": {"Scale": 250},
                    "Security": {"EditPermission": 3, "PrintPermission": 1})");

void WriteAt(const std::u16string& path, const std::string& bytes) {
    std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << bytes;
}

class AdministratorTest : public ::testing::Test {
  protected:
    std::u16string AdministratorFile() const {
        return locations_.product() + Platform::kPathSeparator + Administrator::kAdministratorFileName;
    }
    void WriteAdministrator(const std::string& bytes) const { WriteAt(AdministratorFile(), bytes); }
    std::u16string UserFile() const { return folder_.WriteFile(u"user.ps4", kUserDocument); }

    SettingsLocations locations_;
    TestFolder folder_;
};

TEST_F(AdministratorTest, PathComesFromTheProductFolder) {
    EXPECT_EQ(Administrator::GetAdministratorFilePath(), AdministratorFile());
}

TEST_F(AdministratorTest, NoAdministratorFileOrAFolderOfThatName) {
    PrintSettingsAdmin plain;
    EXPECT_TRUE(plain.LoadFromFile(UserFile()));
    EXPECT_EQ(plain.impl().General.data().Scale, 250u);

    ASSERT_TRUE(Platform::CreateFolder(AdministratorFile()));
    PrintSettingsAdmin with_folder;
    EXPECT_TRUE(with_folder.LoadFromFile(UserFile()));
    EXPECT_FALSE(with_folder.restriction().NoSettingTabs);
    EXPECT_EQ(with_folder.impl().PSName, u"User");
}

TEST_F(AdministratorTest, RestrictionsAndSettingsMergedLast) {
    WriteAdministrator(JsonDocument(R"("Administrator": {"NoSettingTabs": true}, "PSComment": [],
                                       "Security": {"EditPermission": 0})"));
    PrintSettingsAdmin settings;
    ASSERT_TRUE(settings.LoadFromFile(UserFile()));
    const Administrator::Restriction& restriction = settings.restriction();
    EXPECT_TRUE(restriction.NoSettingTabs);
    EXPECT_EQ(restriction.PSFile + restriction.PDFFileName + restriction.OutputFolder, u"");
    // The administrator's members replace the user's; everything else stays as the user set it.
    EXPECT_EQ(settings.impl().Security.data().EditPermission, 0u);
    EXPECT_EQ(settings.impl().Security.data().PrintPermission, 1u);
    EXPECT_EQ(settings.impl().General.data().Scale, 250u);
    EXPECT_EQ(settings.impl().PSName, u"");  // the administrator document has none
    EXPECT_EQ(settings.impl().PSComment.at(3), u"user");
}

TEST_F(AdministratorTest, RestrictionMembersOfTheWrongKindTakeTheirDefaults) {
    WriteAdministrator(JsonDocument(R"("Administrator": {"NoSettingTabs": 1, "PSFile": 5,
                                       "PDFFileName": "out.pdf", "OutputFolder": ["x"]}, "PSComment": [])"));
    PrintSettingsAdmin settings;
    ASSERT_TRUE(settings.LoadRestrictions(u""));
    EXPECT_FALSE(settings.restriction().NoSettingTabs);
    EXPECT_EQ(settings.restriction().PSFile, u"");
    EXPECT_EQ(settings.restriction().PDFFileName, u"out.pdf");
    EXPECT_EQ(settings.restriction().OutputFolder, u"");
}

TEST_F(AdministratorTest, SettingsFileNamedByTheAdministratorIsLoadedFirst) {
    locations_.WriteFile(0, u"Office.ps4", JsonDocument(R"("PSComment": [[7, "office"]])"));
    WriteAdministrator(JsonDocument(R"("Administrator": {"PSFile": "Office"}, "PSComment": [])"));
    PrintSettingsAdmin settings;
    ASSERT_TRUE(settings.LoadFromFile(UserFile()));
    EXPECT_EQ(settings.restriction().PSFile, u"Office");
    EXPECT_EQ(settings.impl().PSComment.at(7), u"office");

    WriteAdministrator(JsonDocument(R"("Administrator": {"PSFile": "Missing"}, "PSComment": [])"));
    PrintSettingsAdmin missing;
    EXPECT_TRUE(missing.LoadFromFile(UserFile()));
    EXPECT_EQ(missing.impl().PSComment.count(7), 0u);
}

// The administrator's settings file comes first, so a value set both there and in the user's document is the
// user's, through the settings object and through the loader alike.
TEST_F(AdministratorTest, UsersDocumentOverridesTheAdministratorsSettingsFile) {
    locations_.WriteFile(
        0, u"Office.ps4",
        JsonDocument(R"("PSName": "Office", "PSComment": [[7, "office"]], "General": {"Scale": 111},
                                         "Security": {"EditPermission": 2, "PrintPermission": 2})"));
    WriteAdministrator(JsonDocument(R"("Administrator": {"PSFile": "Office"}, "PSComment": [])"));
    PrintSettingsAdmin settings;
    ASSERT_TRUE(settings.LoadFromFile(UserFile()));
    EXPECT_EQ(settings.impl().General.data().Scale, 250u);
    EXPECT_EQ(settings.impl().Security.data().EditPermission, 3u);
    EXPECT_EQ(settings.impl().Security.data().PrintPermission, 1u);

    SettingsRecord record{};
    EXPECT_EQ(SettingsFileLoader(UserFile().c_str(), record), kLoaded);
    EXPECT_EQ(record.Scale, 250u);
    EXPECT_EQ(record.EditPermission, 3u);
    EXPECT_EQ(record.PrintPermission, 1u);
    ReleaseSettingsRecord(&record);
}

// A path no file can have is not opened: no exception, just a failed load.
TEST_F(AdministratorTest, UnusablePathsFailTheLoad) {
    const std::u16string lone_surrogate = folder_.Join(u"user") + char16_t(0xD800) + u".ps4";
    const std::u16string cut_short = UserFile() + std::u16string(1, u'\0') + u"x";
    for (const std::u16string& path : {lone_surrogate, cut_short}) {
        PrintSettingsAdmin settings;
        EXPECT_FALSE(settings.LoadFromFile(path));
    }
}

// Whatever is wrong with the administrator file, the load fails and the program goes on.
TEST_F(AdministratorTest, BrokenAdministratorFilesFailTheLoad) {
    const std::string cases[] = {
        JsonDocument(R"("PSComment": [])"),                       // no "Administrator"
        JsonDocument(R"("Administrator": [], "PSComment": [])"),  // not an object
        "\xEF\xBB\xBF[1, 2]",                                     // root not an object
        "\xEF\xBB\xBF",                                           // nothing after the mark
        JsonDocument(R"("Administrator": {"NoSettingTabs": 1e999}, "PSComment": [])"),  // beyond double
        JsonDocument(R"("Administrator": {}, "PSComment": [], "General": 5)"),          // unreadable settings
        R"({"Administrator": {}, "PSComment": []})",  // no byte-order mark: not a settings document
    };
    for (const std::string& bytes : cases) {
        WriteAdministrator(bytes);
        PrintSettingsAdmin settings;
        EXPECT_FALSE(settings.LoadFromFile(UserFile())) << bytes;

        SettingsRecord record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        EXPECT_EQ(SettingsFileLoader(UserFile().c_str(), record), kNotLoaded) << bytes;
        EXPECT_EQ(FieldText(record.PSName), u"") << bytes;
        ReleaseSettingsRecord(&record);
    }
    // Removing the file restores plain loading at the next load.
    std::filesystem::remove(std::filesystem::path(AdministratorFile()));
    PrintSettingsAdmin plain;
    EXPECT_TRUE(plain.LoadFromFile(UserFile()));
}

// The administrator file is read on every JSON settings load, in the driver's process: no nesting may run
// it out of stack (Windows gives a thread 1 MB, which a few thousand levels of objects used to fill).
TEST_F(AdministratorTest, DeepNestingIsRefusedWithoutRunningOutOfStack) {
    const std::string start = "\xEF\xBB\xBF{\"Administrator\": {\"NoSettingTabs\": true}, \"Deep\": ";
    for (const std::string level : {"{\"a\": ", "["}) {
        std::string deep = start;
        deep.reserve(start.size() + level.size() * 250000);
        for (int i = 0; i < 250000; ++i) {
            deep += level;
        }
        WriteAdministrator(deep);
        PrintSettingsAdmin settings;
        EXPECT_FALSE(settings.LoadRestrictions(u"")) << level;
        EXPECT_FALSE(settings.LoadFromFile(UserFile())) << level;
    }
}

// A syntax error is not fatal to the restrictions: what was read before it is used (the settings read of
// the same file then fails the load).
TEST_F(AdministratorTest, RestrictionsBeforeASyntaxErrorAreRead) {
    WriteAdministrator(
        "\xEF\xBB\xBF{\"Administrator\": {\"NoSettingTabs\": true, \"PSFile\": \"Office\"}, \"x\": [1,");
    PrintSettingsAdmin settings;
    ASSERT_TRUE(settings.LoadRestrictions(u""));
    EXPECT_TRUE(settings.restriction().NoSettingTabs);
    EXPECT_EQ(settings.restriction().PSFile, u"Office");
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
