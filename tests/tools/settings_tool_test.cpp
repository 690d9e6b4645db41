/*
 * Tests the settings command-line tool by running RunSettingsTool in process with UTF-16 arguments
 * and comparing the exact text it writes to standard output and standard error, and its exit code.
 * Each test builds its inputs in temporary folders: JSON documents, indexed, inline and chunked
 * binary files, and administrator files. Most tests also check that what the tool writes reads
 * back into PrintSettings. Two helpers change process-wide state for the length of a call:
 * InFolder switches the current folder, and UnreadableFile installs an open fault hook that its
 * destructor removes.
 */
#include "tools/settings_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "base/hex_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "settings/files/chunked_format.h"
#include "settings/files/indexed_format.h"
#include "settings/files/print_settings.h"
#include "settings/json/json_library.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/catalog/settings_locations.h"
#include "tests/settings/filled_settings.h"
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

// One run of the tool: its exit code and what it wrote to each stream, kept as UTF-8 byte strings
// so tests can compare them exactly.
struct ToolRun {
    ExitCode code;
    std::string out;
    std::string err;
};

// The tool's global options leave overrides behind; the locations put them back at the end of each test.
class SettingsToolTest : public ::testing::Test {
  protected:
    // The argument list holds no program name: the first element is a global option or the
    // command. An empty list is itself a usage error. Each call gets fresh streams, so nothing
    // written by an earlier run leaks into this one.
    ToolRun Tool(std::vector<std::u16string> arguments) {
        std::ostringstream out;
        std::ostringstream err;
        const ExitCode code = RunSettingsTool(arguments, out, err);
        return {code, out.str(), err.str()};
    }

    // Built before each test and destroyed after it. It also gives tests a settings folder to
    // write into by index, as OperandsInTheCurrentFolder does with folder 0.
    SettingsLocations locations_;
};

TEST_F(SettingsToolTest, UsageErrorsAndHelp) {
    // In order: no arguments, an unknown command, an unknown global option, an option without its
    // value, an empty --appdata value, show without FILE, show with two operands, and new with an
    // operand it does not take.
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
    // Every usage error must print the usage text on standard error and leave standard output
    // empty, so a script piping the output never sees partial text.
    for (const auto& arguments : usage_errors) {
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.code, ExitCode::kUsage) << run.err;
        EXPECT_NE(run.err.find("usage: folioprint-settings"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const ToolRun help = Tool({u"--help"});
    EXPECT_EQ(help.code, ExitCode::kSuccess);
    // The top-level help must carry each command's synopsis as the user types it, operands
    // included.
    for (const char* command :
         {"new", "show FILE", "name FILE", "resolve NAME", "list FOLDER", "convert FILE", "record FILE"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    }
    const ToolRun show_help = Tool({u"show", u"--help"});
    EXPECT_EQ(show_help.code, ExitCode::kSuccess);
    EXPECT_NE(show_help.out.find("show FILE"), std::string::npos);
    // The one departure from plain numbers is told where the user looks.
    const ToolRun record_help = Tool({u"record", u"--help"});
    EXPECT_EQ(record_help.code, ExitCode::kSuccess);
    EXPECT_NE(record_help.out.find("(NaN, infinite) is written as\nnull"), std::string::npos)
        << record_help.out;
}

// The expected text is whatever a default-constructed set saves, so this test follows any change
// to the defaults or the writer without being edited.
TEST_F(SettingsToolTest, NewWritesTheDocumentOfANewSet) {
    const PrintSettings::PrintSettings settings;
    std::ostringstream expected;
    ASSERT_TRUE(settings.Save(expected));
    const ToolRun run = Tool({u"new"});
    EXPECT_EQ(run.code, ExitCode::kSuccess);
    EXPECT_EQ(run.out, expected.str());
    EXPECT_EQ(run.err, "");
}

// Round trip: the document from new is written to a file and shown again, and the two texts must
// differ in exactly one member.
TEST_F(SettingsToolTest, ShowLoadsWhatNewWrote) {
    TestFolder folder;
    const ToolRun created = Tool({u"new"});
    const std::u16string file = folder.WriteFile(u"new.ps4", created.out);
    const ToolRun shown = Tool({u"show", file});
    EXPECT_EQ(shown.code, ExitCode::kSuccess) << shown.err;
    // The one value that does not come back: a new set's PictureScale of -1 is read as 0.
    std::string expected = created.out;
    // The search includes the quotes, the space and the trailing comma, so it only matches the
    // member line as the writer formats it. If the format changes, the ASSERT stops the test
    // instead of comparing against an unchanged document.
    const std::string written = "\"PictureScale\": -1,";
    const size_t at = expected.find(written);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, written.size(), "\"PictureScale\": 0,");
    EXPECT_EQ(shown.out, expected);
    // The driver takes -1 and 0 alike, so a new document checks clean: the change is a note.
    const ToolRun checked = Tool({u"check", file});
    EXPECT_EQ(checked.code, ExitCode::kSuccess) << checked.out;
    EXPECT_NE(
        checked.out.find(": note: Watermark.PictureScale: -1 is read as 0 (the range is 0 to 6400): the "
                         "driver takes either value the same way\n"),
        std::string::npos)
        << checked.out;
}

// A settings file that loads only in part still gives the document of what was read.
TEST_F(SettingsToolTest, ShowOfWhatLoadsInPartStillWritesTheSet) {
    TestFolder folder;
    // PSComment must be an array (compare the later cases), so a number makes the load fail
    // partway while PSName has already been read.
    const ToolRun run =
        Tool({u"show", folder.WriteFile(u"part.ps4", JsonDocument(R"("PSName": "Part", "PSComment": 1)"))});
    EXPECT_EQ(run.code, ExitCode::kFailed);
    EXPECT_NE(run.out.find("\"PSName\": \"Part\""), std::string::npos) << run.out;
    PrintSettings::PrintSettings back;
    std::istringstream document(run.out);
    EXPECT_TRUE(back.Load(document));
    // The first line feed must be the last character, so the error is exactly one line ending in a
    // newline.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
}

TEST_F(SettingsToolTest, ResolveNameAndListOverTheGivenFolders) {
    TestFolder product;
    TestFolder appdata;
    const std::u16string sep(1, kPathSeparator);
    Platform::CreateFolder(product.Join(u"Settings"));
    // The file holds only a header word. That is enough for resolve and list to find it, and for
    // name to answer Office, the same as the file's stem.
    const std::u16string office = product.WriteFile(u"Settings" + sep + u"Office.ps4", HeaderWord(0x20003));
    const std::vector<std::u16string> where = {u"--product-dir", product.path(), u"--appdata",
                                               appdata.path()};
    // Global options go before the command, so the folders are prepended to each command's
    // arguments.
    auto with = [&](std::vector<std::u16string> command) {
        std::vector<std::u16string> arguments = where;
        arguments.insert(arguments.end(), command.begin(), command.end());
        return Tool(arguments);
    };

    const ToolRun resolved = with({u"resolve", u"Office"});
    EXPECT_EQ(resolved.code, ExitCode::kSuccess);
    // resolve prints the full path of the file found in the product's Settings folder, followed by
    // a newline.
    EXPECT_EQ(resolved.out, Utf16ToUtf8(office) + "\n");
    const ToolRun missing = with({u"resolve", u"Nowhere"});
    EXPECT_EQ(missing.code, ExitCode::kFailed);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err, "");

    EXPECT_EQ(with({u"name", office}).out, "Office\n");

    const ToolRun listed = with({u"list", product.Join(u"Settings")});
    EXPECT_EQ(listed.code, ExitCode::kSuccess);
    // Each line of list is the path, a tab, and the settings name.
    EXPECT_EQ(listed.out, Utf16ToUtf8(office) + "\tOffice\n");
    // A folder that does not exist fails with nothing on standard output.
    const ToolRun unreadable = with({u"list", product.Join(u"none")});
    EXPECT_EQ(unreadable.code, ExitCode::kFailed);
    EXPECT_EQ(unreadable.out, "");
}

// The JSON value of a tool's output; fails the test when it is not one JSON text.
picojson::value ParseJson(std::string text) {
    // picojson::parse does not skip a UTF-8 byte-order mark, so one at the front of the output is
    // stripped first.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    picojson::value value;
    const std::string error = picojson::parse(value, text);
    // EXPECT rather than ASSERT: on a parse error the test goes on with a null value, and the get
    // calls that follow then fail their own expectations.
    EXPECT_EQ(error, "") << text;
    return value;
}

// One title per format, each set through the format's own item, so the document shows the file was read.
TEST_F(SettingsToolTest, ConvertWritesTheDocumentOfEveryFormat) {
    TestFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        std::string title;
    };
    // The title sits in a different item for each format (152 indexed, 36 inline, 34 in the
    // chunked payload), so the title coming back proves that format's reader was used.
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
    // Every case is written to the same name, legacy.bin. The extension therefore cannot pick the
    // reader, and the format must be recognised from the bytes.
    for (const Case& c : cases) {
        const ToolRun run = Tool({u"convert", folder.WriteFile(u"legacy.bin", c.bytes)});
        EXPECT_EQ(run.code, ExitCode::kSuccess) << c.name << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.name;
        EXPECT_NE(run.out.find("\"Title\": \"" + c.title + "\""), std::string::npos) << c.name << run.out;
        // What convert writes is a document the settings object reads back.
        PrintSettings::PrintSettings back;
        std::istringstream document(run.out);
        EXPECT_TRUE(back.Load(document)) << c.name;
        // The title is checked again in the loaded object, after converting its UTF-16 text to
        // UTF-8, so a document that only contains the text somewhere is not enough.
        EXPECT_EQ(Utf16ToUtf8(back.impl().Summary.data().Title), c.title) << c.name;
    }
}

