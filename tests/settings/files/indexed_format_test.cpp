// The indexed format's reader in every version.

#include "settings/files/indexed_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "tests/settings/format_fixtures.h"
#include "tests/settings/record_helpers.h"
#include "tests/settings/resource_bound.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::HeapText;
using Testing::IndexedFile;
using Testing::LoadedRecord;
using Testing::StreamOf;
using Testing::TextOf;

constexpr uint32_t kV0 = 0x20000, kV1 = 0x20001, kV2 = 0x20002, kV3 = 0x20003, kV4 = 0x20004, kV5 = 0x20005;

LoaderResult Read(const Testing::ByteWriter& file, SettingsRecord* record, uint32_t version,
                  bool* failed = nullptr) {
    SettingsFileStream stream = StreamOf(file);
    const LoaderResult result = ReadIndexedSettings(stream, record, version);
    if (failed) {
        *failed = stream.failed();
    }
    return result;
}

TEST(IndexedFormatTest, FixedPartSizePerVersion) {
    const std::pair<uint32_t, size_t> sizes[] = {{kV0, 452}, {kV1, 472}, {kV2, 496},
                                                 {kV3, 504}, {kV4, 500}, {kV5, 508}};
    for (const auto& [version, size] : sizes) {
        EXPECT_EQ(IndexedFixedPartSize(version), size) << std::hex << version;
        EXPECT_EQ(IndexedFile(version).FixedPartSize(), size) << std::hex << version;
    }
}

