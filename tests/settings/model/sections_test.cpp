// The settings sections' defaults, copies and limits.

#include <gtest/gtest.h>

#include <vector>

#include "settings/model/addition.h"
#include "settings/model/compression.h"
#include "settings/model/font.h"
#include "settings/model/general.h"
#include "settings/model/notification.h"
#include "settings/model/open_action.h"
#include "settings/model/pdf_version.h"
#include "settings/model/security.h"
#include "settings/model/summary.h"
#include "settings/model/watermark.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

// OpenAction exposes its fields directly, while the other sections here are read through data().
TEST(SectionDefaultsTest, GeneralOpenActionPdfVersionSummaryFont) {
    const General general;
    const GeneralRecord& g = general.data();
    EXPECT_TRUE(g.Linearize);
    EXPECT_EQ(g.OpenPDF, 1u);
    EXPECT_EQ(g.WhenSameName, 0u);
    EXPECT_FALSE(g.NoOutputBlankPage);
    EXPECT_FALSE(g.URLLink);
    EXPECT_EQ(g.SaveStyle, 0u);
    EXPECT_EQ(g.OutputFolder, u"");
    EXPECT_EQ(g.PaperType, 0u);
    EXPECT_EQ(g.PaperName, 9);
    EXPECT_EQ(g.PaperWidth, 210.0f);
    EXPECT_EQ(g.PaperHeight, 297.0f);
    EXPECT_EQ(g.PaperOrientation, 0u);
    EXPECT_EQ(g.PaperResolution, 600u);
    EXPECT_EQ(g.Scale, 100u);

    const OpenAction open;
    EXPECT_EQ(open.PageLayout, 0u);
    EXPECT_EQ(open.Binding, 1u);
    EXPECT_EQ(open.PageAdjust, 0u);
    EXPECT_EQ(open.PageMode, 0u);
    EXPECT_EQ(open.StartPage, 1u);
    // All seven open-action flags start false.
    for (bool flag : {open.FullScreen, open.ShowDocumentTitle, open.HideMenu, open.HideToolBar,
                      open.HideWindowControl, open.FitToPage, open.CenterWindow}) {
        EXPECT_FALSE(flag);
    }

    const PDFVersion version;
    EXPECT_EQ(version.data().Version, 4u);
    EXPECT_EQ(version.data().WhenErroredPDFAX, 0u);
    EXPECT_FALSE(version.data().UseTrimBox);
    EXPECT_FALSE(version.data().UseBleedBox);
    // Both default boxes compare equal to a value-initialised PageBox.
    EXPECT_EQ(version.data().TrimBox, PageBox{});
    EXPECT_EQ(version.data().BleedBox, PageBox{});
    EXPECT_EQ(version.data().ICCFileName, u"");

    const Summary summary;
    for (const std::u16string* text : {&summary.data().Title, &summary.data().Subject, &summary.data().Author,
                                       &summary.data().Keywords, &summary.data().Creator}) {
        EXPECT_EQ(*text, u"");
    }
    EXPECT_FALSE(summary.data().EmbedPSFileName);

    const Font font;
    EXPECT_EQ(font.data().EmbedFontStyle, 0u);
    EXPECT_EQ(font.data().WhenFailedToEmbed, 1u);
    EXPECT_TRUE(font.data().EmbedBase14);
    EXPECT_EQ(font.FontCount(), 0u);
}

TEST(SectionDefaultsTest, CompressionAndColor) {
    const Compression compression;
    const CompressionRecord& c = compression.data();
    // Colour and grey share the 225 and 150 resolution defaults, while mono starts at 1800 and
    // 1200.
    for (const CompressImage* image : std::initializer_list<const CompressImage*>{&c.Color, &c.Gray}) {
        EXPECT_EQ(image->data().ResolutionThreshold, 225u);
        EXPECT_EQ(image->data().ResolutionTarget, 150u);
    }
    EXPECT_EQ(c.Mono.data().ResolutionThreshold, 1800u);
    EXPECT_EQ(c.Mono.data().ResolutionTarget, 1200u);
    // Every image record starts with downsampling 2, mono compression 2, compression method 0 and
    // JPEG quality 95.
    for (const CompressImage* image :
         std::initializer_list<const CompressImage*>{&c.Color, &c.Gray, &c.Mono}) {
        EXPECT_EQ(image->data().DownSamplingMethod, 2u);
        EXPECT_EQ(image->GetMonoCompressionMethod(), 2u);
        EXPECT_EQ(image->GetCompressionMethod(), 0u);
        EXPECT_EQ(image->GetJpegQuality(), 95);
    }
    EXPECT_FALSE(c.ASCIIFormat);
    EXPECT_TRUE(c.TextAndLineArt);
    EXPECT_TRUE(c.HighCompress);

    // Color, like OpenAction, is checked through public fields rather than data().
    const Color color;
    EXPECT_FALSE(color.BlackToK100);
    EXPECT_EQ(color.GrayDecreasingMethod, 0u);
    EXPECT_EQ(color.MonoDecreasingMethod, 0u);
    EXPECT_EQ(color.ColorMode, 0u);
    EXPECT_EQ(color.MonoImageThreshold, 128);
    EXPECT_EQ(color.MonoTextAndPassThreshold, 128);
    EXPECT_EQ(color.MonoImageFilter, 0u);
}