TEST_F(SettingsToolTest, FilesThatDoNotLoadExitWithOne) {
    TestFolder folder;
    // A chunked file whose header says major version 4, followed by a valid data chunk: a settings
    // file the reader does not accept.
    ByteWriter major_four = Testing::ChunkedHeader(4, 0);
    Testing::AppendChunk(major_four, PrintSettings::kChunkTagData, Testing::ChunkedPayloadItems().Build());
    struct Case {
        const char* name;
        std::u16string path;
        int32_t loader_result;
        bool settings_file;
    };
    // loader_result is the LoaderResult value record must report for each case. settings_file
    // marks the one case for which convert still writes a document.
    const Case cases[] = {
        {"missing", folder.Join(u"missing.ps4"), 1, false},
        {"folder", folder.path(), 1, false},
        {"unrecognised", folder.WriteFile(u"text.ps4", "plain text, no settings"), 1, false},
        {"chunked, major version 4", folder.WriteFile(u"major4.bin", major_four.str()), 3, true},
    };
    for (const Case& c : cases) {
        // The missing path, the folder and the text file all fail convert before anything is read.
        // The version-4 file fails after a set has been filled.
        const ToolRun converted = Tool({u"convert", c.path});
        EXPECT_EQ(converted.code, ExitCode::kFailed) << c.name;
        EXPECT_EQ(converted.err.find('\n'), converted.err.size() - 1)
            << c.name << ": one line: " << converted.err;
        // Of a settings file the document of what the set holds is still written; of anything else nothing.
        if (c.settings_file) {
            PrintSettings::PrintSettings back;
            std::istringstream document(converted.out);
            EXPECT_TRUE(back.Load(document)) << c.name;
        } else {
            EXPECT_EQ(converted.out, "") << c.name;
        }

        // record writes its JSON even when loading fails, with both LoaderResult and a Record
        // object, so a support engineer always has something to read.
        const ToolRun recorded = Tool({u"record", c.path});
        EXPECT_EQ(recorded.code, ExitCode::kFailed) << c.name;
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
    // The title mixes a quote, a backslash, control character 0x01, a line feed, a lone high
    // surrogate and é, to test JSON escaping and UTF-8 conversion together.
    const std::u16string title = u"a\"b\\c\x01\n" + std::u16string(1, char16_t(0xD800)) + u"\u00e9";
    const std::u16string path =
        folder.WriteFile(u"inline.ps2", Testing::InlineItems().Text(96, block).Text(36, title).Build().str());
    const ToolRun run = Tool({u"record", path});
    EXPECT_EQ(run.code, ExitCode::kSuccess) << run.err;
    EXPECT_EQ(run.err, "");

    const picojson::value json = ParseJson(run.out);
    EXPECT_EQ(json.get("LoaderResult").get<double>(), 0);
    const picojson::value& record = json.get("Record");
    // Shorthands that read one member of Record as a number or as a string.
    const auto number = [&](const char* name) { return record.get(name).get<double>(); };
    const auto text = [&](const char* name) { return record.get(name).get<std::string>(); };
    // These values are what the fixture's items carry, read back unchanged.
    EXPECT_EQ(number("RecordTag"), 0x20009);
    EXPECT_EQ(number("LegacyOpenPDF"), 6);
    EXPECT_EQ(text("PaperWidthText"), "s4");
    EXPECT_EQ(number("PaperSize"), 11);
    // After parsing, the escapes become the raw characters again. The lone surrogate comes back as
    // U+FFFD (EF BF BD), and é as its two UTF-8 bytes C3 A9.
    EXPECT_EQ(text("Title"), "a\"b\\c\x01\n\xEF\xBF\xBD\xC3\xA9");
    EXPECT_EQ(text("Creator"), "h40");
    // A text item with nothing in it is reported as null, not as an empty string. ExtraEntries
    // does the same for an inline file.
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
    // 512 hex digits in all: the seven UTF-16 units are 14 bytes, or 28 digits, as the existing
    // comment lays out, and the remaining 484 digits are zeros.
    EXPECT_EQ(text("NotificationNameBlock"), "0000010573007400610072007400" + std::string(512 - 28, '0'));

    // One member per field, in the record's order, each on a line of its own.
    std::vector<std::string> names;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("    \"")) {
            // The name runs from byte 5, just past the opening quote, up to the next quote.
            names.push_back(line.substr(5, line.find('"', 5) - 5));
        }
    }
    // Equal counts mean every member sits on its own line and none shares one.
    EXPECT_EQ(names.size(), record.get<picojson::object>().size());
    // Guards the index 3 used next.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "RecordTag");
    EXPECT_EQ(names[3], "Linearize");
    EXPECT_EQ(names.back(), "MonoImageThreshold");
}

