#include "tools/settings_tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "picojson.h"
#include "platform/files.h"
#include "platform/text.h"
#include "settings/files/chunked_format.h"
#include "settings/model/print_settings.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/catalog/settings_locations.h"
#include "tests/settings/format_fixtures.h"

namespace Quorvane::Folioprint::Tools {
namespace {

using Platform::kPathSeparator;
using Platform::Utf16ToUtf8;
using Testing::ByteWriter;
using Testing::HeaderWord;
using Testing::JsonDocument;
using Testing::SettingsLocations;
using Testing::TestFolder;

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// The tool's global options leave overrides behind; the locations put them back at the end of each test.
class SettingsToolTest : public ::testing::Test {
  protected:
    ToolRun Tool(std::vector<std::u16string> arguments) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunSettingsTool(arguments, out, err);
        return {code, out.str(), err.str()};
    }

    SettingsLocations locations_;
};

TEST_F(SettingsToolTest, UsageErrorsAndHelp) {
    const std::vector<std::vector<std::u16string>> usage_errors = {
        {},
        {u"frobnicate"},
        {u"--verbose", u"new"},
        {u"--product-dir"},
        {u"--appdata", u"", u"new"},
        {u"show"},
        {u"show", u"a", u"b"},
        {u"new", u"extra"},
    };
    for (const auto& arguments : usage_errors) {
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.code, kExitUsage) << run.err;
        EXPECT_NE(run.err.find("usage: folioprint-settings"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const ToolRun help = Tool({u"--help"});
    EXPECT_EQ(help.code, kExitSuccess);
    for (const char* command :
         {"new", "show FILE", "name FILE", "resolve NAME", "list FOLDER", "convert FILE", "record FILE"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    }
    const ToolRun show_help = Tool({u"show", u"--help"});
    EXPECT_EQ(show_help.code, kExitSuccess);
    EXPECT_NE(show_help.out.find("show FILE"), std::string::npos);
    // The one departure from plain numbers is told where the user looks.
    const ToolRun record_help = Tool({u"record", u"--help"});
    EXPECT_EQ(record_help.code, kExitSuccess);
    EXPECT_NE(record_help.out.find("(NaN, infinite) is written as\nnull"), std::string::npos)
        << record_help.out;
}

TEST_F(SettingsToolTest, NewWritesTheDocumentOfANewSet) {
    const PrintSettings::PrintSettings settings;
    std::ostringstream expected;
    ASSERT_TRUE(settings.Save(expected));
    const ToolRun run = Tool({u"new"});
    EXPECT_EQ(run.code, kExitSuccess);
    EXPECT_EQ(run.out, expected.str());
    EXPECT_EQ(run.err, "");
}

TEST_F(SettingsToolTest, ShowLoadsWhatNewWrote) {
    TestFolder folder;
    const ToolRun created = Tool({u"new"});
    const std::u16string file = folder.WriteFile(u"new.ps4", created.out);
    const ToolRun shown = Tool({u"show", file});
    EXPECT_EQ(shown.code, kExitSuccess) << shown.err;
    // The one value that does not come back: a new set's PictureScale of -1 is read as 0.
    std::string expected = created.out;
    const std::string written = "\"PictureScale\": -1,";
    const size_t at = expected.find(written);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, written.size(), "\"PictureScale\": 0,");
    EXPECT_EQ(shown.out, expected);
}

TEST_F(SettingsToolTest, ShowOfWhatCannotBeLoadedStillWritesTheSet) {
    TestFolder folder;
    const ToolRun fresh = Tool({u"new"});
    const ToolRun run = Tool({u"show", folder.Join(u"missing.ps4")});
    EXPECT_EQ(run.code, kExitFailed);
    EXPECT_EQ(run.out, fresh.out);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
}

TEST_F(SettingsToolTest, ResolveNameAndListOverTheGivenFolders) {
    TestFolder product;
    TestFolder appdata;
    const std::u16string sep(1, kPathSeparator);
    Platform::CreateFolder(product.Join(u"Settings"));
    const std::u16string office = product.WriteFile(u"Settings" + sep + u"Office.ps4", HeaderWord(0x20003));
    const std::vector<std::u16string> where = {u"--product-dir", product.path(), u"--appdata",
                                               appdata.path()};
    auto with = [&](std::vector<std::u16string> command) {
        std::vector<std::u16string> arguments = where;
        arguments.insert(arguments.end(), command.begin(), command.end());
        return Tool(arguments);
    };

    const ToolRun resolved = with({u"resolve", u"Office"});
    EXPECT_EQ(resolved.code, kExitSuccess);
    EXPECT_EQ(resolved.out, Utf16ToUtf8(office) + "\n");
    const ToolRun missing = with({u"resolve", u"Nowhere"});
    EXPECT_EQ(missing.code, kExitFailed);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err, "");

    EXPECT_EQ(with({u"name", office}).out, "Office\n");

    const ToolRun listed = with({u"list", product.Join(u"Settings")});
    EXPECT_EQ(listed.code, kExitSuccess);
    EXPECT_EQ(listed.out, Utf16ToUtf8(office) + "\tOffice\n");
    const ToolRun unreadable = with({u"list", product.Join(u"none")});
    EXPECT_EQ(unreadable.code, kExitFailed);
    EXPECT_EQ(unreadable.out, "");
}

// The JSON value of a tool's output; fails the test when it is not one JSON text.
picojson::value ParseJson(std::string text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    picojson::value value;
    const std::string error = picojson::parse(value, text);
    EXPECT_EQ(error, "") << text;
    return value;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

// One title per format, each set through the format's own item, so the document shows the file was read.
TEST_F(SettingsToolTest, ConvertWritesTheDocumentOfEveryFormat) {
    TestFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        std::string title;
    };
    const Case cases[] = {
        {"indexed 0x20003", Testing::IndexedFile(0x20003).Text(152, u"Indexed title").Build().str(),
         "Indexed title"},
        {"indexed 0x20005", Testing::IndexedFile(0x20005).Text(152, u"Newest indexed").Build().str(),
         "Newest indexed"},
        {"inline", Testing::InlineItems().Text(36, u"Inline title").Build().str(), "Inline title"},
        {"chunked",
         Testing::ChunkedFile(Testing::ChunkedPayloadItems().Text(34, u"Chunked title").Build()).str(),
         "Chunked title"},
        {"JSON", JsonDocument(R"("PSName": "User", "PSComment": [], "Summary": {"Title": "Json title"})"),
         "Json title"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tool({u"convert", folder.WriteFile(u"legacy.bin", c.bytes)});
        EXPECT_EQ(run.code, kExitSuccess) << c.name << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.name;
        EXPECT_NE(run.out.find("\"Title\": \"" + c.title + "\""), std::string::npos) << c.name << run.out;
        // What convert writes is a document the settings object reads back.
        PrintSettings::PrintSettings back;
        std::istringstream document(run.out);
        EXPECT_TRUE(back.Load(document)) << c.name;
        EXPECT_EQ(Utf16ToUtf8(back.impl().Summary.data().Title), c.title) << c.name;
    }
}

TEST_F(SettingsToolTest, FilesThatDoNotLoadExitWithOne) {
    TestFolder folder;
    ByteWriter major_four = Testing::ChunkedHeader(4, 0);
    Testing::AppendChunk(major_four, PrintSettings::kChunkTagData, Testing::ChunkedPayloadItems().Build());
    struct Case {
        const char* name;
        std::u16string path;
        int32_t loader_result;
    };
    const Case cases[] = {
        {"missing", folder.Join(u"missing.ps4"), 1},
        {"folder", folder.path(), 1},
        {"unrecognised", folder.WriteFile(u"text.ps4", "plain text, no settings"), 1},
        {"chunked, major version 4", folder.WriteFile(u"major4.bin", major_four.str()), 3},
    };
    for (const Case& c : cases) {
        const ToolRun converted = Tool({u"convert", c.path});
        EXPECT_EQ(converted.code, kExitFailed) << c.name;
        EXPECT_EQ(converted.err.find('\n'), converted.err.size() - 1)
            << c.name << ": one line: " << converted.err;
        // The document of what the set holds is still written.
        PrintSettings::PrintSettings back;
        std::istringstream document(converted.out);
        EXPECT_TRUE(back.Load(document)) << c.name;

        const ToolRun recorded = Tool({u"record", c.path});
        EXPECT_EQ(recorded.code, kExitFailed) << c.name;
        EXPECT_EQ(recorded.err.find('\n'), recorded.err.size() - 1)
            << c.name << ": one line: " << recorded.err;
        const picojson::value json = ParseJson(recorded.out);
        EXPECT_EQ(json.get("LoaderResult").get<double>(), c.loader_result) << c.name;
        EXPECT_TRUE(json.get("Record").is<picojson::object>()) << c.name;
    }
}

// Every item of the fixture names itself; the fields the reader derives, the packed name block and the
// escaping of texts are what a support engineer reads the record for.
TEST_F(SettingsToolTest, RecordOfAnInlineFile) {
    TestFolder folder;
    // Bytes 0 and 1 zero, one name, its length 5, then "start": the block's first unit is zero.
    const std::u16string block = {0x0000, 0x0501, u's', u't', u'a', u'r', u't'};
    const std::u16string title = u"a\"b\\c\x01\n" + std::u16string(1, char16_t(0xD800)) + u"\u00e9";
    const std::u16string path =
        folder.WriteFile(u"inline.ps2", Testing::InlineItems().Text(96, block).Text(36, title).Build().str());
    const ToolRun run = Tool({u"record", path});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "");

    const picojson::value json = ParseJson(run.out);
    EXPECT_EQ(json.get("LoaderResult").get<double>(), 0);
    const picojson::value& record = json.get("Record");
    const auto number = [&](const char* name) { return record.get(name).get<double>(); };
    const auto text = [&](const char* name) { return record.get(name).get<std::string>(); };
    EXPECT_EQ(number("RecordTag"), 0x20009);
    EXPECT_EQ(number("LegacyOpenPDF"), 6);
    EXPECT_EQ(text("PaperWidthText"), "s4");
    EXPECT_EQ(number("PaperSize"), 11);
    EXPECT_EQ(text("Title"), "a\"b\\c\x01\n\xEF\xBF\xBD\xC3\xA9");
    EXPECT_EQ(text("Creator"), "h40");
    EXPECT_TRUE(record.get("ExtraText").is<picojson::null>());
    EXPECT_EQ(record.get("ColorImageBlock").serialize(),
              R"({"DownSampling":21,"Method":19,"QualityLevel":20,"Target":22,"Threshold":23})");
    EXPECT_EQ(record.get("FontNames").serialize(), R"(["Arial","Courier New"])");
    EXPECT_EQ(record.get("TrimBox").serialize(), "[0,0,0,0]");
    EXPECT_EQ(record.get("ExtraValues").serialize(), "[0,0,0,0,0,0,0,0]");
    EXPECT_TRUE(record.get("ExtraEntries").is<picojson::null>());
    EXPECT_EQ(text("FilePath"), Utf16ToUtf8(path));
    EXPECT_EQ(number("SecurityLevel"), -1);  // signed
    EXPECT_EQ(number("ColorMode"), 0);       // not set by loader or reader: the zero fill shows
    // Derived by the reader.
    EXPECT_EQ(number("OpenPDF"), 1);
    EXPECT_EQ(number("WatermarkStyle"), 2);
    EXPECT_EQ(number("HorizontalPosition"), 1);
    EXPECT_EQ(number("VerticalPosition"), 3);
    EXPECT_EQ(text("PrintStart"), "start");
    EXPECT_EQ(text("NotificationNameBlock"), "0000010573007400610072007400" + std::string(512 - 28, '0'));

    // One member per field, in the record's order, each on a line of its own.
    std::vector<std::string> names;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("    \"")) {
            names.push_back(line.substr(5, line.find('"', 5) - 5));
        }
    }
    EXPECT_EQ(names.size(), record.get<picojson::object>().size());
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "RecordTag");
    EXPECT_EQ(names[3], "Linearize");
    EXPECT_EQ(names.back(), "MonoImageThreshold");
}

