/*
 * Tests the document check against the reader it describes. Saved settings, or hand-written
 * snippets, go both to CheckJsonDocument and to PrintSettings_impl::ReadJsonStream. Each test
 * requires the check's loads flag to match the reader's result, its findings to stand at the
 * expected line and column, and its merge notes to match what a merging read changes. ParseTree
 * runs with and without ParsePositions to show that noting positions leaves the tree as it is. The
 * reader always gets three mark bytes before the text, while the check and ParseTree get the bare
 * text.
 */
#include "settings/json/json_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "settings/files/print_settings.h"
#include "settings/json/json_parse.h"
#include "tests/settings/filled_settings.h"

namespace Quorvane::Folioprint::PrintSettings::Json {
namespace {

// Builds the document most tests cut and reparse: a filled set written by Save, which must
// succeed, with its first three bytes dropped so the check and the tree parse see bare JSON.
std::string FilledDocument() {
    PrintSettings settings;
    Testing::FillSettings(settings.impl());
    std::ostringstream out;
    EXPECT_TRUE(settings.Save(out));
    return out.str().substr(3);  // without the byte-order mark
}

// Runs the check on a text in the given read mode, with a default-constructed third argument.
DocumentCheck Check(const std::string& text, ReadMode mode = ReadMode::kPlain) {
    std::istringstream in(text);
    return CheckJsonDocument(in, mode, {});
}

// Where a text ends: the position a parse that runs out of text stops at.
TextPosition EndOf(const std::string& text) {
    // A newline moves to the next line and sets the column back to 1. Every byte that is not a
    // UTF-8 continuation byte (bits 10xxxxxx) advances the column, so a character counts once
    // whatever its length: for "a\xC3\xA9" the column moves twice, not three times.
    TextPosition at;
    for (const char c : text) {
        if (c == '\n') {
            ++at.line;
            at.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++at.column;
        }
    }
    return at;
}

// An error other than the syntax error, which the partial document may outlive.
bool HasError(const DocumentCheck& check) {
    // A cut document can hold a syntax error and still load, so only the other errors count; the
    // first test pairs their presence with the reader refusing the document.
    for (const Finding& finding : check.findings) {
        if (finding.severity == Severity::kError && !finding.message.starts_with("syntax error")) {
            return true;
        }
    }
    return false;
}

// The check says a document loads exactly when the reader loads it, and a syntax error stops where the
// text stops, for a document cut at every byte (plain and merging reads fail at the same points).
TEST(JsonCheckTest, AgreesWithTheReaderOnEveryCutOfADocument) {
    // Every prefix, from the empty text to the whole document, is checked and read; the reader
    // gets the mark first because ReadJsonStream skips three bytes.
    const std::string document = FilledDocument();
    for (size_t length = 0; length <= document.size(); ++length) {
        const std::string cut = document.substr(0, length);
        SCOPED_TRACE("cut at " + std::to_string(length));
        const DocumentCheck check = Check(cut);
        PrintSettings_impl settings;
        std::istringstream in("\xEF\xBB\xBF" + cut);
        const bool loads = settings.ReadJsonStream(in, false) == kResultOk;
        ASSERT_EQ(check.loads, loads);
        // Each refusal must come with an error other than a syntax error, and each load with none.
        ASSERT_EQ(HasError(check), !loads);
        if (length < document.size() - 1) {  // the last byte is the line feed after the document
            // A cut anywhere before the final line feed leaves the text unfinished, so a syntax
            // error must be reported, at the position just past the cut's last character.
            bool stopped = false;
            for (const Finding& finding : check.findings) {
                if (finding.message.starts_with("syntax error")) {
                    stopped = true;
                    EXPECT_EQ(finding.at.line, EndOf(cut).line);
                    EXPECT_EQ(finding.at.column, EndOf(cut).column);
                }
            }
            ASSERT_TRUE(stopped);
        }
    }
    // The whole document, line feed included, gives no finding of any severity.
    EXPECT_TRUE(Check(document).findings.empty());
}

// The parse that notes positions builds the very tree the reader's parse builds, also when it stops early.
TEST(JsonCheckTest, NotingPositionsBuildsTheSameTree) {
    const std::string document = FilledDocument();
    // Three lengths: the whole document, half of it and its first ten bytes. One complete parse
    // and two that stop early are each compared by outcome and by serialized tree.
    for (const size_t length : {document.size(), document.size() / 2, size_t{10}}) {
        std::istringstream plain_in(document.substr(0, length));
        std::istringstream noted_in(document.substr(0, length));
        picojson::value plain;
        picojson::value noted;
        ParsePositions positions;
        EXPECT_EQ(ParseTree(plain_in, &plain), ParseTree(noted_in, &noted, &positions));
        EXPECT_EQ(plain.serialize(), noted.serialize());
    }
}

// Each value's offset counts bytes, whatever the characters and lines before it.
TEST(JsonCheckTest, ValueOffsetsCountBytes) {
    // The document mixes a leading newline and space, a two-byte character and an escape in a key,
    // a three-byte character, CR LF, a tab and an exponent. Counting characters or lines instead
    // of bytes would shift the offsets, which std::string::find takes from the raw bytes.
    const std::string document =
        "\n {\"\xC3\xA9\\n\": [1, \"\xE2\x82\xAC\" ,\r\n{\"k\":\t-2.5e1}], \"z\" : null}";
    std::istringstream in(document);
    picojson::value tree;
    ParsePositions positions;
    ASSERT_EQ(ParseTree(in, &tree, &positions), ParseOutcome::kComplete);
    EXPECT_EQ(positions.root.offset, document.find('{'));
    // Members are looked up by their decoded name, so the key's \n escape is the single byte 0x0A;
    // the ASSERT guards the dereferences that follow.
    const ValuePositions* list = positions.root.Member("\xC3\xA9\n");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->children.size(), 3u);
    EXPECT_EQ(list->offset, document.find('['));
    EXPECT_EQ(list->children[0].offset, document.find('1'));
    // A string's offset is that of its opening quote, not of the first byte of its text.
    EXPECT_EQ(list->children[1].offset, document.find("\"\xE2\x82\xAC"));
    EXPECT_EQ(list->children[2].offset, document.find("{\"k\""));
    EXPECT_EQ(list->children[2].Member("k")->offset, document.find("-2.5e1"));
    EXPECT_EQ(positions.root.Member("z")->offset, document.find("null"));
}

// One expected finding: the case name for the trace, the document, the line and column (both
// counted from 1) where the finding must stand, its severity and a part of its message.
struct FindingCase {
    const char* name;
    std::string document;
    uint32_t line;
    uint32_t column;
    Severity severity;
    std::string message;  // the finding's message holds this
};

// One case per kind of finding, each at the position of the member's name or value, or of the error.
TEST(JsonCheckTest, EachKindOfFindingAtItsPosition) {
    // Columns count characters. In "unexpected character" the stray quote after "[] " is the 18th
    // character of the line. In the last case the two multi-byte characters take two columns,
    // putting "Fnt" at 35 where byte counting would give 38. A missing PSComment is reported at
    // 1:1, the root's brace, and a repeated name at the later name, with the earlier one's
    // position in the message.
    const FindingCase cases[] = {
        {"syntax error that still loads", "{\"PSComment\": [],\n \"General\": {\"Scale\": 50,", 2, 26,
         Severity::kError,
         "syntax error, the text ends early in General: the reader takes what came before it"},
        {"syntax error that does not load", "{\"PSComment\": [],\n \"Security\": ", 2, 14, Severity::kError,
         "and that does not load"},
        {"unexpected character", "{\"PSComment\": [] \"General\": {}}", 1, 18, Severity::kError,
         "syntax error, unexpected '\"'"},
        {"PSComment missing", "{\"PSName\": \"x\"}", 1, 1, Severity::kError,
         "PSComment is missing (every settings document needs one; [] will do): the document does not load"},
        {"PSComment not an array", "{\"PSComment\": {}}", 1, 15, Severity::kError,
         "PSComment must be an array, not an object"},
        {"PSComment entry not an array", "{\"PSComment\": [[1, \"a\"], 5]}", 1, 26, Severity::kError,
         "PSComment[1]: an entry must be a [number, string] pair, not a number"},
        {"PSComment entry skipped", "{\"PSComment\": [[1, \"a\", \"b\"]]}", 1, 16, Severity::kWarning,
         "an entry of 3 elements is not a comment"},
        {"PSComment pair of the wrong kinds", "{\"PSComment\": [[\"a\", 1]]}", 1, 16, Severity::kError,
         "a comment is a [number, string] pair, not [a string, a number]"},
        {"section not an object", "{\"PSComment\": [],\n  \"General\": {},\n  \"Font\": 5}", 3, 11,
         Severity::kError,
         "Font must be an object, not a number: the document does not load: General and Compression are "
         "replaced; Font, Summary,"},
        {"image object not an object", "{\"PSComment\": [], \"Compression\": {\"Gray\": []}}", 1, 43,
         Severity::kError, "Compression.Gray must be an object, not an array"},
        {"box not an object", "{\"PSComment\": [], \"PDFVersion\": {\"TrimBox\": null}}", 1, 45,
         Severity::kError, "PDFVersion.TrimBox must be an object, not null"},
        {"V6 not an object", "{\"PSComment\": [], \"Notification\": {\"V6\": true}}", 1, 42, Severity::kError,
         "Notification.V6 must be an object, not a boolean"},
        {"Addition table not an object", "{\"PSComment\": [], \"Addition\": {\"Int\": [1]}}", 1, 39,
         Severity::kError, "Addition.Int must be an object, not an array"},
        {"Addition value of the wrong kind",
         "{\"PSComment\": [], \"Addition\": {\"Str_Array\": {\"k\": [\"a\", 2]}}}", 1, 57, Severity::kError,
         "Addition.Str_Array.k[1]: a string is expected, not a number"},
        {"Fonts element not a string", "{\"PSComment\": [], \"Font\": {\"Fonts\": [\"Arial\", false]}}", 1,
         47, Severity::kError, "Font.Fonts[1]: a font name must be a string, not a boolean"},
        {"unknown section", "{\"PSComment\": [], \"Genral\": {}}", 1, 19, Severity::kWarning,
         "unknown member \"Genral\" (did you mean General?): it is ignored"},
        {"unknown member", "{\"PSComment\": [],\n\"General\": {\n    \"PaperWidht\": 100}}", 3, 5,
         Severity::kWarning,
         "General: unknown member \"PaperWidht\" (did you mean PaperWidth?): it is ignored"},
        {"unknown member of an image object",
         "{\"PSComment\": [], \"Compression\": {\"Mono\": {\"jpegquality\": 1}}}", 1, 44, Severity::kWarning,
         "Compression.Mono: unknown member \"jpegquality\": it is ignored"},
        {"unknown member, nothing near", "{\"PSComment\": [], \"Summary\": {\"Colour\": 1}}", 1, 31,
         Severity::kWarning, "Summary: unknown member \"Colour\": it is ignored"},
        {"wrong kind", "{\"PSComment\": [], \"General\": {\"OpenPDF\": \"2\"}}", 1, 42, Severity::kWarning,
         "General.OpenPDF: a number is expected, not a string: it counts as absent, so 1 is used"},
        {"wrong kind with its own fallback", "{\"PSComment\": [], \"Security\": {\"Level\": null}}", 1, 41,
         Severity::kWarning,
         "Security.Level: a number is expected, not null: it counts as absent, so 4 is used"},
        {"boolean given as a number", "{\"PSComment\": [], \"General\": {\"Linearize\": 0}}", 1, 44,
         Severity::kWarning,
         "General.Linearize: true or false is expected, not a number: it counts as absent, so "
         "true is used"},
        {"text of the wrong kind", "{\"PSComment\": [], \"PSName\": 7}", 1, 29, Severity::kWarning,
         "PSName: a string is expected, not a number: it counts as absent, so an empty text is used"},
        {"pulled into range", "{\"PSComment\": [], \"General\": {\"PaperResolution\": 1e12}}", 1, 50,
         Severity::kWarning,
         "General.PaperResolution: 1e+12 is read as 72 (beyond the signed 32-bit range, which reads as "
         "-2147483648; the range is 72 to 3600)"},
        {"pulled into range, the driver taking both alike",
         "{\"PSComment\": [], \"Watermark\": {\"PictureScale\": -5}}", 1, 49, Severity::kNote,
         "Watermark.PictureScale: -5 is read as 0 (the range is 0 to 6400): the driver takes either value "
         "the same way"},
        {"pulled into range, the driver taking it otherwise",
         "{\"PSComment\": [], \"Security\": {\"Level\": 9}}", 1, 41, Severity::kWarning,
         "Security.Level: 9 is read as 5 (the range is 0 to 5)"},
        {"truncated", "{\"PSComment\": [], \"General\": {\"OpenPDF\": 2.9}}", 1, 42, Severity::kWarning,
         "General.OpenPDF: 2.9 is read as 2 (a whole number is expected)"},
        {"narrowed to a byte", "{\"PSComment\": [], \"Compression\": {\"Color\": {\"JpegQuality\": 300}}}", 1,
         60, Severity::kWarning, "Compression.Color.JpegQuality: 300 is read as 44 (the low 8 bits are kept"},
        {"float pulled into range", "{\"PSComment\": [], \"General\": {\"PaperWidth\": 10}}", 1, 45,
         Severity::kWarning, "General.PaperWidth: 10 is read as 25.4 (the range is 25.4 to 3276.7)"},
        {"float beyond single precision", "{\"PSComment\": [], \"Addition\": {\"Float\": {\"f\": 1e300}}}", 1,
         47, Severity::kWarning,
         "Addition.Float.f: 1e+300 is read as inf (beyond the single-precision range)"},
        {"unsigned out of range", "{\"PSComment\": [], \"Notification\": {\"V6\": {\"ID_Low\": -5}}}", 1, 53,
         Severity::kWarning, "Notification.V6.ID_Low: -5 is read as 0"},
        {"text with a NUL", "{\"PSComment\": [],\n \"Summary\": {\"Title\": \"a\\u0000b\"}}", 2, 23,
         Severity::kWarning, "Summary.Title: holds a NUL character (\\u0000): the text is cut there"},
        {"text that is not UTF-8", "{\"PSComment\": [], \"PSName\": \"\xC3(\"}", 1, 29, Severity::kWarning,
         "PSName: holds bytes that are not UTF-8"},
        {"number beyond the double range", "{\"PSComment\": [],\n \"General\": {\"Scale\": -1e999}}", 2, 23,
         Severity::kError,
         "a number beyond the double range: the document cannot be read, nothing is loaded"},
        {"name given twice", "{\"PSComment\": [], \"PSName\": \"a\",\n \"PSName\": \"b\"}", 2, 2,
         Severity::kWarning, "\"PSName\" is given again: this value replaces the one at 1:19"},
        {"text after the document", "{\"PSComment\": []}\n  x", 2, 3, Severity::kWarning,
         "text after the end of the document is ignored"},
        {"root not an object", " [1]", 1, 2, Severity::kError,
         "the document must be an object, not an array"},
        {"columns count characters", "{\"PSComment\": [], \"PSName\": \"\xC3\xA9\xE2\x82\xAC\", \"Fnt\": 1}",
         1, 35, Severity::kWarning, "unknown member \"Fnt\" (did you mean Font?)"},
    };
    // All findings go into one listing that is shown on failure. Every finding whose message
    // contains the expected text must have the expected position and severity, and at least one
    // must match.
    for (const FindingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentCheck check = Check(c.document);
        bool found = false;
        std::string all;
        for (const Finding& finding : check.findings) {
            all += std::to_string(finding.at.line) + ":" + std::to_string(finding.at.column) + " " +
                   finding.message + "\n";
            if (finding.message.find(c.message) != std::string::npos) {
                found = true;
                EXPECT_EQ(finding.at.line, c.line) << finding.message;
                EXPECT_EQ(finding.at.column, c.column) << finding.message;
                EXPECT_EQ(finding.severity, c.severity) << finding.message;
            }
        }
        EXPECT_TRUE(found) << all;
        // The check and the reader agree on whether the document loads.
        PrintSettings_impl settings;
        std::istringstream in("\xEF\xBB\xBF" + c.document);
        EXPECT_EQ(check.loads, settings.ReadJsonStream(in, false) == kResultOk) << all;
    }
}

// One repeated-name case: where the later name stands, the exact warning, whether the read merges,
// and a callback that inspects the set read and an untouched copy set up the same way.
struct RepeatedCase {
    const char* name;
    std::string document;
    uint32_t line;  // where the repeated name stands
    uint32_t column;
    std::string message;  // the warning the check gives there
    bool merge;
    std::function<void(const PrintSettings_impl& read, const PrintSettings_impl& before)> check;
};

// A name given twice in one object: the check says the later value replaces the earlier one, and the reader
// keeps exactly that, for a scalar, a section object (whose earlier members are then gone, not merged),
// a nested object, an Addition entry and the comments.
TEST(JsonCheckTest, RepeatedMemberKeepsTheLaterValueAsTheCheckSays) {
    // Defaults of a new set. The section-object case gives its second General the opposite of the
    // default Linearize so the change shows. It expects the default Scale back, rather than the
    // first object's 50 or the 75 the plain read started from.
    const PrintSettings_impl fresh;
    const GeneralRecord& general = fresh.General.data();
    const RepeatedCase cases[] = {
        {"root scalar", "{\"PSComment\": [], \"PSName\": \"first\",\n \"PSName\": \"second\"}", 2, 2,
         "\"PSName\" is given again: this value replaces the one at 1:19", false,
         [](const PrintSettings_impl& read, const PrintSettings_impl&) {
             EXPECT_EQ(read.PSName, u"second");
         }},
        {"scalar in a section", "{\"PSComment\": [], \"General\": {\"Scale\": 50,\n \"Scale\": 200}}", 2, 2,
         "\"Scale\" is given again: this value replaces the one at 1:31", false,
         [](const PrintSettings_impl& read, const PrintSettings_impl&) {
             EXPECT_EQ(read.General.data().Scale, 200u);
         }},
        {"section object",
         "{\"PSComment\": [], \"General\": {\"Scale\": 50},\n \"General\": {\"Linearize\": " +
             std::string(general.Linearize ? "false" : "true") + "}}",
         2, 2, "\"General\" is given again: this value replaces the one at 1:19", false,
         [&](const PrintSettings_impl& read, const PrintSettings_impl&) {
             EXPECT_EQ(read.General.data().Scale, general.Scale);  // the earlier object's member is gone
             EXPECT_EQ(read.General.data().Linearize, !general.Linearize);
         }},
        {"section object in a merging read",
         "{\"PSComment\": [], \"General\": {\"Scale\": 50},\n \"General\": {\"PaperResolution\": 1200}}", 2,
         2, "\"General\" is given again: this value replaces the one at 1:19", true,
         [](const PrintSettings_impl& read, const PrintSettings_impl& before) {
             EXPECT_EQ(read.General.data().Scale, before.General.data().Scale);  // not forced to 50
             EXPECT_EQ(read.General.data().PaperResolution, 1200u);
         }},
        {"nested object",
         "{\"PSComment\": [], \"Compression\": {\"Color\": {\"JpegQuality\": 10},\n \"Color\": "
         "{\"JpegQuality\": "
         "90}}}",
         2, 2, "\"Color\" is given again: this value replaces the one at 1:35", false,
         [](const PrintSettings_impl& read, const PrintSettings_impl&) {
             EXPECT_EQ(read.Compression.data().Color.data().JpegQuality, 90);
         }},
        {"Addition entry", "{\"PSComment\": [], \"Addition\": {\"Int\": {\"k\": 1,\n \"k\": 2}}}", 2, 2,
         "\"k\" is given again: this value replaces the one at 1:40", false,
         [](const PrintSettings_impl& read, const PrintSettings_impl&) {
             EXPECT_EQ(read.Addition.data().Int, (AdditionMap<int32_t>{{u"k", 2}}));
         }},
        {"Addition list entry removed by the later one",
         "{\"PSComment\": [], \"Addition\": {\"Str_Array\": {\"k\": [\"a\"],\n \"k\": []}}}", 2, 2,
         "\"k\" is given again: this value replaces the one at 1:46", false,
         [](const PrintSettings_impl& read, const PrintSettings_impl&) {
             EXPECT_TRUE(read.Addition.data().Str_Array.empty());
         }},
        {"comments", "{\"PSComment\": [[1, \"a\"]],\n \"PSComment\": [[2, \"b\"]]}", 2, 2,
         "\"PSComment\" is given again: this value replaces the one at 1:2", false,
         [](const PrintSettings_impl& read, const PrintSettings_impl&) {
             EXPECT_EQ(read.PSComment, (CommentTable{{2, u"b"}}));
         }},
    };
    for (const RepeatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The check runs in the case's mode and the reader below gets the same merge flag, so the
        // merging case is compared with a merging read.
        const DocumentCheck check = Check(c.document, c.merge ? ReadMode::kMerge : ReadMode::kPlain);
        EXPECT_TRUE(check.loads);
        // The exact message must appear, as a warning at the position of the later name.
        bool said = false;
        for (const Finding& finding : check.findings) {
            if (finding.message == c.message) {
                said = true;
                EXPECT_EQ(finding.at.line, c.line);
                EXPECT_EQ(finding.at.column, c.column);
                EXPECT_EQ(finding.severity, Severity::kWarning);
            }
        }
        EXPECT_TRUE(said) << c.message;

        // A merging read goes over a set that differs from the defaults where the document is silent.
        PrintSettings_impl before;
        PrintSettings_impl read;
        before.General.data().Scale = 75;
        read.General.data().Scale = 75;
        std::istringstream in("\xEF\xBB\xBF" + c.document);
        ASSERT_EQ(read.ReadJsonStream(in, c.merge), kResultOk);
        // before is never read into, so it holds the starting values: in the merging case Scale
        // must stay 75, since only the later General, which lacks Scale, counts.
        c.check(read, before);
    }
}

// Read over the user's settings, a document forces what it holds, and the texts and fallbacks of the
// sections it holds even where it leaves them out; what it leaves out otherwise stays.
TEST(JsonCheckTest, MergingReadSaysWhatItForces) {
    // The document touches the comments, one Security member and one Addition list. Every finding
    // must be a note, and the notes are compared as "line:column message" strings in order, so
    // their order matters.
    const DocumentCheck check = Check(
        "{\"PSComment\": [[5, \"x\"]],\n \"Security\": {\"EditPermission\": 0},\n \"Addition\": "
        "{\"Int_Array\": "
        "{\"k\": []}}}",
        ReadMode::kMerge);
    std::vector<std::string> notes;
    for (const Finding& finding : check.findings) {
        EXPECT_EQ(finding.severity, Severity::kNote) << finding.message;
        notes.push_back(std::to_string(finding.at.line) + ":" + std::to_string(finding.at.column) + " " +
                        finding.message);
    }
    const std::string absent =
        " (absent; left out of a Security object that is present, it takes this value)";
    // PSName and PSVersion are forced at 1:1, the root, because the document leaves them out. The
    // three Security members left out are reported at the Security name (2:2), before
    // EditPermission at its own name (2:15). A comment is noted at its number and an empty list
    // removes its key.
    const std::vector<std::string> expected = {
        "1:1 forces PSName to \"\" (absent)",
        "1:1 forces PSVersion to 70000 (absent)",
        "1:17 sets comment 5",
        "2:2 forces Security.Level to 4" + absent,
        "2:2 forces Security.MasterPassword to \"\"" + absent,
        "2:2 forces Security.UserPassword to \"\"" + absent,
        "2:15 forces Security.EditPermission to 0",
        "3:29 removes Addition.Int_Array.k",
    };
    EXPECT_EQ(notes, expected);
}

// Matching ignores case and tolerates a swapped pair or a missing letter. "Margin" and the
// one-letter "X" are too far from every known name and give an empty string.
TEST(JsonCheckTest, NearestNameIsOnlyACloseOne) {
    const std::vector<std::string> known = {"PaperWidth", "PaperHeight", "Scale", "ID"};
    EXPECT_EQ(NearestName("paperwidth", known), "PaperWidth");
    EXPECT_EQ(NearestName("PaperWidht", known), "PaperWidth");
    EXPECT_EQ(NearestName("PaperHight", known), "PaperHeight");
    EXPECT_EQ(NearestName("Scal", known), "Scale");
    EXPECT_EQ(NearestName("Margin", known), "");
    EXPECT_EQ(NearestName("X", known), "");
}

// A document may name its schema for editors: the check, like the reader, takes "$schema" without a word.
TEST(JsonCheckTest, SchemaMemberIsAccepted) {
    // "$schema" is no settings member, yet the check must give no finding for it, not even an
    // unknown-member warning, and the reader must load. The streamed front() runs only when the
    // EXPECT fails, that is when findings is not empty.
    const std::string document = "{\"$schema\": \"settings.schema.json\", \"PSComment\": []}";
    const DocumentCheck check = Check(document);
    EXPECT_TRUE(check.loads);
    EXPECT_TRUE(check.findings.empty()) << check.findings.front().message;
    PrintSettings_impl settings;
    std::istringstream in("\xEF\xBB\xBF" + document);
    EXPECT_EQ(settings.ReadJsonStream(in, false), kResultOk);
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings::Json