// Floats that JSON has no number for are null; the chunk list shows each chunk's bytes.
TEST_F(SettingsToolTest, RecordOfAChunkedFile) {
    TestFolder folder;
    // Item 106 is filled raw with four floats: NaN, negative infinity, -1.5 and 0.1.
    const ByteWriter payload = Testing::ChunkedPayloadItems()
                                   .Raw(106, ByteWriter()
                                                 .F32(std::numeric_limits<float>::quiet_NaN())
                                                 .F32(-std::numeric_limits<float>::infinity())
                                                 .F32(-1.5F)
                                                 .F32(0.1F))
                                   .Build();
    // The second argument of ChunkedFile becomes the header's minor version, checked as
    // HeaderMinor 7 below.
    const std::u16string path = folder.WriteFile(u"chunked.ps4", Testing::ChunkedFile(payload, 7).str());
    const ToolRun run = Tool({u"record", path});
    EXPECT_EQ(run.code, ExitCode::kSuccess) << run.err;
    EXPECT_NE(run.out.find("\"TrimBox\": [104, 104.25, 104.5, 104.75],"), std::string::npos) << run.out;
    // NaN and infinity become null. The float 0.1 is printed as 0.1, the shortest text that reads
    // back as the same float, not the longer digits of its double value.
    EXPECT_NE(run.out.find("\"BleedBox\": [null, null, -1.5, 0.1],"), std::string::npos) << run.out;

    const picojson::value json = ParseJson(run.out);
    const picojson::value& record = json.get("Record");
    EXPECT_EQ(record.get("HeaderMajor").get<double>(), 3);
    EXPECT_EQ(record.get("HeaderMinor").get<double>(), 7);
    EXPECT_EQ(record.get("ExtraValues").serialize(), "[11500,11501,11502,11503,11504,11505,11506,11507]");
    EXPECT_EQ(record.get("ExtraCount").get<double>(), 2);
    // Two chunks are listed. The data chunk has the payload in hex and its byte count; the second
    // has size 0 and null Data. The tag numbers are compared exactly as written.
    EXPECT_EQ(record.get("ExtraEntries").serialize(),
              R"([{"Data":")" + HexBytes(payload.bytes()) + R"(","Size":)" + std::to_string(payload.size()) +
                  R"(,"Tag":861159748},{"Data":null,"Size":0,"Tag":1145980227}])");

    // The settings document cannot hold those floats: convert writes nothing and says so.
    const ToolRun converted = Tool({u"convert", path});
    EXPECT_EQ(converted.code, ExitCode::kFailed);
    EXPECT_EQ(converted.out, "");
    EXPECT_NE(converted.err.find("cannot write the document"), std::string::npos) << converted.err;
}

std::filesystem::path NativePath(const std::u16string& path) {
#ifdef _WIN32
    // On Windows, wchar_t holds UTF-16 units, so the char16_t units are copied across one by one.
    // Elsewhere the path is passed as UTF-8.
    return std::filesystem::path(std::wstring(path.begin(), path.end()));
#else
    return std::filesystem::path(Utf16ToUtf8(path));
#endif
}

// Runs `body` with `folder` as the current folder, and goes back afterwards.
void InFolder(const std::u16string& folder, const std::function<void()>& body) {
    // The previous folder is saved first, because the current folder is process-wide and later
    // tests depend on it being restored.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(NativePath(folder));
    body();
    std::filesystem::current_path(before);
}

// Every field is filled through FillSettings before saving. CheckExitCodes relies on the result
// checking with no findings at all.
std::string FilledDocument() {
    PrintSettings::PrintSettings settings;
    Testing::FillSettings(settings.impl());
    std::ostringstream out;
    EXPECT_TRUE(settings.Save(out));
    return out.str();
}

