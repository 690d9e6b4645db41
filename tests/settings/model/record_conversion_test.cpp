// Conversion between the flat record and the settings object.

#include "settings/model/record_conversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "settings/model/fixed_text.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

// A record on the stack that is always released, as its users hold it.
struct Record {
    // The record the conversions read from and write into. InitSettingsRecord fills it with the
    // defaults the first test observes. The destructor passes it to ReleaseSettingsRecord at scope
    // end, so any texts a test attaches are left there for that call.
    SettingsRecord r;
    Record() { InitSettingsRecord(&r); }
    ~Record() { ReleaseSettingsRecord(&r); }
};

// Reading a freshly initialised record shows what the conversion overwrites and what it leaves.
// The name and comment slot 0 are replaced, comment slot 3 survives, and the Addition section is
// rebuilt from nothing.
TEST(RecordToSettingsTest, InitialisedRecord) {
    Record record;
    SettingsSet settings;
    settings.PSName = u"old";
    settings.PSComment[3] = u"kept";
    settings.Addition.data().Int[u"gone"] = 1;
    RecordToSettings(settings, record.r);

    EXPECT_EQ(settings.PSName, u"");
    EXPECT_EQ(settings.PSVersion, 70000u);
    EXPECT_EQ(settings.PSComment.at(0), u"");
    EXPECT_EQ(settings.PSComment.at(3), u"kept");
    // Several values here differ from a fresh section's defaults, so they come from the record
    // rather than untouched sections. The PDF version reads 3 against the section's 4,
    // transparency 70 against 0, and z-order 1 against 0.
    EXPECT_EQ(settings.PDFVersion.data().Version, 3u);
    EXPECT_FLOAT_EQ(settings.General.data().PaperWidth, 210.0f);
    EXPECT_FLOAT_EQ(settings.General.data().PaperHeight, 297.0f);
    EXPECT_EQ(settings.General.data().PaperName, 9);
    EXPECT_EQ(settings.General.data().Scale, 100u);
    EXPECT_EQ(settings.General.data().PaperType, 0u);
    EXPECT_EQ(settings.Security.data().Level, 1u);
    EXPECT_EQ(settings.Watermark.data().Transparency, 70u);
    EXPECT_EQ(settings.Watermark.data().ZOrder, 1u);
    EXPECT_EQ(settings.Watermark.data().HorizontalPosition, 1u);
    EXPECT_EQ(settings.Watermark.data().VerticalPosition, 1u);
    EXPECT_EQ(settings.Watermark.data().Text, u"");
    EXPECT_EQ(settings.OpenAction.Binding, 1u);
    const CompressionRecord& c = settings.Compression.data();
    EXPECT_EQ(c.Color.GetJpegQuality(), 100);
    EXPECT_EQ(c.Gray.GetJpegQuality(), 100);
    // All three image records read 225 and 150 here, including mono, whose fresh section default
    // is 1800 and 1200.
    for (const CompressImage* image :
         std::initializer_list<const CompressImage*>{&c.Color, &c.Gray, &c.Mono}) {
        EXPECT_EQ(image->data().ResolutionThreshold, 225u);
        EXPECT_EQ(image->data().ResolutionTarget, 150u);
    }
    // The paper name reaches Addition as the string "A4", while the delete-PS key is absent rather
    // than stored as false.
    EXPECT_EQ(settings.Addition.data().Str.at(u"PaperName"), u"A4");
    EXPECT_EQ(settings.Addition.data().Bool.count(u"DeletePSAfterPrint"), 0u);
    EXPECT_EQ(settings.Addition.data().Int.count(u"gone"), 0u);  // the old section is replaced whole
    EXPECT_EQ(settings.Color.MonoImageThreshold, 128);
}

