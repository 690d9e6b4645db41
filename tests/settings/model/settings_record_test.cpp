// The flat record's initial values and release.

#include "settings/model/settings_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "settings/model/fixed_text.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

// Fills every byte, so that the test sees exactly which bytes InitSettingsRecord writes.
SettingsRecord Poisoned() {
    SettingsRecord record;
    // The void* cast lets memset write the whole object, padding included, so every char16_t unit
    // reads 0xABAB and every 32-bit field 0xABABABAB until something overwrites it.
    std::memset(static_cast<void*>(&record), 0xAB, sizeof record);
    return record;
}

// Makes a malloc'd copy of a terminated UTF-16 text, like the heap texts ReleaseSettingsRecord is
// expected to free; for u"aux" it copies (3 + 1) * 2 = 8 bytes, terminator included.
char16_t* DupText(const char16_t* text) {
    const size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t);
    auto* copy = static_cast<char16_t*>(std::malloc(bytes));
    std::memcpy(copy, text, bytes);
    return copy;
}

// True only when every unit of the fixed array is 0, so a field written only up to its terminator
// still shows the 0xABAB poison after it and fails.
template <size_t N>
bool AllZero(const char16_t (&field)[N]) {
    for (char16_t unit : field) {
        if (unit != 0) {
            return false;
        }
    }
    return true;
}

// Starts from the poisoned record, so each expected value can only have come from
// InitSettingsRecord; a skipped field would still read as the 0xAB pattern.
TEST(SettingsRecordTest, InitialValues) {
    SettingsRecord r = Poisoned();
    InitSettingsRecord(&r);

    EXPECT_EQ(r.RecordTag, 0x30000u);
    EXPECT_EQ(r.PaperResolution, 600u);
    EXPECT_EQ(r.Version, 3u);
    EXPECT_EQ(r.Linearize, 1);
    EXPECT_EQ(r.LegacyOpenPDF, 1u);
    // FieldText gives the units before the first zero, or the whole array when there is none, as
    // the last FixedTextTest case shows.
    EXPECT_EQ(FieldText(r.PaperWidthText), u"210");
    EXPECT_EQ(FieldText(r.PaperHeightText), u"297");
    EXPECT_EQ(FieldText(r.PaperFormName), u"A4");
    EXPECT_EQ(r.PaperSize, 9);
    EXPECT_EQ(r.PaperWidthValue, 210000);
    EXPECT_EQ(r.PaperHeightValue, 297000);
    EXPECT_EQ(r.Scale, 100u);
    EXPECT_EQ(r.Transparency, 70);
    EXPECT_EQ(r.SecurityLevel, -1);
    EXPECT_EQ(r.ZOrder, 1u);
    EXPECT_EQ(r.NotPaperType, 1u);
    EXPECT_EQ(r.AllowAccessFromScreenReader, 1u);
    EXPECT_EQ(r.AllowCopyContent, 1u);
    EXPECT_EQ(r.EditPermission, 5u);
    EXPECT_EQ(r.PrintPermission, 2u);
    EXPECT_EQ(r.NoEmbedFontStyle, 1);
    EXPECT_EQ(r.EmbedBase14, 1);
    EXPECT_EQ(r.WhenFailedToEmbed, 1);
    EXPECT_EQ(r.TextAndLineArt, 1);
    EXPECT_EQ(r.HighCompress, 0);
    EXPECT_EQ(r.VisibleInPrint, 1);
    EXPECT_EQ(r.VisibleInDisplay, 1);
    EXPECT_EQ(r.HeaderMajor, 3);
    EXPECT_EQ(r.HeaderMinor, 0);
    EXPECT_EQ(r.OpenPDF, 0u);
    EXPECT_EQ(r.FontCount, 0);
    EXPECT_EQ(r.ExtraCount, 0u);

    const ImageBlock& color = r.ColorImageBlock;
    EXPECT_EQ(color.Method, 0u);
    EXPECT_EQ(color.QualityLevel, 4u);
    EXPECT_EQ(color.DownSampling, 0u);
    EXPECT_EQ(color.Threshold, 225u);
    EXPECT_EQ(color.Target, 150u);
    // Compared byte for byte, so the gray block must carry the same method, quality, sampling,
    // threshold and target as the color block.
    EXPECT_EQ(std::memcmp(&r.GrayImageBlock, &color, sizeof color), 0);
    // The mono block differs from the other two in its quality level, 0 instead of 4, but shares
    // threshold and target.
    EXPECT_EQ(r.MonoImageBlock.QualityLevel, 0u);
    EXPECT_EQ(r.MonoImageBlock.Threshold, 225u);
    EXPECT_EQ(r.MonoImageBlock.Target, 150u);

    // Every owned heap pointer starts null, which is what lets a freshly initialised record be
    // released without anything being freed.
    for (void* pointer :
         {static_cast<void*>(r.Title), static_cast<void*>(r.Subject), static_cast<void*>(r.Keywords),
          static_cast<void*>(r.Author), static_cast<void*>(r.Comment), static_cast<void*>(r.SummaryAuxText),
          static_cast<void*>(r.SummaryAuxText2), static_cast<void*>(r.FontNames),
          static_cast<void*>(r.Creator), static_cast<void*>(r.ExtraText),
          static_cast<void*>(r.ExtraEntries)}) {
        EXPECT_EQ(pointer, nullptr);
    }
    for (uint32_t value : r.ExtraValues) {
        EXPECT_EQ(value, 0u);
    }
    for (float edge : r.TrimBox) {
        EXPECT_EQ(edge, 0.0f);
    }
    for (float edge : r.BleedBox) {
        EXPECT_EQ(edge, 0.0f);
    }
    // A sample of the plain zero fields among the many.
    EXPECT_EQ(r.SummaryAux1 | r.SummaryAux2 | r.SummaryAux3 | r.WatermarkAux2 | r.PaperAux | r.OptionFlags |
                  r.VersionFallbackFlag | r.ColorAux | r.ProfileAux3 | r.ExtraValue | r.StartPage | r.Binding,
              0u);
}