// The findings of a small flawed administrator file, line for line, as an editor or CI log reads them; the
// same file is applied only where the machine's product directory holds it.
TEST_F(SettingsToolTest, CheckOfAnAdministratorFile) {
    TestFolder product;
    // A byte-order mark, a number where a boolean is expected, a misspelled member in two objects,
    // and a Security.Level of 9 above its range.
    const std::string flawed =
        "\xEF\xBB\xBF{\n"
        "  \"Administrator\": {\"NoSettingTabs\": 1, \"OutputFolde\": \"X:\\\\pdf\"},\n"
        "  \"PSComment\": [],\n"
        "  \"Security\": {\"EditPermision\": 0, \"Level\": 9}\n"
        "}\n";
    // The file is written into the folder passed as --product-dir, which is what makes check
    // report it as applied.
    const std::u16string path = product.WriteFile(u"administrator.ps4a", flawed);
    const ToolRun run = Tool({u"--product-dir", product.path(), u"check", path});
    EXPECT_EQ(run.code, ExitCode::kFailed);
    EXPECT_EQ(run.err, "");
    const std::string f = Utf16ToUtf8(path);
    const std::string absent =
        " (absent; left out of a Security object that is present, it takes this value)";
    const std::string expected =
        f + ":1:1: note: applied: this is the administrator file of the machine product directory (" + f +
        "), read over every JSON settings document loaded\n" + f +
        ":1:1: note: forces PSName to \"\" (absent)\n" + f +
        ":1:1: note: forces PSVersion to 70000 (absent)\n" + f +
        ":2:38: warning: Administrator.NoSettingTabs: true or false is expected, not a number: it counts as "
        "absent, so false is used\n" +
        f +
        ":2:41: warning: Administrator: unknown member \"OutputFolde\" (did you mean OutputFolder?): it is "
        "ignored\n" +
        f + ":4:3: note: forces Security.MasterPassword to \"\"" + absent + "\n" + f +
        ":4:3: note: forces Security.UserPassword to \"\"" + absent + "\n" + f +
        ":4:16: warning: Security: unknown member \"EditPermision\" (did you mean EditPermission?): it is "
        "ignored\n" +
        f + ":4:36: note: forces Security.Level to 5\n" + f +
        ":4:45: warning: Security.Level: 9 is read as 5 (the range is 0 to 5)\n";
    EXPECT_EQ(run.out, expected);

    TestFolder elsewhere;
    // The same file checked against a different product folder is only noted as not applied,
    // naming the one path that would be read.
    const ToolRun other = Tool({u"--product-dir", elsewhere.path(), u"check", path});
    EXPECT_NE(
        other.out.find(f + ":1:1: note: not applied where it is: the administrator file is read only as " +
                       Utf16ToUtf8(elsewhere.Join(u"administrator.ps4a")) + "\n"),
        std::string::npos)
        << other.out;

    // Without its Administrator object (or with one that is not an object) it breaks every load.
    for (const std::string& members :
         {std::string(R"("PSComment": [])"), std::string(R"("PSComment": [], "Administrator": [])")}) {
        // This overwrites the same administrator file in the product folder. check is run without
        // --product-dir.
        const std::u16string broken = product.WriteFile(u"administrator.ps4a", JsonDocument(members));
        const ToolRun failed = Tool({u"check", broken});
        EXPECT_EQ(failed.code, ExitCode::kFailed);
        EXPECT_NE(failed.out.find("while this file is in place every JSON settings load fails"),
                  std::string::npos)
            << failed.out;
    }
    // A restriction file without the byte-order mark is read for its restrictions but never applied.
    const std::u16string unmarked =
        product.WriteFile(u"administrator.ps4a", R"({"Administrator": {}, "PSComment": []})");
    const ToolRun no_mark = Tool({u"check", unmarked});
    EXPECT_NE(no_mark.out.find(
                  ":1:1: error: the file does not begin with the UTF-8 byte-order mark (EF BB BF): its "
                  "restrictions are read, but it does not load as settings"),
              std::string::npos)
        << no_mark.out;
}

// A name written with escapes (a line feed, a quotation mark) is shown escaped as well, in the
// administrator's own object as in the sections, so each finding stays one line an editor can place.
TEST_F(SettingsToolTest, CheckShowsEachFindingOnOneLine) {
    TestFolder product;
    // Names holding \n, \" and \r appear in the administrator's object, inside a section, and at
    // the top level.
    const std::u16string path = product.WriteFile(
        u"administrator.ps4a",
        JsonDocument(
            R"("PSComment": [], "Administrator": {"a\nb\"": 1}, "General": {"c\nd": 1}, "e\rf": 1)"));
    const ToolRun run = Tool({u"--product-dir", product.path(), u"check", path});
    EXPECT_EQ(run.code, ExitCode::kFailed);
    const std::string f = Utf16ToUtf8(path);
    std::istringstream lines(run.out);
    size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_TRUE(line.starts_with(f + ":1:")) << line;
    }
    EXPECT_GE(count, 4u) << run.out;
    // Column 37: in the members text, "PSComment": [], and a space take 17 characters, and
    // "Administrator": { takes 18 more, so the name starts at 36. The written document places it
    // one column later.
    EXPECT_NE(
        run.out.find(f + ":1:37: warning: Administrator: unknown member \"a\\nb\\\"\": it is ignored\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("General: unknown member \"c\\nd\": it is ignored\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("unknown member \"e\\rf\": it is ignored\n"), std::string::npos) << run.out;
}

TEST_F(SettingsToolTest, CheckExitCodes) {
    TestFolder folder;
    // A clean file checks to no output at all and exit 0.
    const std::u16string clean = folder.WriteFile(u"clean.ps4", FilledDocument());
    const ToolRun good = Tool({u"check", clean});
    EXPECT_EQ(good.code, ExitCode::kSuccess) << good.out;
    EXPECT_EQ(good.out, "");
    EXPECT_EQ(good.err, "");

    const ToolRun flawed =
        Tool({u"check", folder.WriteFile(u"flawed.ps4", JsonDocument(R"("PSComment": [], "X": 1)"))});
    EXPECT_EQ(flawed.code, ExitCode::kFailed);
    EXPECT_EQ(flawed.out, Utf16ToUtf8(folder.Join(u"flawed.ps4")) +
                              ":1:19: warning: unknown member \"X\": it is ignored\n");

    const std::u16string missing = folder.Join(u"missing.ps4");
    const ToolRun absent = Tool({u"check", missing});
    EXPECT_EQ(absent.code, ExitCode::kFailed);
    EXPECT_EQ(absent.out, "");
    EXPECT_EQ(absent.err, "folioprint-settings: no such file: " + Utf16ToUtf8(missing) + "\n");
    // The folder holds flawed.ps4, whose warning alone makes the run fail.
    EXPECT_EQ(Tool({u"check", folder.path()}).code, ExitCode::kFailed);

    const std::u16string text_file = folder.WriteFile(u"text.ps4", "plain text");
    const ToolRun text = Tool({u"check", text_file});
    EXPECT_EQ(text.code, ExitCode::kFailed);
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err, "folioprint-settings: not a settings file: " + Utf16ToUtf8(text_file) + "\n");

    EXPECT_EQ(Tool({u"check"}).code, ExitCode::kUsage);
    // schema takes no operand.
    EXPECT_EQ(Tool({u"schema", u"x"}).code, ExitCode::kUsage);
}

