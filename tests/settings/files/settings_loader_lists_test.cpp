// What the loader and the administrator file accept, member by member: every version word the loader reads
// and the words beside them, every restriction member, and the device paths every loading entry point
// refuses.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "platform/text.h"
#include "settings/files/administrator.h"
#include "settings/files/print_settings.h"
#include "settings/files/settings_file_loader.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/fixed_text.h"
#include "tests/settings/byte_writer.h"
#include "tests/settings/catalog/settings_locations.h"
#include "tests/settings/format_fixtures.h"
#include "tests/settings/record_helpers.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Platform::Utf16ToUtf8;
using Testing::InDeviceNamespace;
using Testing::JsonDocument;
using Testing::SettingsLocations;
using Testing::TestFolder;

using Record = Testing::LoadedRecord;

// Every version of the indexed format is read (0x20000 too, which the folder probe passes over); the words
// beside the range and between it and the inline format's version are not settings files.
TEST(SettingsLoaderListsTest, EveryIndexedVersionAndItsNeighbours) {
    SettingsLocations locations;
    TestFolder folder;
    for (uint32_t version = 0x20000; version <= 0x20005; ++version) {
        const std::u16string path = folder.WriteFile(u"v.bin", Testing::IndexedFile(version).Build().str());
        Record record;
        EXPECT_NE(SettingsFileLoader(path.c_str(), record.record), kNotLoaded) << std::hex << version;
        EXPECT_EQ(FieldText(record.record.FilePath), path) << std::hex << version;
    }
    for (const uint32_t version : {0x1FFFFu, 0x20006u, 0x20007u, 0x20008u, 0x2000Au, 0x30001u, 0x10001u}) {
        const std::u16string path =
            folder.WriteFile(u"v.bin", Testing::ByteWriter().U32(version).Zeros(4096).str());
        Record record;
        EXPECT_EQ(SettingsFileLoader(path.c_str(), record.record), kNotLoaded) << std::hex << version;
        EXPECT_EQ(FieldText(record.record.FilePath), u"") << std::hex << version;
    }
}

// Each member of the administrator's restrictions lands in its own field; a member named otherwise (the
// letter case included) is no restriction.
TEST(SettingsLoaderListsTest, EveryRestrictionMemberAndNoOther) {
    struct TextMember {
        const char* name;
        std::u16string Administrator::Restriction::*field;
    };
    const TextMember members[] = {
        {Administrator::kPSFileMember, &Administrator::Restriction::PSFile},
        {Administrator::kPDFFileNameMember, &Administrator::Restriction::PDFFileName},
        {Administrator::kOutputFolderMember, &Administrator::Restriction::OutputFolder},
    };
    // The table covers the list the code and the checker read.
    ASSERT_EQ(std::size(members), std::size(Administrator::kRestrictionTextMembers));
    for (size_t i = 0; i < std::size(members); ++i) {
        EXPECT_STREQ(members[i].name, Administrator::kRestrictionTextMembers[i]);
    }

    TestFolder folder;
    const auto restrictions = [&](const std::string& members_text) {
        const std::u16string path =
            folder.WriteFile(u"administrator.ps4a",
                             JsonDocument("\"Administrator\": {" + members_text + "}, \"PSComment\": []"));
        PrintSettingsAdmin settings;
        EXPECT_TRUE(settings.LoadRestrictions(path)) << members_text;
        return settings.restriction();
    };
    for (const TextMember& member : members) {
        const Administrator::Restriction read =
            restrictions("\"" + std::string(member.name) + "\": \"value of " + member.name + "\"");
        for (const TextMember& other : members) {
            EXPECT_EQ(Utf16ToUtf8(read.*other.field),
                      &other == &member ? "value of " + std::string(member.name) : "")
                << member.name << " read into " << other.name;
        }
        EXPECT_FALSE(read.NoSettingTabs) << member.name;
    }
    const Administrator::Restriction tabs =
        restrictions("\"" + std::string(Administrator::kNoSettingTabsMember) + "\": true");
    EXPECT_TRUE(tabs.NoSettingTabs);
    EXPECT_EQ(Utf16ToUtf8(tabs.PSFile + tabs.PDFFileName + tabs.OutputFolder), "");

    const Administrator::Restriction none = restrictions(
        R"("psfile": "a", "PSFiles": "b", "pdffilename": "c", "Outputfolder": "d", "NoSettingTab": true,
           "nosettingtabs": true)");
    EXPECT_EQ(Utf16ToUtf8(none.PSFile + none.PDFFileName + none.OutputFolder), "");
    EXPECT_FALSE(none.NoSettingTabs);
}