// Tells apart two ways a text field is written: cleared in every unit, or given only its text and
// terminator with the rest left as it was.
TEST(SettingsRecordTest, TextFieldsAreWrittenAsTheTableSays) {
    SettingsRecord r = Poisoned();
    InitSettingsRecord(&r);
    // Texts without a given value are cleared in full.
    EXPECT_TRUE(AllZero(r.OutputFolder));
    EXPECT_TRUE(AllZero(r.UserPassword));
    EXPECT_TRUE(AllZero(r.MasterPassword));
    EXPECT_TRUE(AllZero(r.FilePath));
    EXPECT_TRUE(AllZero(r.PictureFileName));
    EXPECT_TRUE(AllZero(r.WatermarkText));
    EXPECT_TRUE(AllZero(r.WatermarkFontName));
    EXPECT_TRUE(AllZero(r.NotificationNameBlock));
    EXPECT_TRUE(AllZero(r.ICCFileName));
    // Texts with a given value, and the empty names, get the text and its terminator only.
    const char16_t poison = 0xABAB;
    // "210" fills units 0 to 2 and the terminator sits at unit 3; unit 4 keeps 0xABAB because
    // nothing past the terminator is written.
    EXPECT_EQ(r.PaperWidthText[3], 0);
    EXPECT_EQ(r.PaperWidthText[4], poison);
    EXPECT_EQ(r.PaperHeightText[4], poison);
    // "A4" takes units 0 and 1, the terminator unit 2, and the poison starts at unit 3.
    EXPECT_EQ(r.PaperFormName[2], 0);
    EXPECT_EQ(r.PaperFormName[3], poison);
    // The arrays decay to pointers here; each empty name gets a single terminator at unit 0, and
    // unit 1 keeps the poison.
    for (const char16_t* field : {r.PSName, r.PrintStart, r.PrintEnd, r.PageStart, r.PageEnd}) {
        EXPECT_EQ(field[0], 0);
        EXPECT_EQ(field[1], poison);
    }
}

// Six fields get known values over the poison, so the test can show that InitSettingsRecord does
// not touch them and they keep whatever the record held before.
TEST(SettingsRecordTest, FieldsThatAreNotInitialisedKeepTheirValues) {
    SettingsRecord r = Poisoned();
    r.WatermarkAux1 = 11;
    r.WatermarkPictureFlag = 12;
    r.ColorMode = 13;
    r.GrayDecreasingMethod = 14;
    r.MonoDecreasingMethod = 15;
    r.MonoImageThreshold = 16;
    InitSettingsRecord(&r);
    EXPECT_EQ(r.WatermarkAux1, 11u);
    EXPECT_EQ(r.WatermarkPictureFlag, 12u);
    EXPECT_EQ(r.ColorMode, 13u);
    EXPECT_EQ(r.GrayDecreasingMethod, 14u);
    EXPECT_EQ(r.MonoDecreasingMethod, 15u);
    EXPECT_EQ(r.MonoImageThreshold, 16);

    InitSettingsRecord(nullptr);  // no record: nothing happens
}