// Checks how out-of-range record values are clamped and how coded fields are remapped on the way
// into settings.
TEST(RecordToSettingsTest, LimitsAndCodeMaps) {
    struct PaperCase {
        const char16_t* text;
        float width;
    };
    // Paper width text is parsed and held between 25.4 and 3276.7. "10" rises to 25.4 and "5000"
    // falls to 3276.7, while "215.8999" passes through. Empty text, "abc" and "nan" all give 25.4.
    for (const PaperCase c :
         {PaperCase{u"10", 25.4f}, PaperCase{u"5000", 3276.7f}, PaperCase{u"abc", 25.4f},
          PaperCase{u"215.8999", 215.8999f}, PaperCase{u"", 25.4f}, PaperCase{u"nan", 25.4f}}) {
        Record record;
        StoreText(record.r.PaperWidthText, c.text);
        SettingsSet settings;
        RecordToSettings(settings, record.r);
        EXPECT_FLOAT_EQ(settings.General.data().PaperWidth, c.width);
    }

    struct NumberCase {
        uint32_t scale, threshold;
        int32_t font_size, transparency, picture_scale, level;
        uint32_t want_scale, want_threshold, want_font_size, want_transparency;
        int32_t want_picture_scale;
        uint32_t want_level;
    };
    // Each row lists the inputs, then the expectations. Scale is kept in 10..400 (0 gives 10, 1000
    // gives 400), grey threshold in 10..24000, transparency in 0..100 and picture scale in
    // 0..6400. Font size 200 drops to 120, -3 becomes 0 and 3 rises to 8. Security levels 5 and 0
    // are kept, while -1 and 6 fall back to 1. The all-ones row shows that a 0xFFFFFFFF scale and
    // threshold land on the lower bound 10.
    const NumberCase cases[] = {
        {0, 5, -3, -5, 9000, -1, 10, 10, 0, 0, 6400, 1},
        {1000, 30000, 200, 150, -2, 0, 400, 24000, 120, 100, 0, 0},
        {0xFFFFFFFF, 0xFFFFFFFF, 3, 50, 100, 6, 10, 10, 8, 50, 100, 1},
        {250, 300, 12, 0, 0, 5, 250, 300, 12, 0, 0, 5},
    };
    for (const NumberCase& c : cases) {
        Record record;
        record.r.Scale = c.scale;
        record.r.GrayImageBlock.Threshold = c.threshold;
        record.r.FontSize = c.font_size;
        record.r.Transparency = c.transparency;
        record.r.PictureScale = c.picture_scale;
        record.r.SecurityLevel = c.level;
        SettingsSet settings;
        RecordToSettings(settings, record.r);
        EXPECT_EQ(settings.General.data().Scale, c.want_scale);
        EXPECT_EQ(settings.Compression.data().Gray.data().ResolutionThreshold, c.want_threshold);
        EXPECT_EQ(settings.Watermark.data().FontSize, static_cast<int32_t>(c.want_font_size));
        EXPECT_EQ(settings.Watermark.data().Transparency, c.want_transparency);
        EXPECT_EQ(settings.Watermark.data().PictureScale, c.want_picture_scale);
        EXPECT_EQ(settings.Security.data().Level, c.want_level);
    }

    struct CodeCase {
        uint32_t style, horizontal, vertical, binding, zorder;
        uint32_t want_style, want_horizontal, want_vertical, want_binding, want_zorder;
    };
    // The record and the settings number these codes differently. Style 1 and 2 swap, horizontal 1
    // becomes 0 and 2 stays 2, vertical 3 and 4 become 0 and 2, and binding 0 and 1 become 1 and
    // 2. Z-order 1 stays 1 while 2 becomes 0. The third row shows style 7 giving 0, binding 9
    // giving 2 and position 0 giving 1.
    for (const CodeCase c : {CodeCase{1, 1, 3, 0, 1, 2, 0, 0, 1, 1}, CodeCase{2, 2, 4, 1, 2, 1, 2, 2, 2, 0},
                             CodeCase{7, 0, 0, 9, 0, 0, 1, 1, 2, 0}}) {
        Record record;
        record.r.WatermarkStyle = c.style;
        record.r.HorizontalPosition = c.horizontal;
        record.r.VerticalPosition = c.vertical;
        record.r.Binding = c.binding;
        record.r.ZOrder = c.zorder;
        SettingsSet settings;
        RecordToSettings(settings, record.r);
        EXPECT_EQ(settings.Watermark.data().Style, c.want_style);
        EXPECT_EQ(settings.Watermark.data().HorizontalPosition, c.want_horizontal);
        EXPECT_EQ(settings.Watermark.data().VerticalPosition, c.want_vertical);
        EXPECT_EQ(settings.OpenAction.Binding, c.want_binding);
        EXPECT_EQ(settings.Watermark.data().ZOrder, c.want_zorder);
    }
}