// Each entry point that loads a caller's file, given a device path to a settings file it would otherwise
// read, reads nothing; given the plain path, it reads the file (so the refusal is the path's form).
TEST(SettingsLoaderListsTest, EveryLoadingEntryPointRefusesADevicePath) {
    SettingsLocations locations;  // no administrator file
    TestFolder folder;
    const std::u16string file = folder.WriteFile(
        u"Device.ps4",
        JsonDocument(R"("PSName": "Read", "PSComment": [], "Administrator": {"PDFFileName": "read.pdf"})"));
    struct EntryPoint {
        const char* name;
        bool (*reads)(const std::u16string& path);
    };
    const EntryPoint entry_points[] = {
        {"SettingsFileLoader",
         [](const std::u16string& path) {
             Record record;
             return SettingsFileLoader(path.c_str(), record.record) == kLoaded;
         }},
        {"SettingsFileStream::Open",
         [](const std::u16string& path) { return SettingsFileStream::Open(path).IsOpen(); }},
        {"PrintSettings::LoadFromFile",
         [](const std::u16string& path) {
             PrintSettings settings;
             return settings.LoadFromFile(path) && settings.PSName() == u"Read";
         }},
        {"PrintSettings_impl::LoadFile",
         [](const std::u16string& path) {
             PrintSettings settings;
             return settings.impl().LoadFile(path, false) == kResultOk;
         }},
        {"PrintSettings_impl::LoadRecordFile",
         [](const std::u16string& path) {
             PrintSettings settings;
             return settings.impl().LoadRecordFile(path) == kResultOk;
         }},
        {"PrintSettings_impl::ProbeFileType",
         [](const std::u16string& path) {
             PrintSettings settings;
             return settings.impl().ProbeFileType(path) == kFormatJson;
         }},
        {"PrintSettingsAdmin::LoadFromFile",
         [](const std::u16string& path) {
             PrintSettingsAdmin settings;
             return settings.LoadFromFile(path) && settings.PSName() == u"Read";
         }},
        {"PrintSettingsAdmin::LoadRestrictions",
         [](const std::u16string& path) {
             PrintSettingsAdmin settings;
             return settings.LoadRestrictions(path) && settings.restriction().PDFFileName == u"read.pdf";
         }},
    };
    for (const EntryPoint& entry : entry_points) {
        EXPECT_TRUE(entry.reads(file)) << entry.name << " with the plain path";
        EXPECT_FALSE(entry.reads(InDeviceNamespace(file)))
            << entry.name << " with " << Utf16ToUtf8(InDeviceNamespace(file));
    }
}

#ifdef _WIN32
// A bare profile name is looked up in the system's colour folder as it stands and with each profile
// extension; a file with any other extension is not a profile of that name.
TEST(SettingsLoaderListsTest, EveryProfileExtensionInTheColourFolder) {
    const auto colour_folder = GetColorDirectory();
    ASSERT_TRUE(colour_folder);
    const std::u16string& folder = *colour_folder;
    ::CreateDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()), nullptr);
    struct Case {
        const char16_t* extension;
        bool found;
    };
    for (const Case c : {Case{u"", true}, Case{u".icc", true}, Case{u".icm", true}, Case{u".icx", false},
                         Case{u".ic", false}, Case{u".icc.bak", false}}) {
        const std::u16string file = folder + u"folio-lists-profile" + c.extension;
        HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(file.c_str()), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ::CloseHandle(h);
        const auto out = ResolveColorProfile(u"folio-lists-profile");
        ASSERT_TRUE(out);
        EXPECT_EQ(Utf16ToUtf8(*out), c.found ? Utf16ToUtf8(file) : "") << Utf16ToUtf8(c.extension);
        ::DeleteFileW(reinterpret_cast<const wchar_t*>(file.c_str()));
    }
}
#endif

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