TEST(SectionDefaultsTest, SecurityWatermarkNotificationAddition) {
    const Security security;
    const SecurityRecord& s = security.data();
    EXPECT_EQ(s.UserPassword, u"");
    EXPECT_EQ(s.MasterPassword, u"");
    EXPECT_FALSE(s.AllowCopyContent);
    EXPECT_TRUE(s.AllowAccessFromScreenReader);
    EXPECT_EQ(s.EditPermission, 2u);
    EXPECT_EQ(s.PrintPermission, 0u);
    EXPECT_EQ(s.Level, 4u);
    EXPECT_TRUE(s.PDF13_DisallowPrint);
    EXPECT_TRUE(s.PDF13_DisallowModify);
    EXPECT_TRUE(s.PDF13_DisallowCopy);
    EXPECT_FALSE(s.PDF13_DisallowAnnotate);

    const Watermark watermark;
    const WatermarkRecord& w = watermark.data();
    EXPECT_EQ(w.Style, 0u);
    EXPECT_EQ(w.PictureFileName, u"");
    EXPECT_EQ(w.Text, u"CONFIDENTIAL");
    EXPECT_EQ(w.PictureScale, -1);
    EXPECT_EQ(w.TextColor, 255u);
    EXPECT_EQ(w.FontName, u"Arial");
    EXPECT_EQ(w.FontSize, 0);
    EXPECT_TRUE(w.DiagonalText);
    EXPECT_EQ(w.ZOrder, 0u);
    EXPECT_EQ(w.VerticalPosition, 1u);
    EXPECT_EQ(w.HorizontalPosition, 1u);
    EXPECT_EQ(w.Transparency, 0u);
    EXPECT_TRUE(w.VisibleInPrint);
    EXPECT_TRUE(w.VisibleInDisplay);

    const Notification notification;
    EXPECT_EQ(notification.data().ID, 0);
    EXPECT_EQ(notification.data().RegisterMessageString, u"");
    const NotificationV6Record& v6 = notification.V6().data();
    EXPECT_EQ(v6.ID_High, 0u);
    EXPECT_EQ(v6.ID_Low, 0u);
    // Concatenating the four texts gives an empty string only if every one of them is empty.
    EXPECT_EQ(v6.PrintStart + v6.PrintEnd + v6.PageStart + v6.PageEnd, u"");

    const Addition addition;
    const AdditionRecord& a = addition.data();
    EXPECT_TRUE(a.Bool.empty() && a.Int.empty() && a.Str.empty() && a.Float.empty() && a.Bool_Array.empty() &&
                a.Int_Array.empty() && a.Str_Array.empty() && a.Float_Array.empty());
}

// InsertFont keeps names ordered by UTF-16 code unit and skips a name already present, so seven
// inserts with "Arial" twice leave six names.
TEST(FontTest, NamesStaySortedByCodeUnitWithoutDuplicates) {
    Font font;
    for (const char16_t* name :
         {u"arial", u"Arial Black", u"Arial", u"Arial", u"\u00c9lan", u"Zapf", u"Ar"}) {
        font.InsertFont(name);
    }
    // Upper case sorts before lower case, a prefix before every longer name, non-ASCII after ASCII.
    const std::vector<std::u16string> expected = {u"Ar",   u"Arial", u"Arial Black",
                                                  u"Zapf", u"arial", u"\u00c9lan"};
    ASSERT_EQ(font.FontCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(font.FontAt(i), expected[i]) << i;
    }
    // FontAt returns an empty string for any index at or past the end, including the largest
    // size_t.
    EXPECT_EQ(font.FontAt(expected.size()), u"");
    EXPECT_EQ(font.FontAt(static_cast<size_t>(-1)), u"");
}

// SetJpegQuality accepts any uint8_t and stores at most 100. 101 and 255 both read back as 100,
// while 0 is kept.
TEST(CompressImageTest, JpegQualityIsCappedAt100) {
    struct Case {
        uint8_t given;
        uint8_t stored;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{100, 100}, Case{101, 100}, Case{255, 100}}) {
        GrayImage image;
        image.SetJpegQuality(c.given);
        EXPECT_EQ(image.GetJpegQuality(), c.stored) << int(c.given);
    }
}