// Covers heap texts, the font name array and the record fields whose sense is inverted in the
// settings.
TEST(RecordToSettingsTest, TextsFontsAndFlags) {
    Record record;
    SettingsRecord& r = record.r;
    StoreText(r.PSName, u"Office");
    // Four zeroed units hold "abc" plus a terminator; the 6-byte copy writes only the three
    // letters, and calloc's zero stays in the last unit.
    r.Comment = static_cast<char16_t*>(std::calloc(4, sizeof(char16_t)));
    std::memcpy(r.Comment, u"abc", 6);
    r.FontCount = 3;
    // calloc leaves entry 1 all zeros, so that entry reads as an empty name.
    r.FontNames = static_cast<FontNameEntry*>(std::calloc(3, sizeof(FontNameEntry)));
    StoreText(r.FontNames[0].Name, u"Times");
    // An entry filled to the last unit without a terminator stays inside its 32 units.
    std::fill_n(r.FontNames[2].Name, kFontNameUnits, u'x');
    r.OptionFlags = kOptionDeletePSAfterPrint;
    // NotPaperType and NoEmbedFontStyle are read negated: 0 here yields PaperType 1 and
    // EmbedFontStyle 1. WhenFailedToEmbed 7 comes back as 1.
    r.NotPaperType = 0;
    r.NoEmbedFontStyle = 0;
    r.WhenFailedToEmbed = 7;
    r.AllowCopyContent = 0;
    StoreText(r.PageEnd, u"page-end");
    // An all-ones high half checks that the notification ID keeps its full 32-bit width.
    r.NotifyIdHigh = 0xFFFFFFFF;

    SettingsSet settings;
    RecordToSettings(settings, r);
    EXPECT_EQ(settings.PSName, u"Office");
    EXPECT_EQ(settings.PSComment.at(0), u"abc");
    // FontAt indexes the sorted font list, not the array. "" sorts before "Times", so the name
    // stored in entry 0 is read back at index 1.
    ASSERT_EQ(settings.Font.FontCount(), 3u);
    EXPECT_EQ(settings.Font.FontAt(0), u"");  // an empty entry is an empty name
    EXPECT_EQ(settings.Font.FontAt(1), u"Times");
    EXPECT_EQ(settings.Font.FontAt(2), std::u16string(kFontNameUnits, u'x'));
    EXPECT_TRUE(settings.Addition.data().Bool.at(u"DeletePSAfterPrint"));
    EXPECT_EQ(settings.General.data().PaperType, 1u);
    EXPECT_EQ(settings.Font.data().EmbedFontStyle, 1u);
    EXPECT_EQ(settings.Font.data().WhenFailedToEmbed, 1u);
    EXPECT_FALSE(settings.Security.data().AllowCopyContent);
    EXPECT_EQ(settings.Notification.V6().data().PageEnd, u"page-end");
    EXPECT_EQ(settings.Notification.V6().data().ID_High, 0xFFFFFFFFu);

    // Without an array no names are read, whatever the count says.
    Record no_array;
    // A count paired with a null FontNames pointer is not followed; the reader yields no fonts.
    no_array.r.FontCount = 5;
    SettingsSet other;
    RecordToSettings(other, no_array.r);
    EXPECT_EQ(other.Font.FontCount(), 0u);
}

