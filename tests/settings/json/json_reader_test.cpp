/*
 * Tests how ReadJsonStream turns documents into a PrintSettings_impl, mostly through ReadDocument
 * and WrittenDocument. The member tests read a snippet plainly into a new set and look at single
 * fields to pin down conversions: wrong kinds falling back, numbers clamped, truncated or
 * narrowed, and texts converted from UTF-8. The merge tests read over a filled set and compare its
 * written form with an expected set. The failure and hostile-input tests look at the result code
 * and at which sections a refused document has already replaced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "settings/files/print_settings.h"
#include "tests/settings/filled_settings.h"
#include "tests/settings/json_documents.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::Document;
using Testing::FillSettings;
using Testing::ReadDocument;
using Testing::WrittenDocument;

using Check = std::function<void(const PrintSettings_impl&)>;

struct MemberCase {
    std::string members;  // root members after "PSComment": []
    Check check;
};

// Each document is read plainly into a new set.
void RunCases(const std::vector<MemberCase>& cases) {
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.members);
        PrintSettings_impl settings;
        ASSERT_EQ(ReadDocument(settings, "{\"PSComment\": [], " + c.members + "}"), kResultOk);
        c.check(settings);
    }
}

TEST(JsonReaderMembersTest, GeneralRangesAndKinds) {
    // A string or null counts as absent, so OpenPDF takes 1; 2.9 truncates to 2, while -1 and 7
    // are pulled to 0 and 3. Unlike OpenPDF, PaperResolution takes the numeric string "600".
    RunCases({
        {R"("General": {"OpenPDF": "2"})", [](auto& s) { EXPECT_EQ(s.General.data().OpenPDF, 1u); }},
        {R"("General": {"OpenPDF": 2.9})", [](auto& s) { EXPECT_EQ(s.General.data().OpenPDF, 2u); }},
        {R"("General": {"OpenPDF": -1})", [](auto& s) { EXPECT_EQ(s.General.data().OpenPDF, 0u); }},
        {R"("General": {"OpenPDF": 7})", [](auto& s) { EXPECT_EQ(s.General.data().OpenPDF, 3u); }},
        {R"("General": {"OpenPDF": null})", [](auto& s) { EXPECT_EQ(s.General.data().OpenPDF, 1u); }},
        {R"("General": {"PaperWidth": 10, "PaperHeight": 5000})",
         [](auto& s) {
             EXPECT_EQ(s.General.data().PaperWidth, 25.4f);
             EXPECT_EQ(s.General.data().PaperHeight, 3276.7f);
         }},
        {R"("General": {"PaperWidth": 100.1})",
         [](auto& s) { EXPECT_EQ(s.General.data().PaperWidth, 100.1f); }},
        {R"("General": {"PaperName": 0})", [](auto& s) { EXPECT_EQ(s.General.data().PaperName, 1); }},
        {R"("General": {"PaperName": 70000})", [](auto& s) { EXPECT_EQ(s.General.data().PaperName, 32767); }},
        {R"("General": {"PaperResolution": "600"})",
         [](auto& s) { EXPECT_EQ(s.General.data().PaperResolution, 600u); }},
        // Outside the signed 32-bit range: -2147483648, then the lower bound.
        {R"("General": {"PaperResolution": 1e12})",
         [](auto& s) { EXPECT_EQ(s.General.data().PaperResolution, 72u); }},
        {R"("General": {"Linearize": 0, "URLLink": true})",
         [](auto& s) {
             // Linearize given 0 is not a boolean and falls back to true.
             EXPECT_TRUE(s.General.data().Linearize);
             EXPECT_TRUE(s.General.data().URLLink);
         }},
        {R"("General": {"OutputFolder": 5})", [](auto& s) { EXPECT_EQ(s.General.data().OutputFolder, u""); }},
        {R"("General": {"Scale": 400.99, "WhenSameName": 3, "SaveStyle": 2})",
         [](auto& s) {
             // 400.99 truncates to 400 and SaveStyle 2 is pulled down to 1, while WhenSameName 3
             // stays.
             EXPECT_EQ(s.General.data().Scale, 400u);
             EXPECT_EQ(s.General.data().WhenSameName, 3u);
             EXPECT_EQ(s.General.data().SaveStyle, 1u);
         }},
    });
}

TEST(JsonReaderMembersTest, CompressionImagesAndJpegQuality) {
    RunCases({
        {R"("Compression": {"Color": {"JpegQuality": 300}, "Gray": {"JpegQuality": 101}})",
         [](auto& s) {
             // JpegQuality keeps its low 8 bits, then the range applies. 300 is 256 + 44 and reads
             // as 44, and 256 reads as 0. 101 is pulled to 100, and so is -1, whose low byte is
             // 255.
             EXPECT_EQ(s.Compression.data().Color.data().JpegQuality, 44);
             EXPECT_EQ(s.Compression.data().Gray.data().JpegQuality, 100);
         }},
        {R"("Compression": {"Color": {"JpegQuality": 256}, "Gray": {"JpegQuality": -1}})",
         [](auto& s) {
             EXPECT_EQ(s.Compression.data().Color.data().JpegQuality, 0);
             EXPECT_EQ(s.Compression.data().Gray.data().JpegQuality, 100);
         }},
        {R"("Compression": {"Mono": {"ResolutionThreshold": 5, "ResolutionTarget": 99999,
                                     "MonoCompressionMethod": 9, "CompressionMethod": 3}})",
         [](auto& s) {
             // The mono threshold and target are pulled to 10 and 24000 and its method 9 to 4, so
             // the 3 given for CompressionMethod is ignored.
             const ImageCompressionRecord& mono = s.Compression.data().Mono.data();
             EXPECT_EQ(mono.ResolutionThreshold, 10u);
             EXPECT_EQ(mono.ResolutionTarget, 24000u);
             EXPECT_EQ(mono.MonoCompressionMethod, 4u);
             EXPECT_EQ(mono.CompressionMethod, 0u);  // not a member of the mono object
         }},
        // Present but empty: every image keeps its own defaults, mono its higher resolutions.
        {R"("Compression": {"ASCIIFormat": true})",
         [](auto& s) {
             const CompressionRecord& c = s.Compression.data();
             EXPECT_TRUE(c.ASCIIFormat);
             EXPECT_TRUE(c.HighCompress);
             EXPECT_EQ(c.Gray.data().ResolutionThreshold, 225u);
             EXPECT_EQ(c.Mono.data().ResolutionThreshold, 1800u);
             EXPECT_EQ(c.Mono.data().ResolutionTarget, 1200u);
         }},
    });
}

TEST(JsonReaderMembersTest, WatermarkRules) {
    RunCases({
        {R"("Watermark": {})",
         [](auto& s) {
             // An empty Watermark object gives these values, which differ from what a read with no
             // Watermark section at all leaves.
             const WatermarkRecord& w = s.Watermark.data();
             EXPECT_EQ(w.Text, u"");
             EXPECT_EQ(w.PictureScale, 0);
             EXPECT_EQ(w.FontName, u"Arial");
             EXPECT_EQ(w.TextColor, 255u);
         }},
        {R"("Watermark": {"FontName": 5, "FontSize": 5, "PictureScale": 9000})",
         [](auto& s) {
             // A number for FontName gives an empty name, not the Arial an empty object gets;
             // FontSize 5 is raised to 8 and PictureScale 9000 lowered to 6400.
             EXPECT_EQ(s.Watermark.data().FontName, u"");
             EXPECT_EQ(s.Watermark.data().FontSize, 8);
             EXPECT_EQ(s.Watermark.data().PictureScale, 6400);
         }},
        {R"("Watermark": {"FontSize": -3, "PictureScale": -7})",
         [](auto& s) {
             // A negative FontSize reads as 0, though 5 is raised to 8.
             EXPECT_EQ(s.Watermark.data().FontSize, 0);
             EXPECT_EQ(s.Watermark.data().PictureScale, 0);
         }},
        {R"("Watermark": {"FontSize": 121})", [](auto& s) { EXPECT_EQ(s.Watermark.data().FontSize, 120); }},
        {R"("Watermark": {"TextColor": 4294967295})",
         [](auto& s) { EXPECT_EQ(s.Watermark.data().TextColor, 0u); }},
        {R"("Watermark": {"TextColor": 16777472})",
         [](auto& s) { EXPECT_EQ(s.Watermark.data().TextColor, 256u); }},
    });
}

TEST(JsonReaderMembersTest, OtherSections) {
    RunCases({
        {R"("Color": {"MonoImageThreshold": 300, "MonoTextAndPassThreshold": -4, "ColorMode": 2})",
         [](auto& s) {
             EXPECT_EQ(s.Color.MonoImageThreshold, 255);
             EXPECT_EQ(s.Color.MonoTextAndPassThreshold, 0);
             EXPECT_EQ(s.Color.ColorMode, 2u);
         }},
        {R"("Notification": {"ID": 65537, "V6": {"ID_High": 4294967295, "ID_Low": 12.7, "PageEnd": "E"}})",
         [](auto& s) {
             // ID 65537 reads as 1, ID_High keeps the full unsigned 32-bit maximum and 12.7
             // truncates to 12.
             EXPECT_EQ(s.Notification.data().ID, 1);
             const NotificationV6Record& v6 = s.Notification.data().V6.data();
             EXPECT_EQ(v6.ID_High, 4294967295u);
             EXPECT_EQ(v6.ID_Low, 12u);
             EXPECT_EQ(v6.PageEnd, u"E");
         }},
        {R"("OpenAction": {"StartPage": -1, "Binding": 9})",
         [](auto& s) {
             // Any negative StartPage, -1 or -5, reads as 0xFFFFFFFF; Binding 9 is pulled to 2.
             EXPECT_EQ(s.OpenAction.StartPage, 0xFFFFFFFFu);
             EXPECT_EQ(s.OpenAction.Binding, 2u);
         }},
        {R"("OpenAction": {"StartPage": -5})",
         [](auto& s) { EXPECT_EQ(s.OpenAction.StartPage, 0xFFFFFFFFu); }},
        {R"("Security": {"Level": "high", "EditPermission": 9})",
         [](auto& s) {
             // A string Level falls back to 4, its own fallback, and EditPermission 9 is pulled to
             // 5.
             EXPECT_EQ(s.Security.data().Level, 4u);
             EXPECT_EQ(s.Security.data().EditPermission, 5u);
         }},
        {R"("PDFVersion": {"TrimBox": {"left": 1.5, "top": "x", "bottom": 1e300}, "Version": 12})",
         [](auto& s) {
             // Box members are floats: a string counts as 0, and 1e300, beyond single precision,
             // becomes infinity. Version 12 is pulled to 11.
             const PDFVersionRecord& p = s.PDFVersion.data();
             EXPECT_EQ(p.TrimBox.left, 1.5f);
             EXPECT_EQ(p.TrimBox.top, 0.0f);
             EXPECT_EQ(p.TrimBox.bottom, std::numeric_limits<float>::infinity());
             EXPECT_EQ(p.Version, 11u);
         }},
        {R"("Font": {"Fonts": ["b", "a", "b", "B"], "EmbedFontStyle": 2})",
         [](auto& s) {
             // The repeated "b" is kept once while "B" stays apart from it, so names are told
             // apart by case; EmbedFontStyle 2 is pulled to 1.
             EXPECT_EQ(s.Font.data().Fonts, (FontNameSet{u"B", u"a", u"b"}));
             EXPECT_EQ(s.Font.data().EmbedFontStyle, 1u);
         }},
        {R"("PSName": 5, "PSVersion": "7")",
         [](auto& s) {
             // Values of the wrong kind fall back, PSName to empty and PSVersion to
             // kDefaultPSVersion; a negative PSVersion such as -1.5 reads as 0xFFFFFFFF.
             EXPECT_EQ(s.PSName, u"");
             EXPECT_EQ(s.PSVersion, kDefaultPSVersion);
         }},
        {R"("PSVersion": -1.5)", [](auto& s) { EXPECT_EQ(s.PSVersion, 0xFFFFFFFFu); }},
    });
}

TEST(JsonReaderMembersTest, TextConversion) {
    RunCases({
        {"\"PSName\": \"caf\xC3\xA9 \xE5\x8D\xB0 \xF0\x9F\x98\x80\"",
         [](auto& s) { EXPECT_EQ(s.PSName, u"caf\u00E9 \u5370 \U0001F600"); }},
        {"\"PSName\": \"a\xFF\xC3z\"", [](auto& s) { EXPECT_EQ(s.PSName, u"a\uFFFD\uFFFDz"); }},
        {R"("PSName": "ab\u0000cd", "Summary": {"Title": "\u0000x"})",
         [](auto& s) {
             EXPECT_EQ(s.PSName, u"ab");
             EXPECT_EQ(s.Summary.data().Title, u"");
         }},
        {R"("PSName": "\ud83d\ude00\t\/")", [](auto& s) { EXPECT_EQ(s.PSName, u"\U0001F600\t/"); }},
    });
}

TEST(JsonReaderMembersTest, CommentsAndAdditionTables) {
    RunCases({
        {R"("Addition": {"Int": {"k": 2.5, "big": 1e10}, "Bool": {"b": true}, "Float": {"f": 0.1},
                         "Str": {"s": "text", "\u0000": "cut key"}, "Bool_Array": {"k": [true, false, true]},
                         "Int_Array": {"k": [1, -2]}, "Float_Array": {"k": [0.5]},
                         "Str_Array": {"k": ["x", "y"]}})",
         [](auto& s) {
             const AdditionRecord& a = s.Addition.data();
             EXPECT_EQ(a.Int, (AdditionMap<int32_t>{{u"big", INT32_MIN}, {u"k", 2}}));
             EXPECT_EQ(a.Bool, (AdditionMap<bool>{{u"b", true}}));
             EXPECT_EQ(a.Float, (AdditionMap<float>{{u"f", 0.1f}}));
             EXPECT_EQ(a.Str, (AdditionMap<std::u16string>{{u"", u"cut key"}, {u"s", u"text"}}));
             EXPECT_EQ(a.Bool_Array.at(u"k"), (std::vector<bool>{true, false, true}));
             EXPECT_EQ(a.Int_Array.at(u"k"), (std::vector<int32_t>{1, -2}));
             EXPECT_EQ(a.Float_Array.at(u"k"), (std::vector<float>{0.5f}));
             EXPECT_EQ(a.Str_Array.at(u"k"), (std::vector<std::u16string>{u"x", u"y"}));
         }},
    });
    // Comments go into the existing table: 7, absent from the document, stays, and for 1041 the
    // last entry "c" wins over both "old" and "b". The three-element entry and the empty one are
    // skipped without failing the read.
    PrintSettings_impl settings;
    settings.PSComment = {{7, u"kept"}, {1041, u"old"}};
    ASSERT_EQ(
        ReadDocument(settings, R"({"PSComment": [[0, "a"], [1041, "b"], [1041, "c"], [5, "x", 1], []]})"),
        kResultOk);
    EXPECT_EQ(settings.PSComment, (CommentTable{{0, u"a"}, {7, u"kept"}, {1041, u"c"}}));
}

// A merging read starts every present section from the set's values; some members reset all the same.
TEST(JsonReaderMergeTest, PresentSectionsKeepValuesExceptTheResettingMembers) {
    PrintSettings_impl settings;
    FillSettings(settings);
    ASSERT_EQ(
        ReadDocument(settings,
                     R"({"PSComment": [], "General": {}, "Summary": {}, "PDFVersion": {}, "Security": {},
                               "Watermark": {}, "Notification": {"V6": {}}, "Font": {"Fonts": ["Zapf"]}})",
                     true),
        kResultOk);
    // The expected set is the filled one with only the resetting members changed: the texts of
    // each present section, PSName and PSVersion, Security.Level back to 4, the whole Summary
    // record, and Fonts gaining "Zapf" rather than being replaced.
    PrintSettings_impl expected;
    FillSettings(expected);
    expected.PSName.clear();
    expected.PSVersion = kDefaultPSVersion;
    expected.General.data().OutputFolder.clear();
    expected.Summary.data() = SummaryRecord{};  // texts empty, EmbedPSFileName false
    expected.PDFVersion.data().ICCFileName.clear();
    expected.Security.data().UserPassword.clear();
    expected.Security.data().MasterPassword.clear();
    expected.Security.data().Level = 4;
    expected.Watermark.data().PictureFileName.clear();
    expected.Watermark.data().Text.clear();  // FontName stays
    expected.Notification.data().RegisterMessageString.clear();
    NotificationV6Record& v6 = expected.Notification.data().V6.data();
    v6.PrintStart.clear();
    v6.PrintEnd.clear();
    v6.PageStart.clear();
    v6.PageEnd.clear();
    expected.Font.data().Fonts.insert(u"Zapf");
    EXPECT_EQ(WrittenDocument(settings), WrittenDocument(expected));
    // Not visible in the document once the texts are empty.
    EXPECT_EQ(settings.Notification.data().V6.data().ID_High, 3000000000u);
}

TEST(JsonReaderMergeTest, AdministratorStyleDocumentTouchesOnlyItsSection) {
    PrintSettings_impl settings;
    FillSettings(settings);
    ASSERT_EQ(ReadDocument(settings, R"({"PSComment": [], "Security": {"EditPermission": 0}})", true),
              kResultOk);
    // Level and the passwords, absent from the document, reset as in any present Security object,
    // while PrintPermission and PDF13_DisallowAnnotate keep their filled values; the written
    // documents then show that no other section changed.
    const SecurityRecord& security = settings.Security.data();
    EXPECT_EQ(security.EditPermission, 0u);
    EXPECT_EQ(security.Level, 4u);
    EXPECT_EQ(security.UserPassword, u"");
    EXPECT_EQ(security.MasterPassword, u"");
    EXPECT_EQ(security.PrintPermission, 2u);
    EXPECT_TRUE(security.PDF13_DisallowAnnotate);
    EXPECT_EQ(settings.PSName, u"");
    EXPECT_EQ(settings.PSVersion, kDefaultPSVersion);

    PrintSettings_impl expected;
    FillSettings(expected);
    expected.PSName.clear();
    expected.PSVersion = kDefaultPSVersion;
    expected.Security.data() = security;
    EXPECT_EQ(WrittenDocument(settings), WrittenDocument(expected));
}

TEST(JsonReaderMergeTest, EmptyListRemovesOnlyItsKey) {
    PrintSettings_impl settings;
    // The empty list removes only key "k" of Int_Array; "other" and the Int table, absent from the
    // document, stay.
    settings.Addition.data().Int_Array = {{u"k", {1}}, {u"other", {2}}};
    settings.Addition.data().Int = {{u"n", 3}};
    ASSERT_EQ(ReadDocument(settings, R"({"PSComment": [], "Addition": {"Int_Array": {"k": []}}})", true),
              kResultOk);
    EXPECT_EQ(settings.Addition.data().Int_Array, (AdditionMap<std::vector<int32_t>>{{u"other", {2}}}));
    EXPECT_EQ(settings.Addition.data().Int, (AdditionMap<int32_t>{{u"n", 3}}));
}

TEST(JsonReaderPlainTest, OnlyCommentsGivesANewSetWhateverWasThere) {
    // PSComment is cleared first because comments are read into the existing table; everything
    // else is replaced by the plain read, so the written form matches a new set.
    PrintSettings_impl settings;
    FillSettings(settings);
    settings.PSComment.clear();
    ASSERT_EQ(ReadDocument(settings, R"({"PSComment": []})"), kResultOk);
    const PrintSettings_impl fresh;
    EXPECT_EQ(WrittenDocument(settings), WrittenDocument(fresh));
    // These are the Watermark text and scale that a read without a Watermark section leaves,
    // unlike the "" and 0 an empty Watermark object gives.
    EXPECT_EQ(settings.Watermark.data().Text, u"CONFIDENTIAL");
    EXPECT_EQ(settings.Watermark.data().PictureScale, -1);
    EXPECT_TRUE(settings.Addition.data().Bool.empty());
}

// Which sections a failed read replaced: each probe field differs between a filled and a new set.
std::vector<bool> ReplacedSections(const PrintSettings_impl& s) {
    // One probe per section in reading order: General, Compression, Font, Summary, OpenAction,
    // PDFVersion, Security, Watermark, Color, Notification, Addition. A true entry means the field
    // holds its new-set value, so the section was replaced.
    return {
        s.General.data().Scale == 100,
        !s.Compression.data().ASCIIFormat,
        s.Font.data().Fonts.empty(),
        s.Summary.data().Author.empty(),
        s.OpenAction.StartPage == 1,
        s.PDFVersion.data().Version == 4,
        s.Security.data().EditPermission == 2,
        s.Watermark.data().Style == 0,
        s.Color.ColorMode == 0,
        s.Notification.data().ID == 0,
        s.Addition.data().Int.count(u"Copies") == 0,
    };
}

// The number replaced counts probes from the front: a failure in the k-th section leaves the first
// k - 1 sections replaced and the rest as filled.
struct FailureCase {
    std::string document;  // after the mark
    uint32_t result;
    bool name_stored;  // PSName read from the document ("N")
    int replaced;      // sections replaced, in reading order
};

TEST(JsonReaderFailureTest, PartialStateAfterEachFailure) {
    const std::string head = R"({"PSName": "N", "PSComment": [], )";
    // A General of 5 fails with none replaced, a bad Compression leaves General replaced, a bad
    // Font two sections and a bad PDFVersion five. Text that does not parse (1e999, empty,
    // "hello") or a root array leaves even PSName untouched, while PSName is stored before
    // PSComment is checked. A document that loads replaces all 11.
    const std::vector<FailureCase> cases = {
        {R"({"PSName": "N", "PSComment": [], "General": {"Scale": 1e999}})", kResultNotLoadable, false, 0},
        {"", kResultNotLoadable, false, 0},
        {"hello", kResultNotLoadable, false, 0},
        {R"([{"PSName": "N", "PSComment": []}])", kResultNotLoadable, false, 0},
        {R"({"PSName": "N"})", kResultNotLoadable, true, 0},
        {R"({"PSName": "N", "PSComment": {}})", kResultNotLoadable, true, 0},
        {R"({"PSName": "N", "PSComment": [5]})", kResultNotLoadable, true, 0},
        {R"({"PSName": "N", "PSComment": [["1", "a"]]})", kResultNotLoadable, true, 0},
        {head + R"("General": 5})", kResultNotLoadable, true, 0},
        {head + R"("Compression": {"Color": 5}})", kResultNotLoadable, true, 1},
        {head + R"("Font": {"Fonts": "Arial"}})", kResultNotLoadable, true, 2},
        {head + R"("Font": {"Fonts": ["Arial", 5]}})", kResultNotLoadable, true, 2},
        {head + R"("PDFVersion": {"BleedBox": [1, 2, 3, 4]}})", kResultNotLoadable, true, 5},
        {head + R"("Watermark": []})", kResultNotLoadable, true, 7},
        {head + R"("Notification": {"V6": "x"}})", kResultNotLoadable, true, 9},
        {head + R"("Addition": 1})", kResultNotLoadable, true, 10},
        {head + R"("Addition": {"Int": []}})", kResultNotLoadable, true, 10},
        {head + R"("Addition": {"Bool": {"b": 1}}})", kResultNotLoadable, true, 10},
        {head + R"("Addition": {"Str": {"s": 5}}})", kResultNotLoadable, true, 10},
        {head + R"("Addition": {"Bool_Array": {"k": [true, 1]}}})", kResultNotLoadable, true, 10},
        {head + R"("Addition": {"Float_Array": {"k": 1.5}}})", kResultNotLoadable, true, 10},
        {head + R"("General": {"Scale": "x"}, "Addition": {"Int": {"n": 0}}})", kResultOk, true, 11},
        // Cut off inside Security after a member: what came before is used, the rest starts afresh.
        {head + R"("Security": {"PrintPermission": 1)", kResultOk, true, 11},
        // Cut off right after the colon: Security is a null, earlier sections are already replaced.
        {head + R"("Security":)", kResultNotLoadable, true, 6},
        {head + R"("General": {"OpenPDF": 2}, "Security": {"PrintPermission": 1}} trailing garbage)",
         kResultOk, true, 11},
    };
    // Each case starts from a filled set, so an untouched PSName still holds "Press quality, A3".
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.document);
        PrintSettings_impl settings;
        FillSettings(settings);
        EXPECT_EQ(ReadDocument(settings, c.document), c.result);
        EXPECT_EQ(settings.PSName, c.name_stored ? u"N" : u"Press quality, A3");
        std::vector<bool> expected(11, false);
        std::fill_n(expected.begin(), c.replaced, true);
        EXPECT_EQ(ReplacedSections(settings), expected);
    }
}

// Reading stops at the first bad entry. [2, "b", "c"] is skipped for its three elements, and [3,
// 4], lacking a string, fails the read. {1, "a"} before it stays, and [5, "e"] after it is never
// stored.
TEST(JsonReaderFailureTest, CommentsBeforeABadEntryStay) {
    PrintSettings_impl settings;
    EXPECT_EQ(ReadDocument(settings, R"({"PSComment": [[1, "a"], [2, "b", "c"], [3, 4], [5, "e"]]})"),
              kResultNotLoadable);
    EXPECT_EQ(settings.PSComment, (CommentTable{{1, u"a"}}));
}

// A cut after a member and its comma still loads, with both members before the cut, because the
// reader takes what came before a syntax error.
TEST(JsonReaderFailureTest, CutOffInsideSecurityKeepsTheMembersBeforeTheCut) {
    PrintSettings_impl settings;
    ASSERT_EQ(ReadDocument(settings,
                           R"({"PSComment": [], "Security": {"PrintPermission": 1, "EditPermission": 5,)"),
              kResultOk);
    EXPECT_EQ(settings.Security.data().PrintPermission, 1u);
    EXPECT_EQ(settings.Security.data().EditPermission, 5u);
}

TEST(JsonReaderFailureTest, StreamIsReadFromByteThree) {
    // ReadJsonStream skips the first three bytes whatever they are. Without a mark it loses "{\"P"
    // and fails, "xyz" is dropped like a mark, and a two-byte stream leaves nothing to read.
    PrintSettings_impl settings;
    std::istringstream unmarked(R"({"PSComment": []})");
    EXPECT_EQ(settings.ReadJsonStream(unmarked, false), kResultNotLoadable);
    std::istringstream other_mark("xyz{\"PSComment\": [], \"PSName\": \"M\"}");
    EXPECT_EQ(settings.ReadJsonStream(other_mark, false), kResultOk);
    EXPECT_EQ(settings.PSName, u"M");
    std::istringstream short_stream("ab");
    EXPECT_EQ(settings.ReadJsonStream(short_stream, false), kResultNotLoadable);
}

TEST(JsonReaderHostileInputTest, DeepNestingIsRefusedAndLeavesTheSetAlone) {
    // levels counts the nested values each repetition opens, so the total depth is 1 + depth *
    // levels. 99 arrays give 100 and load, 150 give 151 and are refused, and 99 repetitions of
    // "[{\"a\":" give 199.
    struct Nesting {
        std::string open;
        std::string close;
        size_t levels;  // arrays and objects per repetition
    };
    for (const Nesting& n :
         {Nesting{"[", "]", 1}, Nesting{"{\"a\":", "}", 1}, Nesting{"[{\"a\":", "}]", 2}}) {
        for (const size_t depth : {size_t{99}, size_t{150}, size_t{100000}}) {
            std::string nested;
            for (size_t i = 0; i < depth; ++i) {
                nested += n.open;
            }
            nested += "1";
            for (size_t i = 0; i < depth; ++i) {
                nested += n.close;
            }
            SCOPED_TRACE(n.open + " x " + std::to_string(depth));
            PrintSettings_impl settings;
            FillSettings(settings);
            // The nesting sits under an unknown root member. When the depth is allowed, the plain
            // read succeeds and resets PSName to empty; when it is refused, PSName keeps its
            // filled value.
            const uint32_t result = ReadDocument(settings, R"({"PSComment": [], "Deep": )" + nested + "}");
            const bool too_deep = 1 + depth * n.levels > 100;  // the root is a level too
            EXPECT_EQ(result, too_deep ? kResultNotLoadable : kResultOk);
            EXPECT_EQ(settings.PSName, too_deep ? u"Press quality, A3" : u"");
        }
    }
}

TEST(JsonReaderHostileInputTest, ArbitraryBytesNeverEndTheProgram) {
    PrintSettings_impl filled;
    FillSettings(filled);
    const std::string valid = WrittenDocument(filled);
    // A fixed seed makes the 400 mutated documents the same on every run.
    std::mt19937 random(12345);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = valid;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < edits; ++i) {
            // Edits start at byte 3, so the three leading bytes the reader skips stay as written;
            // each edit overwrites a byte, erases up to 16 bytes or cuts the text there.
            const size_t at = 3 + random() % (bytes.size() - 3);
            switch (random() % 3) {
                case 0:
                    bytes[at] = static_cast<char>(random() % 256);
                    break;
                case 1:
                    bytes.erase(at, 1 + random() % 16);
                    break;
                default:
                    bytes.resize(at);
                    break;
            }
            // Every edit leaves at least three bytes; stopping below four keeps bytes.size() - 3
            // at 1 or more, so the modulo above never divides by zero.
            if (bytes.size() < 4) {
                break;
            }
        }
        PrintSettings_impl settings;
        std::istringstream in(bytes);
        // Odd rounds use a merging read and even rounds a plain one; either way only the two
        // result codes may come back.
        const uint32_t result = settings.ReadJsonStream(in, (round & 1) != 0);
        EXPECT_TRUE(result == kResultOk || result == kResultNotLoadable);
    }
    for (int round = 0; round < 200; ++round) {
        // Strings of 3 to 66 bytes drawn from JSON punctuation, a digit and letters of literals
        // and escapes. The index runs to 16, which picks the literal's terminating NUL, so NUL
        // bytes appear as well.
        std::string bytes(3 + random() % 64, '\0');
        for (char& c : bytes) {
            c = "{}[]\":,0e-.tfn\\u"[random() % 17];
        }
        PrintSettings_impl settings;
        std::istringstream in(bytes);
        const uint32_t result = settings.ReadJsonStream(in, false);
        EXPECT_TRUE(result == kResultOk || result == kResultNotLoadable);
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