// Each 32-bit slot of the fixture holds its offset in version 0x20005, so every field shows which slot it
// came from, in every version; a slot the version lacks shows its fill value instead.
TEST(IndexedFormatTest, SlotsLandInTheirFieldsInEveryVersion) {
    struct Expectation {
        const char* name;
        std::function<uint32_t(const SettingsRecord&)> get;
        uint32_t slot;
        std::optional<uint32_t> absent;                  // value when the version lacks the slot
        std::optional<uint32_t> present = std::nullopt;  // value when it has it, if not the slot's offset
    };
    const Expectation expectations[] = {
        {"PaperResolution", [](auto& r) { return r.PaperResolution; }, 4, {}},
        {"Version", [](auto& r) { return r.Version; }, 8, {}},
        {"LegacyOpenPDF", [](auto& r) { return r.LegacyOpenPDF; }, 28, {}},
        {"ColorAux", [](auto& r) { return r.ColorAux; }, 36, {}},
        {"PaperHeightValue", [](auto& r) { return static_cast<uint32_t>(r.PaperHeightValue); }, 44, {}},
        {"PaperSize", [](auto& r) { return uint32_t{r.PaperSize}; }, 48, {}},
        {"Scale", [](auto& r) { return r.Scale; }, 72, {}},
        {"VersionFallbackFlag", [](auto& r) { return r.VersionFallbackFlag; }, 76, 0},
        {"Color.Method", [](auto& r) { return r.ColorImageBlock.Method; }, 84, {}},
        {"Color.Target", [](auto& r) { return r.ColorImageBlock.Target; }, 96, {}},
        {"Color.Threshold", [](auto& r) { return r.ColorImageBlock.Threshold; }, 100, {}},
        {"Gray.Target", [](auto& r) { return r.GrayImageBlock.Target; }, 116, {}},
        {"Gray.Threshold", [](auto& r) { return r.GrayImageBlock.Threshold; }, 120, {}},
        {"Mono.QualityLevel", [](auto& r) { return r.MonoImageBlock.QualityLevel; }, 128, {}},
        {"Mono.Threshold", [](auto& r) { return r.MonoImageBlock.Threshold; }, 140, {}},
        {"SummaryAux2", [](auto& r) { return r.SummaryAux2; }, 196, {}},
        {"SummaryAux3", [](auto& r) { return r.SummaryAux3; }, 208, {}},
        {"PrintPermission", [](auto& r) { return r.PrintPermission; }, 268, {}},
        {"WatermarkTextFlag", [](auto& r) { return r.WatermarkTextFlag; }, 296, {}},
        {"PictureScale", [](auto& r) { return static_cast<uint32_t>(r.PictureScale); }, 308, {}},
        {"WatermarkPictureFlag", [](auto& r) { return r.WatermarkPictureFlag; }, 312, {}},
        {"ZOrder", [](auto& r) { return r.ZOrder; }, 348, {}},
        {"WatermarkAux1", [](auto& r) { return r.WatermarkAux1; }, 352, {}},
        {"WatermarkVCenterFlag", [](auto& r) { return r.WatermarkVCenterFlag; }, 372, {}},
        {"Transparency", [](auto& r) { return static_cast<uint32_t>(r.Transparency); }, 380, {}},
        {"VisibleInPrint", [](auto& r) { return uint32_t{r.VisibleInPrint}; }, 384, 1, 0},
        {"VisibleInDisplay", [](auto& r) { return uint32_t{r.VisibleInDisplay}; }, 388, 1, 0},
        {"PageLayout", [](auto& r) { return r.PageLayout; }, 392, {}},
        {"NotifyIdHigh", [](auto& r) { return r.NotifyIdHigh; }, 440, {}},
        {"OptionFlags", [](auto& r) { return r.OptionFlags; }, 452, {}},
        {"ProfileAux2", [](auto& r) { return r.ProfileAux2; }, 460, 0xFFFFFFFF},
        {"ProfileAux3", [](auto& r) { return r.ProfileAux3; }, 464, 0},
        {"WhenErroredPDFAX", [](auto& r) { return uint32_t{r.WhenErroredPDFAX}; }, 476, 0, 1},
        {"StartPage", [](auto& r) { return r.StartPage; }, 480, {}},
        {"PageAdjust", [](auto& r) { return r.PageAdjust; }, 484, {}},
        {"Linearize", [](auto& r) { return uint32_t{r.Linearize}; }, 488, 1, 0},
        {"NoOutputBlankPage", [](auto& r) { return uint32_t{r.NoOutputBlankPage}; }, 492, 0, 1},
        {"SaveStyle", [](auto& r) { return r.SaveStyle; }, 496, 0},
    };
    for (uint32_t version : {kV0, kV1, kV2, kV3, kV4, kV5}) {
        SCOPED_TRACE(::testing::Message() << "version 0x" << std::hex << version);
        IndexedFile file(version);
        // Flags hold 0 or a value whose low byte is 0, so a present flag differs from its fill.
        file.Value(384, 0).Value(388, 0).Value(488, 0).Value(476, 0x100).Value(492, 0x100);
        LoadedRecord r;
        ASSERT_EQ(Read(file.Build(), &r.record, version), kLoaded);

        EXPECT_EQ(r->RecordTag, version);
        for (const Expectation& e : expectations) {
            const bool present = file.SlotOffset(e.slot).has_value();
            ASSERT_TRUE(present || e.absent) << e.name;
            EXPECT_EQ(e.get(r.record), present ? e.present.value_or(e.slot) : *e.absent) << e.name;
        }
        // The first profile slot is never kept.
        EXPECT_EQ(r->ProfileAux1, 0xFFFFFFFFu);
        EXPECT_EQ(r->WhenSameName, 1);
        EXPECT_EQ(r->WatermarkStyle, 2u);  // both watermark flags are set; the picture wins

        EXPECT_EQ(TextOf(r->PaperWidthText), u"t12");
        EXPECT_EQ(TextOf(r->PaperFormName), u"t52");
        EXPECT_EQ(TextOf(r->MasterPassword), u"t228");
        EXPECT_EQ(TextOf(r->WatermarkFontName), u"t324");
        EXPECT_EQ(TextOf(r->NotificationNameBlock), u"t444");
        EXPECT_EQ(TextOf(r->ICCFileName), version >= kV2 ? u"t468" : u"");
        EXPECT_EQ(TextOf(r->OutputFolder), version >= kV1 ? u"t500" : u"");
        EXPECT_EQ(HeapText(r->Title), u"t152");
        EXPECT_EQ(HeapText(r->Comment), u"t184");
        EXPECT_EQ(HeapText(r->SummaryAuxText2), u"t212");
        EXPECT_EQ(HeapText(r->Creator), u"<null>");
        ASSERT_EQ(r->FontCount, 2);
        EXPECT_EQ(TextOf(r->FontNames[0].Name), u"Arial");
        EXPECT_EQ(TextOf(r->FontNames[1].Name), u"Courier New");
    }
}

