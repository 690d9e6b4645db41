/*
 * Exercises the print-settings file layer: probing a file's or stream's format from its first
 * bytes, reading a JSON document from a stream, loading by path, merging loads and saving to a
 * stream or file. PrintSettings is a handle whose impl() exposes the PrintSettings_impl doing the
 * work, and tests call both, checking the handle's bool results against the impl's result codes.
 * Files go into a TestFolder, and Document and WrittenDocument build the input with its byte-order
 * mark and the expected output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "settings/catalog/product_dir.h"
#include "settings/files/print_settings.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/filled_settings.h"
#include "tests/settings/json_documents.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::Document;
using Testing::FillSettings;
using Testing::TestFolder;
using Testing::WrittenDocument;

// An eight-byte header, built with an explicit length so every byte is kept; the probe cases cut
// it to six or seven bytes or change one byte to show how much of it is compared.
const std::string kChunkedHeader("\xF0ZELKS3\xF1", 8);
// The smallest document that loads; later tests check its name "Loaded" and Scale 50.
const std::string kMinimalDocument =
    Document(R"({"PSComment": [], "PSName": "Loaded", "General": {"Scale": 50}})");

// Reads in binary so line endings are compared as stored; a missing file gives "" because the
// stream fails at once.
std::string FileBytes(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PrintSettingsTest, NewSetHasNoNameAndTheCurrentVersion) {
    const PrintSettings settings;
    EXPECT_EQ(settings.PSName(), u"");
    EXPECT_EQ(settings.impl().PSVersion, 70000u);
    EXPECT_TRUE(settings.impl().PSComment.empty());
}

// Every case overwrites the same "probe" file. Per the expected codes, a file shorter than a whole
// word is unknown even when its bytes start a known mark, and a changed eighth header byte still
// matches where a changed seventh does not. An empty path, a missing file and a folder all give
// kFormatUnknown rather than an error.
TEST(PrintSettingsProbeTest, FileTypeByFirstBytes) {
    const TestFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t code;
    };
    const std::vector<Case> cases = {
        {"empty", "", kFormatUnknown},
        {"mark only", "\xEF\xBB\xBF", kFormatUnknown},  // the first word is not whole
        {"mark and brace", "\xEF\xBB\xBF{", kFormatJson},
        {"document", kMinimalDocument, kFormatJson},
        {"chunked", kChunkedHeader + "more", kFormatChunked},
        {"chunked, other fourth byte", kChunkedHeader.substr(0, 7) + std::string(1, '\0'), kFormatChunked},
        {"chunked, other third byte", kChunkedHeader.substr(0, 6) + "4\xF1", kFormatUnknown},
        {"chunked, short", kChunkedHeader.substr(0, 6), kFormatUnknown},
        {"older binary format", std::string("\x01\x00\x02\x00\x00\x00\x00\x00", 8), kFormatUnknown},
        {"text", "hello, world", kFormatUnknown},
    };
    const PrintSettings_impl settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings.ProbeFileType(folder.WriteFile(u"probe", c.bytes)), c.code);
    }
    EXPECT_EQ(settings.ProbeFileType(u""), kFormatUnknown);
    EXPECT_EQ(settings.ProbeFileType(folder.Join(u"missing")), kFormatUnknown);
    EXPECT_EQ(settings.ProbeFileType(folder.path()), kFormatUnknown);
}

// This probe parses numbers as text from the stream. After a match the stream stays past what was
// read: 18 is the length of "1279613680 3363659". On no match it is put back at 0, which is why
// ReadJsonStream on the same stream still succeeds.
TEST(PrintSettingsProbeTest, StreamTypeReadsTextNumbers) {
    const PrintSettings_impl settings;
    // The header words as decimal text: 0x4C455AF0, and 0xF133534B without its top byte.
    std::istringstream chunked("1279613680 3363659 rest");
    EXPECT_EQ(settings.ProbeStreamType(chunked), kFormatChunked);
    EXPECT_EQ(chunked.tellg(), 18);
    std::istringstream bom_number("12565487");  // 0xBFBBEF
    EXPECT_EQ(settings.ProbeStreamType(bom_number), kFormatJson);

    // A real document holds no text numbers: not recognised, and the stream is back at its start.
    std::istringstream document(kMinimalDocument);
    EXPECT_EQ(settings.ProbeStreamType(document), kFormatUnknown);
    EXPECT_EQ(document.tellg(), 0);
    PrintSettings_impl reader;
    EXPECT_EQ(reader.ReadJsonStream(document, false), kResultOk);
    std::istringstream full_word("4290755567 0");  // 0xFFBFBBEF
    EXPECT_EQ(settings.ProbeStreamType(full_word), kFormatJson);
    std::istringstream empty;
    EXPECT_EQ(settings.ProbeStreamType(empty), kFormatUnknown);
}

// A document longer than the blocks the reader takes the stream in, with escapes and two-byte characters
// across the blocks' edges, reads whole from a file and from memory; the stream then stands just after the
// document, with what follows it untouched.
TEST(PrintSettingsStreamTest, ALongDocumentReadsWholeAndNothingAfterItIsTaken) {
    std::string name;
    std::u16string expected;
    // Each piece is 12 input bytes (two letters, a six-character escape, a two-byte UTF-8
    // character, a two-character escape) and decodes to 5 units. 1667 pieces give 20004 bytes, so
    // escapes and multibyte characters fall across many block edges.
    while (name.size() < 20000) {
        name += "ab\\u00e9\xC3\xA9\\n";
        expected += u"ab\u00e9\u00e9\n";
    }
    const std::string document =
        Document(R"({"PSComment": [], "PSName": ")" + name + R"(", "General": {"Scale": 50}})");
    const std::string after = " trailing bytes";
    const TestFolder folder;
    std::ifstream from_file(std::filesystem::path(folder.WriteFile(u"long.json", document + after)),
                            std::ios::binary);
    std::istringstream from_memory(document + after);
    // The same checks run on a file stream and a string stream. The last check reads the rest and
    // expects exactly `after`, so the reader must stop right after the closing brace.
    for (std::istream* in :
         {static_cast<std::istream*>(&from_file), static_cast<std::istream*>(&from_memory)}) {
        PrintSettings_impl settings;
        ASSERT_EQ(settings.ReadJsonStream(*in, false), kResultOk);
        EXPECT_EQ(settings.PSName, expected);
        EXPECT_EQ(settings.General.data().Scale, 50u);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()), after);
    }
}

// Anything not recognised as a settings file yields kResultNoFile, while a recognised one that
// fails to parse yields kResultNotLoadable. The older binary format is unknown to the probe yet
// not loadable here. The handle folds every code but kResultOk into false, and "good.ps4" is
// reused below.
TEST(PrintSettingsLoadTest, ResultCodes) {
    const TestFolder folder;
    struct Case {
        const char* name;
        std::u16string path;
        uint32_t result;
    };
    const std::vector<Case> cases = {
        {"empty path", u"", kResultNoFile},
        {"missing", folder.Join(u"missing.ps4"), kResultNoFile},
        {"folder", folder.path(), kResultNoFile},
        {"no settings file", folder.WriteFile(u"text.ps4", "hello, world"), kResultNoFile},
        {"mark and object", folder.WriteFile(u"good.ps4", kMinimalDocument), kResultOk},
        {"mark and array", folder.WriteFile(u"array.ps4", Document("[]")), kResultNotLoadable},
        {"four bytes", folder.WriteFile(u"four.ps4", Document("{")), kResultNotLoadable},
        {"older binary format",
         folder.WriteFile(u"old.ps4", std::string("\x01\x00\x02\x00\x00\x00\x00\x00", 8)),
         kResultNotLoadable},
        {"chunked", folder.WriteFile(u"chunked.ps4", kChunkedHeader), kResultNotLoadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintSettings_impl impl;
        EXPECT_EQ(impl.LoadFile(c.path, false), c.result);
        PrintSettings handle;
        EXPECT_EQ(handle.LoadFromFile(c.path), c.result == kResultOk);
    }
    PrintSettings loaded;
    ASSERT_TRUE(loaded.LoadFromFile(folder.Join(u"good.ps4")));
    EXPECT_EQ(loaded.PSName(), u"Loaded");
    EXPECT_EQ(loaded.impl().General.data().Scale, 50u);
}

// Both results are stored and the override cleared before any check, so later tests run without
// it. The failed second load leaves the name from the first in place.
TEST(PrintSettingsLoadTest, BareNameIsFoundInTheSettingsFolders) {
    const TestFolder product;
    ASSERT_TRUE(Platform::CreateFolder(product.Join(u"Settings")));
    product.WriteFile(u"Settings" + std::u16string(1, Platform::kPathSeparator) + u"Office.ps4",
                      kMinimalDocument);
    SetProductDirOverride(product.path());
    PrintSettings settings;
    const bool loaded = settings.LoadFromFile(u"Office");
    const bool missing = settings.LoadFromFile(u"Nowhere");
    SetProductDirOverride(u"");
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(missing);
    EXPECT_EQ(settings.PSName(), u"Loaded");
}

// With merging on, sections absent from the document keep what FillSettings put there, such as
// Scale 200.
TEST(PrintSettingsLoadTest, MergingLoadKeepsAbsentSections) {
    const TestFolder folder;
    const std::u16string path =
        folder.WriteFile(u"admin.ps4", Document(R"({"PSComment": [], "Security": {"EditPermission": 0}})"));
    PrintSettings_impl settings;
    FillSettings(settings);
    ASSERT_EQ(settings.LoadFile(path, true), kResultOk);
    EXPECT_EQ(settings.Security.data().EditPermission, 0u);
    EXPECT_EQ(settings.General.data().Scale, 200u);
}

TEST(PrintSettingsSaveTest, SaveWritesTheDocument) {
    PrintSettings settings;
    FillSettings(settings.impl());
    std::ostringstream out;
    ASSERT_TRUE(settings.Save(out));
    EXPECT_EQ(out.str(), WrittenDocument(settings.impl()));
    EXPECT_EQ(out.str().substr(0, 3), "\xEF\xBB\xBF");
}

// The file first holds 20000 bytes, more than the document, so any untruncated tail would show in
// the comparison.
TEST(PrintSettingsSaveTest, SaveToFileIsBinaryAndTruncates) {
    const TestFolder folder;
    const std::u16string path = folder.WriteFile(u"out.ps4", std::string(20000, 'x'));
    const PrintSettings settings;
    ASSERT_TRUE(settings.SaveToFile(path));
    EXPECT_EQ(FileBytes(path), WrittenDocument(settings.impl()));
    PrintSettings back;
    EXPECT_TRUE(back.LoadFromFile(path));
}

// WriteJsonFile writes in text mode, so on Windows each '\n' is stored as "\r\n"; the expected
// bytes are translated the same way.
TEST(PrintSettingsSaveTest, WriteJsonFileUsesTextMode) {
    const TestFolder folder;
    const std::u16string path = folder.Join(u"text.ps4");
    const PrintSettings_impl settings;
    ASSERT_EQ(settings.WriteJsonFile(path), kResultOk);
    std::string expected = WrittenDocument(settings);
#ifdef _WIN32
    std::string crlf;
    for (const char c : expected) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    expected = crlf;
#endif
    EXPECT_EQ(FileBytes(path), expected);
}

// A path inside a missing folder fails without creating that folder, and an empty path or a folder
// path fails too.
TEST(PrintSettingsSaveTest, UnwritablePathsCreateNothing) {
    const TestFolder folder;
    const std::u16string missing_folder = folder.Join(u"absent");
    const std::u16string inside = missing_folder + Platform::kPathSeparator + u"out.ps4";
    const PrintSettings settings;
    EXPECT_FALSE(settings.SaveToFile(inside));
    EXPECT_EQ(settings.impl().WriteJsonFile(inside), kResultCannotOpenOutput);
    EXPECT_FALSE(Platform::PathExists(missing_folder));
    EXPECT_FALSE(settings.SaveToFile(u""));
    EXPECT_FALSE(settings.SaveToFile(folder.path()));
    // A zero inside the path would name a different, shorter file.
    const std::u16string cut = folder.Join(u"name");
    // After the failed save, no file named by the part before the zero may exist.
    EXPECT_FALSE(settings.SaveToFile(cut + std::u16string(1, u'\0') + u"more"));
    EXPECT_FALSE(Platform::PathExists(cut));
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