// Floats that JSON has no number for are null; the chunk list shows each chunk's bytes.
TEST_F(SettingsToolTest, RecordOfAChunkedFile) {
    TestFolder folder;
    const ByteWriter payload = Testing::ChunkedPayloadItems()
                                   .Raw(106, ByteWriter()
                                                 .F32(std::numeric_limits<float>::quiet_NaN())
                                                 .F32(-std::numeric_limits<float>::infinity())
                                                 .F32(-1.5F)
                                                 .F32(0.1F))
                                   .Build();
    const std::u16string path = folder.WriteFile(u"chunked.ps4", Testing::ChunkedFile(payload, 7).str());
    const ToolRun run = Tool({u"record", path});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_NE(run.out.find("\"TrimBox\": [104, 104.25, 104.5, 104.75],"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"BleedBox\": [null, null, -1.5, 0.1],"), std::string::npos) << run.out;

    const picojson::value json = ParseJson(run.out);
    const picojson::value& record = json.get("Record");
    EXPECT_EQ(record.get("HeaderMajor").get<double>(), 3);
    EXPECT_EQ(record.get("HeaderMinor").get<double>(), 7);
    EXPECT_EQ(record.get("ExtraValues").serialize(), "[11500,11501,11502,11503,11504,11505,11506,11507]");
    EXPECT_EQ(record.get("ExtraCount").get<double>(), 2);
    EXPECT_EQ(record.get("ExtraEntries").serialize(),
              R"([{"Data":")" + Hex(payload.bytes()) + R"(","Size":)" + std::to_string(payload.size()) +
                  R"(,"Tag":861159748},{"Data":null,"Size":0,"Tag":1145980227}])");

    // The settings document cannot hold those floats: convert writes nothing and says so.
    const ToolRun converted = Tool({u"convert", path});
    EXPECT_EQ(converted.code, kExitFailed);
    EXPECT_EQ(converted.out, "");
    EXPECT_NE(converted.err.find("cannot write the document"), std::string::npos) << converted.err;
}

}  // namespace
}  // namespace Quorvane::Folioprint::Tools