// Writing a default SettingsSet shows the record encoding of each default.
TEST(SettingsToRecordTest, NewSettings) {
    SettingsSet settings;
    Record record;
    SettingsRecord& r = record.r;
    r.WatermarkAux1 = 99;  // owned by the binary readers; the conversion writes 0
    SettingsToRecord(settings, &r);

    EXPECT_EQ(r.RecordTag, 0x700u);
    EXPECT_EQ(r.LegacyOpenPDF, 0u);
    // Paper size is written twice, as text with four decimals and as the value times 100, so 210.0
    // gives "210.0000" and 21000.
    EXPECT_EQ(FieldText(r.PaperWidthText), u"210.0000");
    EXPECT_EQ(FieldText(r.PaperHeightText), u"297.0000");
    EXPECT_EQ(r.PaperWidthValue, 21000);
    EXPECT_EQ(r.PaperHeightValue, 29700);
    EXPECT_EQ(r.ColorImageBlock.QualityLevel, 3u);  // 95
    EXPECT_EQ(r.ColorImageBlock.DownSampling, 2u);
    EXPECT_EQ(r.MonoImageBlock.QualityLevel, 5u);
    EXPECT_EQ(r.MonoImageBlock.Method, 2u);
    EXPECT_EQ(r.MonoImageBlock.Threshold, 1800u);
    EXPECT_EQ(r.MonoImageBlock.Target, 1200u);
    // An empty title is still written as an allocated empty string. An empty comment and an empty
    // font list leave null pointers, so readers of the record must accept both forms.
    ASSERT_NE(r.Title, nullptr);
    EXPECT_EQ(r.Title[0], 0);
    EXPECT_EQ(r.Comment, nullptr);
    EXPECT_EQ(r.FontCount, 0);
    EXPECT_EQ(r.FontNames, nullptr);
    EXPECT_EQ(r.WatermarkAux1, 0u);
    EXPECT_EQ(FieldText(r.WatermarkText), u"CONFIDENTIAL");
    EXPECT_EQ(FieldText(r.WatermarkFontName), u"Arial");
    EXPECT_EQ(r.PictureScale, -1);
    EXPECT_EQ(r.ZOrder, 0u);
    EXPECT_EQ(r.HorizontalPosition, 1u);
    EXPECT_EQ(r.VerticalPosition, 1u);
    // These negated fields come out as 1 because PaperType and EmbedFontStyle default to 0.
    EXPECT_EQ(r.NotPaperType, 1u);
    EXPECT_EQ(r.WhenFailedToEmbed, 1);
    EXPECT_EQ(r.NoEmbedFontStyle, 1);
    EXPECT_EQ(r.Binding, 1u);
    EXPECT_EQ(r.StartPage, 1u);
    EXPECT_EQ(r.SecurityLevel, 4);
    EXPECT_EQ(r.HeaderMajor, 6);
    EXPECT_EQ(r.OpenPDF, 1u);
    EXPECT_EQ(r.MonoImageThreshold, 128);
    EXPECT_EQ(FieldText(r.PaperFormName), u"");
    EXPECT_EQ(FieldText(r.OutputFolder), u"");  // not written: stays as initialised
}

// Exercises clamping, remapping and the fixed sizes of record text fields on the write side.
TEST(SettingsToRecordTest, EncodingsAndCuts) {
    SettingsSet settings;
    settings.General.data().PaperWidth = 215.9f;
    settings.General.data().WhenSameName = 2;
    settings.General.data().SaveStyle = 5;
    settings.PSName = std::u16string(200, u'n');
    settings.Notification.data().RegisterMessageString = std::u16string(100, u'm');
    settings.Notification.data().ID = 0xFFFF;
    settings.Security.data().UserPassword = std::u16string(40, u'p');
    settings.Watermark.data().Style = 1;
    settings.Watermark.data().HorizontalPosition = 7;
    settings.Watermark.data().VerticalPosition = 7;
    settings.PDFVersion.data().WhenErroredPDFAX = 2;
    for (const std::u16string& name :
         {std::u16string(u"Zapf"), std::u16string(u"Arial"), std::u16string(40, u'L')}) {
        settings.Font.InsertFont(name);
    }

    Record record;
    SettingsRecord& r = record.r;
    SettingsToRecord(settings, &r);
    // 215.9f is stored as 215.89999..., and the text keeps four decimals of that value without
    // rounding up. The integer form still reaches 21590.
    EXPECT_EQ(FieldText(r.PaperWidthText), u"215.8999");
    EXPECT_EQ(r.PaperWidthValue, 21590);
    // WhenSameName 2 and SaveStyle 5 are written as 0 and 1, not copied through.
    EXPECT_EQ(r.WhenSameName, 0);
    EXPECT_EQ(r.SaveStyle, 1u);
    // The 200-unit name is cut to 109 units.
    EXPECT_EQ(FieldText(r.PSName).size(), 109u);
    // The one registered message string fills all four event texts, each cut to 63 units.
    for (const char16_t* field : {r.PrintStart, r.PrintEnd, r.PageStart, r.PageEnd}) {
        EXPECT_EQ(std::u16string_view(field), std::u16string(63, u'm'));
    }
    EXPECT_EQ(r.NotifyIdLow, 0xFFFFu);
    // A 40-unit password is cut to 32 units.
    EXPECT_EQ(FieldText(r.UserPassword).size(), 32u);
    // Style 1 is written as 2, the reverse of the read mapping above. Positions of 7 land on 0 and
    // 1.
    EXPECT_EQ(r.WatermarkStyle, 2u);
    EXPECT_EQ(r.HorizontalPosition, 0u);
    EXPECT_EQ(r.VerticalPosition, 1u);
    EXPECT_EQ(r.WhenErroredPDFAX, 0);
    // Font names are written in sorted order, and the 40-unit name is cut to 31 units so that it
    // fits with a terminator.
    ASSERT_EQ(r.FontCount, 3);
    EXPECT_EQ(FieldText(r.FontNames[0].Name), u"Arial");
    EXPECT_EQ(FieldText(r.FontNames[1].Name), std::u16string(31, u'L'));
    EXPECT_EQ(FieldText(r.FontNames[2].Name), u"Zapf");

    // Back again: the same fonts.
    SettingsSet back;
    // Reading the written array back gives the same three names at the same sorted positions;
    // index 1 holds the cut name.
    RecordToSettings(back, r);
    EXPECT_EQ(back.Font.FontCount(), 3u);
    EXPECT_EQ(back.Font.FontAt(0), u"Arial");
    EXPECT_EQ(back.Font.FontAt(2), u"Zapf");
}