// An initialised record owns nothing, so releasing it must leave every byte as it was; the memcpy
// copy takes in padding too, so memcmp compares the whole object.
TEST(SettingsRecordTest, ReleasingAnInitialisedRecordChangesNothing) {
    SettingsRecord r = Poisoned();
    InitSettingsRecord(&r);
    SettingsRecord before;
    std::memcpy(static_cast<void*>(&before), &r, sizeof r);
    ReleaseSettingsRecord(&r);
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
    ReleaseSettingsRecord(nullptr);  // no record: nothing happens
}

// Under the sanitizers a missed or double free shows here.
TEST(SettingsRecordTest, ReleaseFreesEveryOwnedTextAndList) {
    SettingsRecord r;
    InitSettingsRecord(&r);
    r.Title = DupText(u"title");
    r.Subject = DupText(u"subject");
    r.Keywords = DupText(u"keywords");
    r.Author = DupText(u"author");
    r.Comment = DupText(u"comment");
    r.Creator = DupText(u"creator");
    r.SummaryAuxText = DupText(u"aux");
    r.SummaryAuxText2 = DupText(u"aux2");
    r.ExtraText = DupText(u"extra");
    r.FontCount = 2;
    // FontCount and ExtraCount match the sizes of the calloc'd arrays, 2 and 3, so release walks
    // exactly the entries allocated here.
    r.FontNames = static_cast<FontNameEntry*>(std::calloc(2, sizeof(FontNameEntry)));
    r.ExtraCount = 3;
    r.ExtraEntries = static_cast<SettingsChunk*>(std::calloc(3, sizeof(SettingsChunk)));
    // The third member of each chunk is its data pointer; the middle chunk has none, so release
    // must pass over a null pointer while still freeing the chunks on either side.
    r.ExtraEntries[0] = {4, 1, static_cast<uint8_t*>(std::malloc(4))};
    r.ExtraEntries[1] = {0, 2, nullptr};  // a chunk without data
    r.ExtraEntries[2] = {8, 3, static_cast<uint8_t*>(std::malloc(8))};

    ReleaseSettingsRecord(&r);
    for (void* pointer :
         {static_cast<void*>(r.Title), static_cast<void*>(r.Subject), static_cast<void*>(r.Keywords),
          static_cast<void*>(r.Author), static_cast<void*>(r.Comment), static_cast<void*>(r.Creator),
          static_cast<void*>(r.SummaryAuxText), static_cast<void*>(r.SummaryAuxText2),
          static_cast<void*>(r.ExtraText), static_cast<void*>(r.FontNames),
          static_cast<void*>(r.ExtraEntries)}) {
        EXPECT_EQ(pointer, nullptr);
    }
    // Release sets ExtraCount to 0 as well as nulling ExtraEntries, so the second release below
    // walks no chunks and frees nothing twice.
    EXPECT_EQ(r.ExtraCount, 0u);
    ReleaseSettingsRecord(&r);  // a second release finds nothing left to free
}

// FontNames is set while FontCount stays 0, so release has to free the array by its pointer and
// not only when the count says there are entries.
TEST(SettingsRecordTest, ReleaseOfAHalfFilledRecord) {
    SettingsRecord r;
    InitSettingsRecord(&r);
    // A reader that stopped midway: some texts, a font array whose count was never set.
    r.Author = DupText(u"author");
    r.FontNames = static_cast<FontNameEntry*>(std::calloc(1, sizeof(FontNameEntry)));
    // Confirms the mismatch the test builds on: the count is still the 0 that InitSettingsRecord
    // wrote.
    EXPECT_EQ(r.FontCount, 0);
    ReleaseSettingsRecord(&r);
    EXPECT_EQ(r.Author, nullptr);
    EXPECT_EQ(r.FontNames, nullptr);
}

// StoreText writes at most N - 1 units plus a terminator into an N-unit field, and nothing past
// that terminator.
TEST(FixedTextTest, StoreKeepsRoomForTheTerminator) {
    char16_t field[4];
    std::fill_n(field, 4, u'#');
    StoreText(field, u"ab");
    EXPECT_EQ(FieldText(field), u"ab");
    EXPECT_EQ(field[3], u'#');  // only the text and its terminator are written
    // Six units into a four-unit field: "abc" fits, unit 3 becomes the terminator, and the rest of
    // "abcdef" is dropped.
    StoreText(field, u"abcdef");
    EXPECT_EQ(FieldText(field), u"abc");
    EXPECT_EQ(field[3], 0);
    // An array with no terminator: FieldText stops at the array's end and gives all three units.
    const char16_t unterminated[3] = {u'x', u'y', u'z'};
    EXPECT_EQ(FieldText(unterminated), u"xyz");
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