// The format is named; a file cut short names the item it ends in, and whether it still loads.
TEST_F(SettingsToolTest, CheckOfBinaryFiles) {
    TestFolder folder;
    const std::string indexed = Testing::IndexedFile(0x20003).Build().str();
    const std::string inline_file = Testing::InlineItems().Build().str();
    const Testing::ItemSequence payload = Testing::ChunkedPayloadItems();
    const std::string chunked = Testing::ChunkedFile(payload.Build(), 2).str();
    ByteWriter major_four = Testing::ChunkedHeader(4, 1);
    Testing::AppendChunk(major_four, PrintSettings::kChunkTagData, payload.Build());
    // The chunk's data starts 8 bytes after the header: the chunk's tag and size words come first.
    const size_t payload_start = PrintSettings::kChunkedHeaderSize + 8;
    // A chunk of tag 0 ends the list for the reader: the cut DAT3 chunk after it is never read.
    ByteWriter tag_zero = Testing::ChunkedHeader(3, 0);
    Testing::AppendChunk(tag_zero, 0, ByteWriter().U32(7));
    Testing::AppendChunk(tag_zero, PrintSettings::kChunkTagData, payload.Build());
    // Cutting 5 bytes leaves the DAT3 chunk short. The reader never gets to it, because of the
    // tag-0 chunk before it.
    const std::string tag_zero_bytes = tag_zero.str().substr(0, tag_zero.str().size() - 5);
    struct Case {
        const char* name;
        std::string bytes;
        ExitCode code;
        std::vector<std::string> lines;  // each a whole line of the output, after the file name
    };
    const Case cases[] = {
        {"indexed",
         indexed,
         ExitCode::kSuccess,
         {":1:1: note: indexed binary settings format, version 0x20003 (fixed part of " +
          std::to_string(PrintSettings::IndexedFixedPartSize(0x20003)) + " bytes)"}},
        // The slot at 96 is cut, but the first text, whose slot is at 12, lies after the fixed part.
        {"indexed, cut in its fixed part",
         indexed.substr(0, 98),
         ExitCode::kFailed,
         {":1:1: warning: the file ends inside the item PaperWidthText (at byte 12): it and the items after "
          "it "
          "read as zero or empty"}},
        {"inline",
         inline_file,
         ExitCode::kSuccess,
         {":1:1: note: inline binary settings format, version 0x20009"}},
        {"inline, cut in its title",
         inline_file.substr(0, Testing::InlineItems().OffsetOf(36) + 6),
         ExitCode::kFailed,
         {":1:1: error: the file ends inside the item Title (at byte " +
          std::to_string(Testing::InlineItems().OffsetOf(36)) +
          "): it and the items after it read as zero or empty; the file does not load"}},
        {"chunked", chunked, ExitCode::kSuccess, {":1:1: note: chunked binary settings format, version 3.2"}},
        {"chunked, cut in its data",
         chunked.substr(0, payload_start + payload.OffsetOf(10) + 1),
         ExitCode::kFailed,
         {":1:1: warning: the file ends inside chunk 0 (DAT3, at byte 48): it declares " +
              std::to_string(payload.Build().size()) + " bytes and holds " +
              std::to_string(payload.OffsetOf(10) + 1),
          ":1:1: warning: a DAT3 chunk ends inside the item PaperFormName: it and the items after it read as "
          "zero "
          "or empty"}},
        {"chunked without its end",
         chunked.substr(0, chunked.size() - 8),
         ExitCode::kFailed,
         {":1:1: warning: the file ends at byte " + std::to_string(chunked.size() - 8) +
          " without its CEND chunk, after 1 chunks"}},
        {"chunked, a chunk of tag 0 before a cut one",
         tag_zero_bytes,
         ExitCode::kFailed,
         {":1:1: warning: chunk 0 (at byte " + std::to_string(PrintSettings::kChunkedHeaderSize) +
          ") has tag 0: the reader ends the chunk list there, without a CEND chunk; the " +
          std::to_string(tag_zero_bytes.size() - PrintSettings::kChunkedHeaderSize - 12) +
          " bytes after it are never read"}},
        {"chunked, major version 4",
         major_four.str(),
         ExitCode::kFailed,
         {":1:1: note: chunked binary settings format, version 4.1",
          ":1:1: error: the file does not load (the reader answers 3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites binary.ps4; SCOPED_TRACE names the case in any failure.
        const std::u16string path = folder.WriteFile(u"binary.ps4", c.bytes);
        const ToolRun run = Tool({u"check", path});
        EXPECT_EQ(run.code, c.code) << run.out;
        for (const std::string& line : c.lines) {
            EXPECT_NE(run.out.find(Utf16ToUtf8(path) + line + "\n"), std::string::npos) << run.out;
        }
        // For the tag-0 file, nothing may be reported as ending inside an item or chunk, because
        // the reader stops at tag 0 before the cut.
        if (c.bytes == tag_zero_bytes) {
            EXPECT_EQ(run.out.find("ends inside"), std::string::npos) << run.out;
        }
    }
}

// The administrator file forces PaperResolution 1200 over every JSON document the driver loads: record
// shows that, as the driver gets it; show and convert write the document's own 600.
TEST_F(SettingsToolTest, ConvertAndShowDoNotBakeInTheAdministratorFile) {
    TestFolder product;
    product.WriteFile(
        u"administrator.ps4a",
        JsonDocument(R"("Administrator": {}, "PSComment": [], "General": {"PaperResolution": 1200})"));
    TestFolder folder;
    const std::u16string document =
        folder.WriteFile(u"doc.ps4", JsonDocument(R"("PSComment": [], "General": {"PaperResolution": 600})"));
    for (const char16_t* command : {u"show", u"convert"}) {
        // With the administrator file in the product folder, show and convert still write the
        // document's own 600.
        const ToolRun run = Tool({u"--product-dir", product.path(), command, document});
        EXPECT_EQ(run.code, ExitCode::kSuccess) << run.err;
        EXPECT_NE(run.out.find("\"PaperResolution\": 600,"), std::string::npos) << Utf16ToUtf8(command);
    }
    const ToolRun record = Tool({u"--product-dir", product.path(), u"record", document});
    EXPECT_EQ(record.code, ExitCode::kSuccess) << record.err;
    EXPECT_NE(record.out.find("\"PaperResolution\": 1200"), std::string::npos) << record.out;
}

// A file of that name in the current folder is that file, ahead of a settings file of the same name; a
// name that is no file there is still looked up in the settings folders.
TEST_F(SettingsToolTest, OperandsInTheCurrentFolder) {
    TestFolder here;
    here.WriteFile(u"office.ps4", JsonDocument(R"("PSName": "Here", "PSComment": [])"));
    // Both names are written into settings folder 0 of the test's locations: office.ps4 to compete
    // with the local file, and legal.ps4 to be found only by name.
    locations_.WriteFile(0, u"office.ps4", JsonDocument(R"("PSName": "There", "PSComment": [])"));
    locations_.WriteFile(0, u"legal.ps4", JsonDocument(R"("PSName": "Legal", "PSComment": [])"));
    InFolder(here.path(), [&] {
        EXPECT_EQ(Tool({u"name", u"office.ps4"}).out, "Here\n");
        // There is no file named legal in the current folder, so the operand is looked up as a
        // settings name, without its extension.
        EXPECT_EQ(Tool({u"name", u"legal"}).out, "Legal\n");
        const ToolRun shown = Tool({u"show", u"office.ps4"});
        EXPECT_EQ(shown.code, ExitCode::kSuccess) << shown.err;
        EXPECT_NE(shown.out.find("\"PSName\": \"Here\""), std::string::npos);
        EXPECT_NE(Tool({u"show", u"legal"}).out.find("\"PSName\": \"Legal\""), std::string::npos);
        const ToolRun converted = Tool({u"convert", u"office.ps4"});
        EXPECT_EQ(converted.code, ExitCode::kSuccess) << converted.err;
        EXPECT_NE(converted.out.find("\"PSName\": \"Here\""), std::string::npos);
        const ToolRun recorded = Tool({u"record", u"office.ps4"});
        EXPECT_EQ(recorded.code, ExitCode::kSuccess) << recorded.err;
        EXPECT_NE(recorded.out.find("\"PSName\": \"Here\""), std::string::npos);
        const ToolRun checked = Tool({u"check", u"office.ps4"});
        EXPECT_EQ(checked.code, ExitCode::kSuccess) << checked.out;
        here.WriteFile(u"bad.ps4", JsonDocument(R"("PSComment": 1)"));
        const ToolRun bad = Tool({u"check", u"bad.ps4"});
        // Findings name the file as the operand was spelled, relative here. PSComment's value 1 at
        // member offset 14 is reported at column 15.
        EXPECT_EQ(bad.out.substr(0, 14), "bad.ps4:1:15: ") << bad.out;
        const ToolRun by_name = Tool({u"check", u"legal"});
        EXPECT_EQ(by_name.code, ExitCode::kSuccess) << by_name.out << by_name.err;
    });
}

// Every member of a written document is in the schema, under objects that allow nothing else.
void ExpectDescribed(const picojson::value& document, const picojson::value& schema,
                     const std::string& path) {
    // The schema must be an object wherever the document goes. A non-object document value ends
    // the walk at that level.
    ASSERT_TRUE(schema.is<picojson::object>()) << path;
    if (!document.is<picojson::object>()) {
        return;
    }
    EXPECT_TRUE(schema.get("additionalProperties").is<bool>()) << path;
    // evaluate_as_boolean gives a bool's own value. With the is<bool> check, this requires a
    // literal false and not a schema object.
    EXPECT_FALSE(schema.get("additionalProperties").evaluate_as_boolean()) << path;
    for (const auto& [name, value] : document.get<picojson::object>()) {
        const picojson::value& member = schema.get("properties").get(name);
        EXPECT_TRUE(member.is<picojson::object>()) << path << "." << name;
        // Only members whose schema has its own properties are descended into. Arrays and
        // dictionaries such as Addition's are checked at their own level only.
        if (member.is<picojson::object>() && member.contains("properties")) {
            ExpectDescribed(value, member, path + "." + name);
        }
    }
}

TEST_F(SettingsToolTest, SchemaIsMadeFromTheMemberLists) {
    const ToolRun run = Tool({u"schema"});
    EXPECT_EQ(run.code, ExitCode::kSuccess);
    const picojson::value schema = ParseJson(run.out);
    EXPECT_EQ(schema.get("$schema").get<std::string>(), "https://json-schema.org/draft/2020-12/schema");
    EXPECT_EQ(schema.get("required").serialize(), R"(["PSComment"])");
    ExpectDescribed(ParseJson(FilledDocument()), schema, "");
    const auto member = [&](const char* section, const char* name) {
        return schema.get("properties").get(section).get("properties").get(name);
    };
    EXPECT_EQ(member("General", "OpenPDF").get("minimum").get<double>(), 0);
    EXPECT_EQ(member("General", "OpenPDF").get("maximum").get<double>(), 3);
    EXPECT_EQ(member("General", "OpenPDF").get("type").get<std::string>(), "integer");
    // The minimum is the float 25.4 widened to double, so the schema carries the float's exact
    // value and not the decimal 25.4.
    EXPECT_EQ(member("General", "PaperWidth").get("minimum").get<double>(), static_cast<double>(25.4F));
    EXPECT_EQ(member("General", "Linearize").get("type").get<std::string>(), "boolean");
    EXPECT_EQ(member("Watermark", "PictureScale").get("minimum").get<double>(), -1);  // what a new set writes
    EXPECT_EQ(member("Notification", "ID").get("maximum").get<double>(), 65535);
    EXPECT_EQ(member("Font", "Fonts").get("items").get("type").get<std::string>(), "string");
    // Int_Array is a dictionary: any member name, each value an array of integers.
    EXPECT_EQ(member("Addition", "Int_Array")
                  .get("additionalProperties")
                  .get("items")
                  .get("type")
                  .get<std::string>(),
              "integer");
    EXPECT_EQ(member("Administrator", "NoSettingTabs").get("type").get<std::string>(), "boolean");
    // Each PSComment entry is a tuple of a number followed by a string.
    EXPECT_EQ(schema.get("properties").get("PSComment").get("items").get("prefixItems").serialize(),
              R"([{"type":"number"},{"type":"string"}])");
}

TEST_F(SettingsToolTest, EachCommandsHelpSaysWhatItReadsAndItsExitCodes) {
    for (const char16_t* command :
         {u"new", u"show", u"name", u"resolve", u"list", u"check", u"schema", u"convert", u"record"}) {
        // Every command's help must give its exit codes, say what it reads, and end its exit codes
        // with the usage code 2.
        const ToolRun help = Tool({command, u"--help"});
        EXPECT_EQ(help.code, ExitCode::kSuccess);
        EXPECT_NE(help.out.find("\nexit codes: 0 "), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("; 2 usage error\n"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("Read"), std::string::npos) << help.out;
    }
    EXPECT_NE(Tool({u"check", u"--help"}).out.find("FILE:LINE:COLUMN: error|warning|note: message"),
              std::string::npos);
    EXPECT_NE(Tool({u"show", u"--help"}).out.find("it is a settings name, looked up in the settings folders"),
              std::string::npos);
    // Which failures write nothing and which still write what was read is said where the user looks.
    for (const char16_t* command : {u"show", u"convert", u"name"}) {
        const std::string help = Tool({command, u"--help"}).out;
        EXPECT_NE(
            help.find("When FILE does not exist, is a folder, cannot be opened or is not a settings file"),
            std::string::npos)
            << help;
        EXPECT_NE(help.find("nothing is written"), std::string::npos) << help;
    }
    for (const char16_t* command : {u"show", u"convert"}) {
        EXPECT_NE(Tool({command, u"--help"}).out.find("still gives the document of what was read"),
                  std::string::npos);
    }
    const std::string convert_help = Tool({u"convert", u"--help"}).out;
    // convert has two forms: one FILE to standard output, or many operands into a folder with
    // --out.
    EXPECT_NE(convert_help.find("usage: folioprint-settings [GLOBAL OPTIONS] convert FILE\n"
                                "       folioprint-settings [GLOBAL OPTIONS] convert --out FOLDER [--force] "
                                "FILE|FOLDER...\n"),
              std::string::npos)
        << convert_help;
    EXPECT_NE(Tool({u"check", u"--help"}).out.find("checked N files: E errors, W warnings, K notes"),
              std::string::npos);
}

// Makes opens of one path fail as when another process holds the file (root reads past any mode bits).
struct UnreadableFile {
    explicit UnreadableFile(std::u16string path) {
        // The path is moved into the lambda and compared exactly, so the operand must be spelled
        // just as it was given here.
        Platform::SetOpenFaultHook([path = std::move(path)](std::u16string_view opened) {
            return opened == path ? Platform::OpenFault{Platform::OpenError::kOther} : Platform::OpenFault{};
        });
    }
    ~UnreadableFile() { Platform::SetOpenFaultHook(nullptr); }
};

std::string Contents(const std::u16string& path) {
    // Reads the whole file as bytes. A file that cannot be opened gives an empty string.
    std::ifstream in(NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Nothing that could pass for a settings document: standard output stays empty, standard error says why in
// one line, and the exit code is 1. record alone answers with its loader result, as documented.
TEST_F(SettingsToolTest, FilesThatCannotBeReadWriteNothingOnStandardOutput) {
    TestFolder folder;
    const std::u16string unreadable = folder.WriteFile(u"held.ps4", FilledDocument());
    struct Case {
        const char* name;
        std::u16string operand;
        std::string message;
    };
    const Case cases[] = {
        {"missing", folder.Join(u"missing.ps4"), "no such file: " + Utf16ToUtf8(folder.Join(u"missing.ps4"))},
        {"settings name found nowhere", u"nonexistent", "no such file: nonexistent"},
        {"folder", folder.path(), "a folder, not a file: " + Utf16ToUtf8(folder.path())},
        {"cannot be opened", unreadable, "cannot open: " + Utf16ToUtf8(unreadable)},
        {"not a settings file", folder.WriteFile(u"notes.txt", "plain text, no settings"),
         "not a settings file: " + Utf16ToUtf8(folder.Join(u"notes.txt"))},
    };
    // The hook is installed only after the file is written and the cases are built, and stays in
    // place for the whole loop.
    const UnreadableFile held(unreadable);
    for (const Case& c : cases) {
        for (const char16_t* command : {u"show", u"convert", u"name", u"check"}) {
            // For check, a folder operand is a valid input, so that pair is left out here.
            if (std::u16string_view(command) == u"check" && c.operand == folder.path()) {
                continue;  // check takes folders (below)
            }
            const ToolRun run = Tool({command, c.operand});
            const std::string what = c.name + std::string(" / ") + Utf16ToUtf8(command);
            EXPECT_EQ(run.code, ExitCode::kFailed) << what;
            EXPECT_EQ(run.out, "") << what;
            EXPECT_EQ(run.err, "folioprint-settings: " + c.message + "\n") << what;
        }
    }
}

// A folder checked as a whole: its settings files in name order, other files passed over, a last line that
// counts, and the worst exit code of all. A non-ASCII name goes through as the system spells it.
TEST_F(SettingsToolTest, CheckOfAFolder) {
    TestFolder folder;
    const std::u16string sep(1, kPathSeparator);
    const std::u16string settings = folder.Join(u"Settings");
    ASSERT_TRUE(Platform::CreateFolder(settings));
    // The empty subfolder produces no output and is not counted.
    ASSERT_TRUE(Platform::CreateFolder(settings + sep + u"sub"));
    const auto write = [&](const std::u16string& name, const std::string& bytes) {
        return Utf16ToUtf8(folder.WriteFile(u"Settings" + sep + name, bytes));
    };
    write(u"a-good.ps4", FilledDocument());
    const std::string warned = write(u"b-warned-B\u00fcro.ps4", JsonDocument(R"("PSComment": [], "X": 1)"));
    const std::string broken = write(u"c-broken.ps4", JsonDocument(R"("PSComment": [], "General": 1)"));
    // The printSetting3 extension counts as a settings file, while readme.txt is passed over and
    // not counted.
    const std::string noted = write(u"d-noted.printSetting3", Testing::InlineItems().Build().str());
    write(u"readme.txt", "not a settings file");

    const ToolRun run = Tool({u"check", settings});
    EXPECT_EQ(run.code, ExitCode::kFailed);
    EXPECT_EQ(run.err, "");
    // Files are taken in name order: a, b, c, d. a-good has no findings and so no lines, but it is
    // counted among the 4 files. Only the JSON error names every section it leaves unchanged.
    EXPECT_EQ(run.out,
              warned + ":1:19: warning: unknown member \"X\": it is ignored\n" + broken +
                  ":1:30: error: General must be an object, not a number: the document does not load: no "
                  "section is read; General, Compression, Font, Summary, OpenAction, PDFVersion, Security, "
                  "Watermark, Color, Notification and Addition keep their previous values\n" +
                  noted + ":1:1: note: inline binary settings format, version 0x20009\n" +
                  "checked 4 files: 1 error, 1 warning, 1 note\n");

    // Notes alone: exit 0, and the count still closes the output; with a file that cannot be read, 1.
    const std::u16string clean = folder.Join(u"Clean");
    ASSERT_TRUE(Platform::CreateFolder(clean));
    // A new document checks to a single note, on PictureScale.
    folder.WriteFile(u"Clean" + sep + u"new.ps4", Tool({u"new"}).out);
    const ToolRun notes = Tool({u"check", clean});
    EXPECT_EQ(notes.code, ExitCode::kSuccess) << notes.out;
    // rfind starts before the final line feed, so the substring is the last line only.
    EXPECT_EQ(notes.out.substr(notes.out.rfind('\n', notes.out.size() - 2) + 1),
              "checked 1 file: 0 errors, 0 warnings, 1 note\n");
    const ToolRun with_missing = Tool({u"check", clean, folder.Join(u"missing.ps4")});
    // An unreadable operand makes the run fail, and the count line says so. The reason goes to
    // standard error.
    EXPECT_EQ(with_missing.code, ExitCode::kFailed);
    EXPECT_NE(
        with_missing.out.find("checked 1 file: 0 errors, 0 warnings, 1 note; 1 file could not be read\n"),
        std::string::npos)
        << with_missing.out;
    EXPECT_EQ(with_missing.err,
              "folioprint-settings: no such file: " + Utf16ToUtf8(folder.Join(u"missing.ps4")) + "\n");
    // Two FILE operands are counted too.
    const ToolRun two = Tool({u"check", clean + sep + u"new.ps4", clean + sep + u"new.ps4"});
    EXPECT_EQ(two.code, ExitCode::kSuccess);
    EXPECT_NE(two.out.find("checked 2 files: 0 errors, 0 warnings, 2 notes\n"), std::string::npos) << two.out;
}

// A legacy folder converted once: one document per settings file, byte for byte what convert FILE writes;
// a document already there is kept unless --force; a file that loads in part is written and named; of two
// files of one document name the first is written, even with --force.
TEST_F(SettingsToolTest, ConvertIntoAFolder) {
    TestFolder folder;
    const std::u16string sep(1, kPathSeparator);
    const std::u16string legacy = folder.Join(u"legacy");
    ASSERT_TRUE(Platform::CreateFolder(legacy));
    ByteWriter major_four = Testing::ChunkedHeader(4, 0);
    Testing::AppendChunk(major_four, PrintSettings::kChunkTagData, Testing::ChunkedPayloadItems().Build());
    const auto write = [&](const std::u16string& name, const std::string& bytes) {
        return folder.WriteFile(u"legacy" + sep + name, bytes);
    };
    // In name order, as convert takes them.
    const std::u16string broken = write(u"Broken.printSetting3", major_four.str());
    const std::u16string buero =
        write(u"B\u00fcro.printSetting3", Testing::InlineItems().Text(36, u"B\u00fcro").Build().str());
    const std::u16string legal =
        write(u"Legal.printSetting2", Testing::IndexedFile(0x20003).Text(152, u"Legal").Build().str());
    const std::u16string office = write(u"Office.printSetting3", Testing::InlineItems().Build().str());
    write(u"readme.txt", "not a settings file");
    // Not created here; convert must make it.
    const std::u16string out = folder.Join(u"out");  // made by convert
    const auto shown = [](const std::u16string& path) { return Utf16ToUtf8(path); };
    const auto document = [&](const std::u16string& name) { return Contents(out + sep + name); };

    const ToolRun first = Tool({u"convert", u"--out", out, legacy});
    // Broken loads only in part, so the run fails, yet its document is written and counted among
    // the 4 written. readme.txt is not counted.
    EXPECT_EQ(first.code, ExitCode::kFailed);
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out, "converted 4 files into " + shown(out) +
                             ": 4 written (1 in part), 0 not written; failed: " + shown(broken) +
                             " (did not load completely: Broken.ps4 holds what was read)\n");
    const std::pair<std::u16string, std::u16string> converted[] = {
        {broken, u"Broken.ps4"}, {buero, u"B\u00fcro.ps4"}, {legal, u"Legal.ps4"}, {office, u"Office.ps4"}};
    for (const auto& [input, name] : converted) {
        // Each document in the folder must be byte for byte what convert writes for that file
        // alone.
        EXPECT_EQ(document(name), Tool({u"convert", input}).out) << shown(input);
    }
    EXPECT_NE(document(u"B\u00fcro.ps4").find("\"Title\": \"B\u00fcro\""), std::string::npos);

    // Without --force nothing already there is replaced.
    folder.WriteFile(u"out" + sep + u"Office.ps4", "keep me");
    const ToolRun again = Tool({u"convert", u"--out", out, legacy});
    EXPECT_EQ(again.code, ExitCode::kFailed);
    std::string refused;
    for (const auto& [input, name] : converted) {
        // The first refusal is prefixed with "; failed: " and the rest with ", ".
        refused += (refused.empty() ? "; failed: " : ", ") + shown(input) + " (" + shown(name) +
                   " exists; --force replaces it)";
    }
    EXPECT_EQ(again.out, "converted 4 files into " + shown(out) + ": 0 written (0 in part), 4 not written" +
                             refused + "\n");
    EXPECT_EQ(document(u"Office.ps4"), "keep me");

    // With it, everything but the second of two files that would both be LEGAL.ps4.
    const std::u16string upper = folder.WriteFile(u"LEGAL.ps4", FilledDocument());
    const ToolRun forced = Tool({u"convert", u"--out", out, u"--force", upper, legacy});
    EXPECT_EQ(forced.code, ExitCode::kFailed);
    EXPECT_EQ(forced.out, "converted 5 files into " + shown(out) +
                              ": 4 written (1 in part), 1 not written; failed: " + shown(broken) +
                              " (did not load completely: Broken.ps4 holds what was read), " + shown(legal) +
                              " (same document name as " + shown(upper) + ")\n");
    // With --force, the earlier "keep me" text is replaced.
    EXPECT_EQ(document(u"Office.ps4"), Tool({u"convert", office}).out);
    EXPECT_EQ(document(u"LEGAL.ps4"), Tool({u"convert", upper}).out);

    // Every file converted: exit 0. Usage errors: --force alone, --out without a folder or operands.
    EXPECT_EQ(Tool({u"convert", u"--out", out, u"--force", office}).code, ExitCode::kSuccess);
    // In order: --force without --out, --out without its folder, --out with no operand, an unknown
    // option, and two FILE operands without --out.
    for (const std::vector<std::u16string>& arguments :
         std::vector<std::vector<std::u16string>>{{u"convert", u"--force", office},
                                                  {u"convert", u"--out"},
                                                  {u"convert", u"--out", out},
                                                  {u"convert", u"--overwrite", office},
                                                  {u"convert", office, office}}) {
        const ToolRun usage = Tool(arguments);
        EXPECT_EQ(usage.code, ExitCode::kUsage) << usage.err;
        EXPECT_EQ(usage.out, "");
        EXPECT_NE(usage.err.find("usage: folioprint-settings [GLOBAL OPTIONS] convert FILE\n"),
                  std::string::npos)
            << usage.err;
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::Tools