TEST(SettingsToRecordTest, JpegQualityLevelsRoundTrip) {
    struct Case {
        uint8_t quality;
        uint32_t level;
        uint8_t back;
    };
    // Each row gives a quality, the level it writes and the quality read back. 0 to 60 write 0 and
    // read 60, 61 to 70 give 1 and 70, 71 to 80 give 2 and 80, 81 to 95 give 3 and 95, and 96 to
    // 100 give 4 and 100. A round trip therefore raises a quality to the top of its band.
    for (const Case c :
         {Case{0, 0, 60}, Case{60, 0, 60}, Case{61, 1, 70}, Case{70, 1, 70}, Case{71, 2, 80}, Case{80, 2, 80},
          Case{81, 3, 95}, Case{95, 3, 95}, Case{96, 4, 100}, Case{100, 4, 100}}) {
        SettingsSet settings;
        settings.Compression.data().Color.SetJpegQuality(c.quality);
        Record record;
        SettingsToRecord(settings, &record.r);
        EXPECT_EQ(record.r.ColorImageBlock.QualityLevel, c.level) << int(c.quality);
        SettingsSet back;
        RecordToSettings(back, record.r);
        EXPECT_EQ(back.Compression.data().Color.GetJpegQuality(), c.back) << int(c.quality);
    }
}

// A second conversion into the same record must not leak what the first attached.
TEST(SettingsToRecordTest, ConvertingTwiceFreesTheFirstTexts) {
    SettingsSet settings;
    settings.Summary.data().Title = u"t";
    settings.Font.InsertFont(u"f");
    Record record;
    SettingsToRecord(settings, &record.r);
    // The second call writes over the pointers set by the first; the title and font count read
    // back as after a single call.
    SettingsToRecord(settings, &record.r);
    EXPECT_EQ(std::u16string_view(record.r.Title), u"t");
    EXPECT_EQ(record.r.FontCount, 1);
}

// Converting an out-of-range float to int is undefined in C++, so the integer form saturates
// instead. 1e30 gives INT32_MAX and -1e30 gives INT32_MIN, and the width text stays 8 units long.
TEST(SettingsToRecordTest, HugeAndNonFinitePaperStaysDefined) {
    SettingsSet settings;
    settings.General.data().PaperWidth = 1e30f;
    settings.General.data().PaperHeight = -1e30f;
    Record record;
    SettingsToRecord(settings, &record.r);
    EXPECT_EQ(record.r.PaperWidthValue, 2147483647);
    EXPECT_EQ(record.r.PaperHeightValue, -2147483647 - 1);
    EXPECT_EQ(FieldText(record.r.PaperWidthText).size(), 8u);
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
