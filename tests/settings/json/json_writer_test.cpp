/*
 * Checks the JSON text written for a print-settings set, byte for byte, and that it reads back to
 * the same set. The tests fill a PrintSettings_impl, write it with WrittenDocument, and compare
 * whole documents or single lines found with LineOf. Before ReadDocument or picojson parses the
 * text, its first three bytes are cut. Several tests parse that text with picojson and serialize
 * it again, indented; they require the same text back, so the writer's layout must match the
 * library's own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "settings/files/print_settings.h"
#include "settings/json/json_library.h"
#include "settings/json/json_string.h"
#include "tests/settings/filled_settings.h"
#include "tests/settings/json_documents.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::Document;
using Testing::FillSettings;
using Testing::ReadDocument;
using Testing::WrittenDocument;

// The full text written for a default-constructed set. Keys are sorted at every level and indented
// by two spaces per level. Addition and Notification's V6 are absent, PSComment is an empty array,
// and PictureScale is -1.
constexpr char kNewSetDocument[] = R"({
  "Color": {
    "BlackToK100": false,
    "ColorMode": 0,
    "GrayDecreasingMethod": 0,
    "MonoDecreasingMethod": 0,
    "MonoImageFilter": 0,
    "MonoImageThreshold": 128,
    "MonoTextAndPassThreshold": 128
  },
  "Compression": {
    "ASCIIFormat": false,
    "Color": {
      "CompressionMethod": 0,
      "DownSamplingMethod": 2,
      "JpegQuality": 95,
      "ResolutionTarget": 150,
      "ResolutionThreshold": 225
    },
    "Gray": {
      "CompressionMethod": 0,
      "DownSamplingMethod": 2,
      "JpegQuality": 95,
      "ResolutionTarget": 150,
      "ResolutionThreshold": 225
    },
    "HighCompress": true,
    "Mono": {
      "DownSamplingMethod": 2,
      "MonoCompressionMethod": 2,
      "ResolutionTarget": 1200,
      "ResolutionThreshold": 1800
    },
    "TextAndLineArt": true
  },
  "Font": {
    "EmbedBase14": true,
    "EmbedFontStyle": 0,
    "Fonts": [],
    "WhenFailedToEmbed": 1
  },
  "General": {
    "Linearize": true,
    "NoOutputBlankPage": false,
    "OpenPDF": 1,
    "OutputFolder": "",
    "PaperHeight": 297,
    "PaperName": 9,
    "PaperOrientation": 0,
    "PaperResolution": 600,
    "PaperType": 0,
    "PaperWidth": 210,
    "SaveStyle": 0,
    "Scale": 100,
    "URLLink": false,
    "WhenSameName": 0
  },
  "Notification": {
    "ID": 0,
    "RegisterMessageString": ""
  },
  "OpenAction": {
    "Binding": 1,
    "CenterWindow": false,
    "FitToPage": false,
    "FullScreen": false,
    "HideMenu": false,
    "HideToolBar": false,
    "HideWindowControl": false,
    "PageAdjust": 0,
    "PageLayout": 0,
    "PageMode": 0,
    "ShowDocumentTitle": false,
    "StartPage": 1
  },
  "PDFVersion": {
    "BleedBox": {
      "bottom": 0,
      "left": 0,
      "right": 0,
      "top": 0
    },
    "ICCFileName": "",
    "TrimBox": {
      "bottom": 0,
      "left": 0,
      "right": 0,
      "top": 0
    },
    "UseBleedBox": false,
    "UseTrimBox": false,
    "Version": 4,
    "WhenErroredPDFAX": 0
  },
  "PSComment": [],
  "PSName": "",
  "PSVersion": 70000,
  "Security": {
    "AllowAccessFromScreenReader": true,
    "AllowCopyContent": false,
    "EditPermission": 2,
    "Level": 4,
    "MasterPassword": "",
    "PDF13_DisallowAnnotate": false,
    "PDF13_DisallowCopy": true,
    "PDF13_DisallowModify": true,
    "PDF13_DisallowPrint": true,
    "PrintPermission": 0,
    "UserPassword": ""
  },
  "Summary": {
    "Author": "",
    "Creator": "",
    "EmbedPSFileName": false,
    "Keywords": "",
    "Subject": "",
    "Title": ""
  },
  "Watermark": {
    "DiagonalText": true,
    "FontName": "Arial",
    "FontSize": 0,
    "HorizontalPosition": 1,
    "PictureFileName": "",
    "PictureScale": -1,
    "Style": 0,
    "Text": "CONFIDENTIAL",
    "TextColor": 255,
    "Transparency": 0,
    "VerticalPosition": 1,
    "VisibleInDisplay": true,
    "VisibleInPrint": true,
    "ZOrder": 0
  }
}
)";

// The line of the written document that holds `key`, without its indentation.
std::string LineOf(const std::string& document, const std::string& key) {
    // Only the first match counts, so "left" and "top" find BleedBox's entries, which come before
    // TrimBox's.
    const size_t at = document.find("\"" + key + "\":");
    // A key that was never written yields a marker that no expected line contains, so the test
    // fails instead of crashing.
    if (at == std::string::npos) {
        return "(missing)";
    }
    // For the document's last line, find returns npos; substr then clamps the length and takes the
    // text to the end.
    return document.substr(at, document.find('\n', at) - at);
}

TEST(JsonWriterTest, NewSetBytes) {
    const PrintSettings_impl settings;
    // A default set must give exactly the reference text, including key order, spacing and the
    // final newline.
    EXPECT_EQ(WrittenDocument(settings), Document(kNewSetDocument));
}

// Floats are widened to double and printed with 17 significant digits: 25.4f becomes
// 25.399999618530273 and 0.1f becomes 0.10000000149011612. PaperName, TextColor and ID_High print
// as unsigned. StartPage and PSVersion print as signed 32-bit values, so 0xFFFFFFFF gives -1 and
// 0x80000000 gives -2147483648.
TEST(JsonWriterTest, NumberForms) {
    PrintSettings_impl s;
    s.General.data().PaperWidth = 25.4f;
    s.General.data().PaperName = 65535;
    s.Watermark.data().TextColor = 0xFFFFFFFFu;
    s.Watermark.data().PictureScale = -7;
    s.OpenAction.StartPage = 0xFFFFFFFFu;
    s.Notification.data().V6.data().ID_High = 4294967295u;
    // A non-empty PageEnd makes V6 appear, so that ID_High has a line to find.
    s.Notification.data().V6.data().PageEnd = u"E";
    s.Compression.data().Color.data().JpegQuality = 255;
    s.PSVersion = 0x80000000u;
    s.PDFVersion.data().BleedBox.left = 1e20f;
    s.PDFVersion.data().BleedBox.top = -0.5f;
    s.Addition.data().Float = {{u"f", 0.1f}};
    s.Addition.data().Int_Array = {{u"k", {INT32_MIN, 0}}};
    const std::string doc = WrittenDocument(s);
    EXPECT_EQ(LineOf(doc, "PaperWidth"), R"("PaperWidth": 25.399999618530273,)");
    EXPECT_EQ(LineOf(doc, "PaperName"), R"("PaperName": 65535,)");
    EXPECT_EQ(LineOf(doc, "TextColor"), R"("TextColor": 4294967295,)");
    EXPECT_EQ(LineOf(doc, "PictureScale"), R"("PictureScale": -7,)");
    // No trailing comma, because StartPage is the last key of OpenAction; likewise "top" ends
    // BleedBox and "f" is the only Float entry.
    EXPECT_EQ(LineOf(doc, "StartPage"), R"("StartPage": -1)");
    EXPECT_EQ(LineOf(doc, "ID_High"), R"("ID_High": 4294967295,)");
    EXPECT_EQ(LineOf(doc, "JpegQuality"), R"("JpegQuality": 255,)");
    EXPECT_EQ(LineOf(doc, "PSVersion"), R"("PSVersion": -2147483648,)");
    EXPECT_EQ(LineOf(doc, "left"), R"("left": 1.0000000200408773e+20,)");
    EXPECT_EQ(LineOf(doc, "top"), R"("top": -0.5)");
    EXPECT_EQ(LineOf(doc, "f"), R"("f": 0.10000000149011612)");
    // The INT32_MIN element of the array is written as a plain negative number, one element per
    // line at eight spaces of indent.
    EXPECT_NE(doc.find("\"k\": [\n        -2147483648,\n        0\n      ]"), std::string::npos) << doc;
}

TEST(JsonWriterTest, TextEscapesAndEncoding) {
    PrintSettings_impl s;
    s.PSName = u"tab\there/slash \"q\" back\\ \b\f\n\r \x01\x1f\x7f caf\u00E9 \U0001F600";
    // Text is cut at an embedded NUL: "before\0after" comes out as "before".
    s.Summary.data().Title = std::u16string(u"before\0after", 12);
    // A lone surrogate cannot be encoded in UTF-8 and comes out as U+FFFD (EF BF BD).
    s.Summary.data().Subject = u"lone \xD800 surrogate";
    const std::string doc = WrittenDocument(s);
    EXPECT_EQ(LineOf(doc, "PSName"),
              "\"PSName\": \"tab\\there\\/slash \\\"q\\\" back\\\\ \\b\\f\\n\\r \\u0001\\u001f\\u007f "
              "caf\xC3\xA9 \xF0\x9F\x98\x80\",");
    EXPECT_EQ(LineOf(doc, "Title"), R"("Title": "before")");
    EXPECT_EQ(LineOf(doc, "Subject"), "\"Subject\": \"lone \xEF\xBF\xBD surrogate\",");
}

// The one escaper: in the library's form every byte comes out as the library writes it (the form of every
// settings document and of the check's messages); in the required form only what JSON needs is escaped.
// Both read back as the byte.
TEST(JsonWriterTest, EscapesOfEveryByte) {
    // Each single byte is quoted alone; unescaped, that gives three characters: quote, byte,
    // quote.
    for (int i = 0; i < 256; ++i) {
        const std::string byte(1, static_cast<char>(i));
        SCOPED_TRACE(i);
        // The default form must equal picojson's own serialization of the same one-byte string.
        EXPECT_EQ(Json::Quoted(byte), picojson::value(byte).serialize());
        const std::string required = Json::Quoted(byte, Json::Escapes::kRequired);
        // The required form escapes only control bytes below 0x20, the double quote and the
        // backslash; any other byte stays as it is, so the result is longer than 3 exactly when an
        // escape was needed.
        const bool needed = i < 0x20 || byte == "\"" || byte == "\\";
        EXPECT_EQ(required.size() > 3, needed) << required;
        // Both forms, including bytes above 0x7F that are not valid UTF-8 alone, must parse back
        // to the original byte.
        for (const std::string& text : {Json::Quoted(byte), required}) {
            picojson::value back;
            EXPECT_TRUE(picojson::parse(back, text).empty()) << text;
            EXPECT_EQ(back.is<std::string>() ? back.get<std::string>() : "", byte) << text;
        }
    }
    EXPECT_EQ(Json::Quoted("a/\b\x7f\n", Json::Escapes::kRequired), "\"a/\\u0008\x7f\\n\"");
}

TEST(JsonWriterTest, CommentsInKeyOrderAndAlwaysPresent) {
    PrintSettings_impl s;
    // The comments are added out of order; the writer emits them by ascending key, 0 before 1041,
    // each as a two-element [key, text] array.
    s.PSComment = {{1041, u"b"}, {0, u"a"}};
    const std::string doc = WrittenDocument(s);
    EXPECT_NE(
        doc.find("\"PSComment\": [\n    [\n      0,\n      \"a\"\n    ],\n    [\n      1041,\n      \"b\"\n"
                 "    ]\n  ],"),
        std::string::npos)
        << doc;
}

// V6 is written only when PageEnd is non-empty. A set ID_High alone is dropped, and it reads back
// as 0.
TEST(JsonWriterTest, NotificationV6OnlyWithAMessageName) {
    PrintSettings_impl s;
    s.Notification.data().V6.data().ID_High = 5;
    std::string doc = WrittenDocument(s);
    EXPECT_NE(doc.find("\"Notification\": {\n    \"ID\": 0,\n    \"RegisterMessageString\": \"\"\n  },"),
              std::string::npos);
    PrintSettings_impl back;
    // Reading the written text must succeed even though the V6 data was left out of it.
    ASSERT_EQ(ReadDocument(back, doc.substr(3)), kResultOk);
    EXPECT_EQ(back.Notification.data().V6.data().ID_High, 0u);

    s.Notification.data().V6.data().PageEnd = u"End";
    doc = WrittenDocument(s);
    EXPECT_NE(
        doc.find("\"V6\": {\n      \"ID_High\": 5,\n      \"ID_Low\": 0,\n      \"PageEnd\": \"End\"\n    }"),
        std::string::npos)
        << doc;
}

// Addition entries that hold 0, false, an empty string, or a float of 0, -0 or NaN are omitted. If
// nothing is left, the whole Addition object is omitted.
TEST(JsonWriterTest, AdditionKeepsOnlyEntriesThatSaySomething) {
    PrintSettings_impl s;
    AdditionRecord& a = s.Addition.data();
    a.Int = {{u"zero", 0}};
    a.Bool = {{u"off", false}};
    a.Float = {{u"zero", 0.0f}, {u"negative zero", -0.0f}, {u"nan", std::nanf("")}};
    a.Str = {{u"empty", u""}};
    // NaN here is skipped as an empty value; elsewhere in the document a non-finite float makes
    // the write fail.
    EXPECT_EQ(WrittenDocument(s).find("Addition"), std::string::npos);

    a.Int = {{u"zero", 0}, {u"five", 5}};
    // An empty array is still written as [], unlike an empty scalar.
    a.Str_Array = {{u"none", {}}};
    const std::string doc = WrittenDocument(s);
    // "Addition" sorts before "Color", so it is the first key of the document.
    EXPECT_NE(
        doc.find("{\n  \"Addition\": {\n    \"Int\": {\n      \"five\": 5\n    },\n    \"Str_Array\": {\n"
                 "      \"none\": []\n    }\n  },"),
        std::string::npos)
        << doc;
    PrintSettings_impl back;
    ASSERT_EQ(ReadDocument(back, doc.substr(3)), kResultOk);
    EXPECT_EQ(back.Addition.data().Int, (AdditionMap<int32_t>{{u"five", 5}}));
    // Reading "none": [] creates no entry, so an empty array does not survive a round trip.
    EXPECT_TRUE(back.Addition.data().Str_Array.empty());
}

// Table keys are UTF-16 but the document orders names by their UTF-8 bytes, and distinct keys can meet in
// one name (text after a NUL is cut, a lone surrogate becomes U+FFFD): the document is then laid out as the
// JSON library lays out its own tree, which keeps the first of equal names put into an object.
TEST(JsonWriterTest, AdditionKeysInUtf8OrderFirstOfEqualNamesKept) {
    struct Case {
        const char* name;
        void (*fill)(AdditionRecord&);
        const char* expected;  // the Addition object's text
    };
    const Case cases[] = {
        {"U+FF01 before U+1F600, unlike in UTF-16",
         [](AdditionRecord& a) {
             // In UTF-16 the surrogate pair for U+1F600 (D83D…) sorts below FF01. In UTF-8, EF BC
             // 81 sorts below F0 9F 98 80, so "bang" comes first.
             a.Str = {{u"\U0001F600", u"smile"}, {u"\uFF01", u"bang"}};
         },
         "\"Str\": {\n      \"\xEF\xBC\x81\": \"bang\",\n      \"\xF0\x9F\x98\x80\": \"smile\"\n    }"},
        {"keys equal up to a NUL",
         [](AdditionRecord& a) {
             // Both keys become "a" once cut at the NUL. Only one line survives, and the expected
             // value is 2, which belongs to a\0b.
             a.Int = {{std::u16string(u"a\0c", 3), 3}, {std::u16string(u"a\0b", 3), 2}};
         },
         "\"Int\": {\n      \"a\": 2\n    }"},
        {"an entry left out does not hide its twin",
         [](AdditionRecord& a) {
             // a\0b holds 0 and is omitted, so it does not claim the name; a\0c's value 3 is
             // written under "a".
             a.Int = {{std::u16string(u"a\0b", 3), 0}, {std::u16string(u"a\0c", 3), 3}};
         },
         "\"Int\": {\n      \"a\": 3\n    }"},
        {"a lone surrogate meets U+FFFD",
         [](AdditionRecord& a) {
             // The key D800 and the key FFFD both become EF BF BD. The expected value is 1, from
             // D800. "z" (0x7A) sorts before the 0xEF lead byte, and its empty array is kept.
             a.Int_Array = {{u"\uFFFD", {2}}, {u"\xD800", {1}}, {u"z", {}}};
         },
         "\"Int_Array\": {\n      \"z\": [],\n      \"\xEF\xBF\xBD\": [\n        1\n      ]\n    }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintSettings_impl s;
        c.fill(s.Addition.data());
        const std::string doc = WrittenDocument(s);
        EXPECT_NE(doc.find(c.expected), std::string::npos) << doc;
        picojson::value tree;
        // Parsing the text must report no error; the empty string is picojson's success value.
        ASSERT_EQ(picojson::parse(tree, doc.substr(3)), "");
        // Re-serializing with indentation must give the same bytes, which also checks the order of
        // the merged keys.
        EXPECT_EQ(tree.serialize(true), doc.substr(3));
    }
}

// The writer lays the text out itself: it must be the library's own indented form of the same document.
TEST(JsonWriterTest, TextIsTheLibrarysFormOfTheDocument) {
    PrintSettings_impl s;
    FillSettings(s);
    s.PSName = u"tab\there/slash \"q\" \x01\x7f caf\u00E9";
    // Negative zero is written as -0, which is picojson's form too.
    s.General.data().PaperWidth = -0.0f;
    s.PDFVersion.data().BleedBox.left = 1e20f;
    s.Font.data().Fonts.clear();
    const std::string doc = WrittenDocument(s);
    picojson::value tree;
    ASSERT_EQ(picojson::parse(tree, doc.substr(3)), "");
    EXPECT_EQ(tree.serialize(true), doc.substr(3));
    EXPECT_EQ(LineOf(doc, "PaperWidth"), R"("PaperWidth": -0,)");
}

TEST(JsonWriterTest, NonFiniteFloatFailsWithoutWriting) {
    // Each case puts one NaN or infinity into a float field, an Addition float, or a float array.
    const std::vector<std::pair<const char*, void (*)(PrintSettings_impl&)>> cases = {
        {"PaperWidth NaN", [](PrintSettings_impl& s) { s.General.data().PaperWidth = std::nanf(""); }},
        {"PaperHeight inf",
         [](PrintSettings_impl& s) {
             s.General.data().PaperHeight = std::numeric_limits<float>::infinity();
         }},
        {"box -inf",
         [](PrintSettings_impl& s) {
             s.PDFVersion.data().BleedBox.bottom = -std::numeric_limits<float>::infinity();
         }},
        {"Float inf",
         [](PrintSettings_impl& s) {
             s.Addition.data().Float = {{u"f", std::numeric_limits<float>::infinity()}};
         }},
        {"Float_Array NaN",
         [](PrintSettings_impl& s) {
             s.Addition.data().Float_Array = {{u"k", {1.0f, std::nanf("")}}};
         }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        PrintSettings_impl s;
        FillSettings(s);
        spoil(s);
        std::ostringstream out;
        // Writing must return kResultNotFinite and leave the stream empty, so no partial document
        // is emitted.
        EXPECT_EQ(s.WriteJson(out), kResultNotFinite);
        EXPECT_EQ(out.str(), "");
        PrintSettings handle;
        spoil(handle.impl());
        // Save on the PrintSettings wrapper must also fail, and still leave the shared stream
        // empty.
        EXPECT_FALSE(handle.Save(out));
        EXPECT_EQ(out.str(), "");
    }
}

TEST(JsonWriterRoundTripTest, NewSetReadsBackAsNewSetButPictureScale) {
    const PrintSettings_impl fresh;
    PrintSettings_impl back;
    // Filling the target first checks that reading a fresh document overwrites every field, rather
    // than reading into a default object.
    FillSettings(back);
    back.PSComment.clear();  // a read adds comments to the table, it does not empty it
    ASSERT_EQ(ReadDocument(back, WrittenDocument(fresh).substr(3)), kResultOk);
    // A PictureScale of -1 does not survive: it reads back as 0, so it is reset before the texts
    // are compared.
    EXPECT_EQ(back.Watermark.data().PictureScale, 0);
    back.Watermark.data().PictureScale = -1;
    EXPECT_EQ(WrittenDocument(back), WrittenDocument(fresh));
    // Reading replaces the font list instead of merging it with the filled one.
    EXPECT_TRUE(back.Font.data().Fonts.empty());
}

TEST(JsonWriterRoundTripTest, FilledSetReadsBackUnchanged) {
    PrintSettings_impl filled;
    FillSettings(filled);
    const std::string doc = WrittenDocument(filled);
    PrintSettings_impl back;
    ASSERT_EQ(ReadDocument(back, doc.substr(3)), kResultOk);
    EXPECT_EQ(WrittenDocument(back), doc);
    EXPECT_EQ(back.PSComment, filled.PSComment);
    EXPECT_EQ(back.Addition.data().Float, filled.Addition.data().Float);
    EXPECT_EQ(back.Addition.data().Bool_Array, filled.Addition.data().Bool_Array);
    // Values above INT32_MAX, such as 3000000000, must come back unchanged.
    EXPECT_EQ(back.Notification.data().V6.data().ID_High, 3000000000u);
    EXPECT_EQ(back.OpenAction.StartPage, 3u);
}

TEST(JsonWriterRoundTripTest, DocumentFarLargerThanTypical) {
    PrintSettings_impl big;
    FillSettings(big);
    big.Summary.data().Keywords = std::u16string(30000, u'k');
    // The 500 keys are unique: each pairs a letter, i % 26, with a run of i / 26 + 1 x's, so i =
    // 27 gives "listBxx".
    for (int i = 0; i < 500; ++i) {
        big.Addition.data().Int_Array[u"list" + std::u16string(1, char16_t(u'A' + i % 26)) +
                                      std::u16string(i / 26 + 1, u'x')] = {i, -i};
    }
    const std::string doc = WrittenDocument(big);
    // The 30000 keyword characters plus the arrays push the document past 60000 bytes.
    ASSERT_GT(doc.size(), 60000u);
    // The text ends with Watermark's closing brace, the outer brace and a final newline.
    EXPECT_EQ(doc.substr(doc.size() - 4), "}\n}\n");
    PrintSettings_impl back;
    ASSERT_EQ(ReadDocument(back, doc.substr(3)), kResultOk);
    EXPECT_EQ(back.Summary.data().Keywords, big.Summary.data().Keywords);
    EXPECT_EQ(back.Addition.data().Int_Array, big.Addition.data().Int_Array);
    // Writing the set read back must reproduce the large document exactly.
    EXPECT_EQ(WrittenDocument(back), doc);
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