TEST(IndexedFormatTest, WatermarkFlagsOverrideTheStoredStyle) {
    struct Case {
        uint32_t stored, text_flag, picture_flag, style;
    };
    for (const Case c : {Case{5, 0, 0, 5}, Case{5, 1, 0, 1}, Case{5, 0, 7, 2}, Case{0, 1, 1, 2}}) {
        LoadedRecord r;
        ASSERT_EQ(Read(IndexedFile(kV5)
                           .Value(292, c.stored)
                           .Value(296, c.text_flag)
                           .Value(312, c.picture_flag)
                           .Build(),
                       &r.record, kV5),
                  0);
        EXPECT_EQ(r->WatermarkStyle, c.style) << c.stored << " " << c.text_flag << " " << c.picture_flag;
    }
}

TEST(IndexedFormatTest, TextReferences) {
    IndexedFile file(kV5);
    file.Text(12, u"123456789")  // as long as its room: keeps eight units
        .Text(20, u"")           // empty
        .Text(152, u"")          // heap text of length 0: none, not empty
        .Text(220, std::u16string(40, u'p'));
    LoadedRecord r;
    bool failed = true;
    ASSERT_EQ(Read(file.Build(), &r.record, kV5, &failed), kLoaded);
    EXPECT_FALSE(failed);
    EXPECT_EQ(TextOf(r->PaperWidthText), u"12345678");
    EXPECT_EQ(TextOf(r->PaperHeightText), u"");
    EXPECT_EQ(r->Title, nullptr);
    EXPECT_EQ(TextOf(r->UserPassword), std::u16string(32, u'p'));
    EXPECT_EQ(HeapText(r->Subject), u"t160");
}

// References are not trusted: offsets past the end and lengths beyond the file read what is there.
TEST(IndexedFormatTest, HostileReferencesStayInBounds) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    IndexedFile file(kV5);
    file.Reference(12, 4, 0xFFFFFFF0)   // text past the end
        .Reference(152, 0xFFFFFFFF, 0)  // heap text of 4 Gi units in a small file
        .Reference(160, 3, 0xFFFFFFFF)  // heap text past the end
        .Reference(300, 0, 0)
        .Reference(168, 0, 0);
    const auto size = static_cast<uint32_t>(file.Build().size());
    file.Reference(300, 0xFFFFFFFF, size - 2)  // the last unit of the file, then nothing
        .Reference(168, 2, size - 2);          // heap text half in the file
    LoadedRecord r;
    bool failed = false;
    ASSERT_EQ(Read(file.Build(), &r.record, kV5, &failed), kLoaded);
    EXPECT_TRUE(failed);
    EXPECT_EQ(TextOf(r->PaperWidthText), u"");
    ASSERT_NE(r->Title, nullptr);
    EXPECT_EQ(r->Title[0], 0x0005);  // the file's first units: the version
    EXPECT_EQ(r->Title[1], 0x0002);
    EXPECT_EQ(HeapText(r->Subject), u"");
    EXPECT_EQ(TextOf(r->PictureFileName), u"w");  // the last unit of "Courier New"
    EXPECT_EQ(HeapText(r->Keywords), u"w");
    // Slots after the hostile ones are read as usual.
    EXPECT_EQ(TextOf(r->PaperFormName), u"t52");
    EXPECT_EQ(r->PageAdjust, 484u);
}