// The setters called through a CompressImage reference write the same record that data() exposes,
// and only that image's record. Mono's change leaves colour at its default of 2.
TEST(CompressImageTest, SlotsReachTheRecordThroughTheBase) {
    Compression compression;
    CompressImage& mono = compression.data().Mono;
    mono.SetMonoCompressionMethod(7);
    mono.SetCompressionMethod(3);
    EXPECT_EQ(compression.data().Mono.data().MonoCompressionMethod, 7u);
    EXPECT_EQ(compression.data().Mono.data().CompressionMethod, 3u);
    EXPECT_EQ(compression.data().Color.GetMonoCompressionMethod(), 2u);
}

// MessageForEvent maps 0 to PrintStart, 1 to PageStart, 2 to PageEnd and 3 to PrintEnd. Any other
// event, negative or large, yields an empty string.
TEST(NotificationTest, MessageLookupByEvent) {
    Notification notification;
    NotificationV6Record& v6 = notification.V6().data();
    v6.PrintStart = u"start";
    v6.PageStart = u"page-start";
    v6.PageEnd = u"page-end";
    v6.PrintEnd = u"end";
    const Notification_V6& lookup = notification.V6();
    EXPECT_EQ(lookup.MessageForEvent(0), u"start");
    EXPECT_EQ(lookup.MessageForEvent(1), u"page-start");
    EXPECT_EQ(lookup.MessageForEvent(2), u"page-end");
    EXPECT_EQ(lookup.MessageForEvent(3), u"end");
    for (int event : {4, -1, 1000}) {
        EXPECT_EQ(lookup.MessageForEvent(event), u"") << event;
    }
}

// Addition's maps replace a value assigned twice under one key. Keys iterate in code-unit order,
// so "B" and "PaperName" come before "a" and "b".
TEST(AdditionTest, SetLookupAndVisitInKeyOrder) {
    Addition addition;
    AdditionRecord& a = addition.data();
    a.Bool[u"DeletePSAfterPrint"] = true;
    a.Bool[u"DeletePSAfterPrint"] = false;
    EXPECT_EQ(a.Bool.size(), 1u);
    EXPECT_FALSE(a.Bool.at(u"DeletePSAfterPrint"));

    a.Str[u"b"] = u"2";
    a.Str[u"B"] = u"1";
    a.Str[u"a"] = u"3";
    a.Str[u"PaperName"] = u"A4";
    std::vector<std::u16string> keys;
    for (const auto& [key, value] : a.Str) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"B", u"PaperName", u"a", u"b"}));
    EXPECT_EQ(a.Str.count(u"missing"), 0u);
}

// The JSON reader merges by assigning records: every text, container and owned image record must be copied,
// never shared.
TEST(RecordCopyTest, AssignmentCopiesDeep) {
    // Changing the source after the assignment must not reach the target. Colour quality stays 50,
    // and mono's untouched threshold arrives with its default of 1800.
    Compression source;
    source.data().Color.SetJpegQuality(50);
    source.data().Mono.data().ResolutionTarget = 300;
    source.data().HighCompress = false;
    Compression target;
    target.data() = source.data();
    source.data().Color.SetJpegQuality(10);
    EXPECT_EQ(target.data().Color.GetJpegQuality(), 50);
    EXPECT_EQ(target.data().Mono.data().ResolutionTarget, 300u);
    EXPECT_EQ(target.data().Mono.data().ResolutionThreshold, 1800u);
    EXPECT_FALSE(target.data().HighCompress);

    // Copying Notification's record also copies the V6 texts reached through V6(), so the later
    // change to the source's PageEnd does not show in the copy.
    Notification notification;
    notification.data().ID = 5;
    notification.V6().data().PageEnd = u"pe";
    Notification copy;
    copy.data() = notification.data();
    notification.V6().data().PageEnd = u"changed";
    EXPECT_EQ(copy.data().ID, 5);
    EXPECT_EQ(copy.V6().data().PageEnd, u"pe");

    // The copied font list keeps one name after the source gains a second.
    Font font;
    font.InsertFont(u"Courier");
    Font font_copy;
    font_copy.data() = font.data();
    font.InsertFont(u"Times");
    EXPECT_EQ(font_copy.FontCount(), 1u);

    // Appending to the source's list leaves the copy's list at two entries.
    Addition addition;
    addition.data().Str_Array[u"list"] = {u"x", u"y"};
    Addition addition_copy;
    addition_copy.data() = addition.data();
    addition.data().Str_Array[u"list"].push_back(u"z");
    EXPECT_EQ(addition_copy.data().Str_Array.at(u"list").size(), 2u);

    // Overwriting one unit of the source's text leaves the copy's text unchanged.
    Watermark watermark;
    watermark.data().Text = u"DRAFT";
    Watermark watermark_copy;
    watermark_copy.data() = watermark.data();
    watermark.data().Text[0] = u'X';
    EXPECT_EQ(watermark_copy.data().Text, u"DRAFT");
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