// Decided: the N names are read one after another from the list's offset.
TEST(IndexedFormatTest, FontNamesAreReadOneAfterAnother) {
    const std::u16string long_name(40, u'L');
    IndexedFile file(kV2);
    file.Fonts({u"Arial", long_name, u"Times"});
    LoadedRecord r;
    ASSERT_EQ(Read(file.Build(), &r.record, kV2), kLoaded);
    ASSERT_EQ(r->FontCount, 3);
    EXPECT_EQ(TextOf(r->FontNames[0].Name), u"Arial");
    EXPECT_EQ(TextOf(r->FontNames[1].Name), std::u16string(31, u'L'));  // cut, and the next name still found
    EXPECT_EQ(TextOf(r->FontNames[2].Name), u"Times");
}

TEST(IndexedFormatTest, FontCounts) {
    for (const int32_t count : {0, -3}) {
        LoadedRecord r;
        ASSERT_EQ(
            Read(IndexedFile(kV5).FontList(static_cast<uint32_t>(count), 0xFFFFFFFF).Build(), &r.record, kV5),
            0);
        EXPECT_EQ(r->FontCount, count);
        EXPECT_EQ(r->FontNames, nullptr);
        EXPECT_EQ(r->Transparency, 380);
    }
    // Names that would begin past the end of the file get no entry: a huge count allocates only what the
    // file can fill, and the slots after the list are read as usual.
    const uint32_t size = static_cast<uint32_t>(IndexedFile(kV5).FontList(0, 0).Build().size());
    for (const auto& [count, offset] :
         {std::pair<uint32_t, uint32_t>{0x7FFFFFFF, 0}, {10, 0xFFFFFF00}, {200, size - 10}, {3, size}}) {
        LoadedRecord r;
        EXPECT_EQ(Read(IndexedFile(kV5).FontList(count, offset).Build(), &r.record, kV5), kLoaded);
        const uint32_t begun = offset < size ? (size - offset + 3) / 4 : 0;
        EXPECT_EQ(r->FontCount, static_cast<int32_t>(std::min(count, begun))) << count;
        EXPECT_EQ(r->FontNames == nullptr, begun == 0);
        EXPECT_EQ(r->Transparency, 380);
    }
}

// Every prefix of a file reads without harm; slots past the end read as zeros.
TEST(IndexedFormatTest, TruncatedFiles) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    const Testing::ByteWriter whole = IndexedFile(kV5).Build();
    for (size_t size = 0; size <= whole.size(); ++size) {
        Testing::ByteWriter cut = whole;
        cut.Truncate(size);
        LoadedRecord r;
        const LoaderResult result = Read(cut, &r.record, kV5);
        EXPECT_TRUE(result == kLoaded || result == kNotLoaded) << size;
    }
    Testing::ByteWriter cut = whole;
    cut.Truncate(150);  // halfway through HighCompress's slot
    LoadedRecord r;
    bool failed = true;
    ASSERT_EQ(Read(cut, &r.record, kV5, &failed), kLoaded);
    EXPECT_EQ(r->HighCompress, 0);  // its slot is cut short
    EXPECT_EQ(r->TextAndLineArt, 1);
    EXPECT_EQ(r->Title, nullptr);
    EXPECT_EQ(r->Transparency, 0);
    EXPECT_EQ(r->VisibleInPrint, 0);
    EXPECT_EQ(r->ProfileAux1, 0xFFFFFFFFu);
    EXPECT_EQ(TextOf(r->PaperWidthText), u"");  // its text lay after the fixed part
    EXPECT_TRUE(failed);
}

TEST(IndexedFormatTest, NoRecord) {
    SettingsFileStream stream = StreamOf(IndexedFile(kV5).Build());
    EXPECT_EQ(ReadIndexedSettings(stream, nullptr, kV5), kNotLoaded);
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
