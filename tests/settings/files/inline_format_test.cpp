// The inline format's reader and its derived fields.

#include "settings/files/inline_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "tests/platform/test_folder.h"
#include "tests/settings/format_fixtures.h"
#include "tests/settings/record_helpers.h"
#include "tests/settings/resource_bound.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::ByteWriter;
using Testing::HeapText;
using Testing::InlineItems;
using Testing::LoadedRecord;
using Testing::StreamOf;
using Testing::TextOf;

LoaderResult Read(const ByteWriter& file, SettingsRecord* record, bool* failed = nullptr) {
    SettingsFileStream stream = StreamOf(file);
    const LoaderResult result = ReadInlineSettings(stream, record);
    if (failed) {
        *failed = stream.failed();
    }
    return result;
}

// The packed notification-name block as the text stored in its item: bytes 0 and 1, the count, then per
// name its length byte and units.
std::u16string NameBlock(const std::vector<std::u16string>& names, uint8_t first_byte = 0, int count = -1) {
    std::vector<uint8_t> bytes{first_byte, 0, static_cast<uint8_t>(count < 0 ? names.size() : count)};
    for (const auto& name : names) {
        bytes.push_back(static_cast<uint8_t>(name.size()));
        for (char16_t unit : name) {
            bytes.push_back(static_cast<uint8_t>(unit));
            bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
    }
    bytes.resize(bytes.size() + bytes.size() % 2);
    std::u16string block;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        block += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    }
    return block;
}

// Every item holds its number (texts "s<n>"/"h<n>"), so each field shows which item it came from.
TEST(InlineFormatTest, ItemsLandInTheirFields) {
    LoadedRecord r;
    ASSERT_EQ(Read(InlineItems().Value(7, 0x100).Build(), &r.record), kLoaded);
    EXPECT_EQ(r->RecordTag, 0x20009u);
    EXPECT_EQ(r->PaperResolution, 2u);
    EXPECT_EQ(r->Version, 3u);
    EXPECT_EQ(TextOf(r->PaperWidthText), u"s4");
    EXPECT_EQ(TextOf(r->PaperHeightText), u"s5");
    EXPECT_EQ(r->LegacyOpenPDF, 6u);
    EXPECT_EQ(r->WhenSameName, 1);  // a flag tests its whole value
    EXPECT_EQ(r->PaperSize, 11);
    EXPECT_EQ(TextOf(r->PaperFormName), u"s12");
    EXPECT_EQ(r->VersionFallbackFlag, 17u);
    EXPECT_EQ(r->ColorImageBlock.Method, 19u);
    EXPECT_EQ(r->ColorImageBlock.Target, 22u);
    EXPECT_EQ(r->ColorImageBlock.Threshold, 23u);
    EXPECT_EQ(r->GrayImageBlock.Target, 27u);
    EXPECT_EQ(r->GrayImageBlock.Threshold, 28u);
    EXPECT_EQ(r->MonoImageBlock.Target, 32u);
    EXPECT_EQ(r->MonoImageBlock.Threshold, 33u);
    EXPECT_EQ(HeapText(r->Title), u"h36");
    EXPECT_EQ(HeapText(r->Author), u"h39");
    EXPECT_EQ(HeapText(r->Creator), u"h40");
    EXPECT_EQ(HeapText(r->Comment), u"h41");
    EXPECT_EQ(r->SummaryAux2, 43u);
    EXPECT_EQ(r->SummaryAux3, 0u);  // not in this format
    EXPECT_EQ(HeapText(r->SummaryAuxText), u"h44");
    EXPECT_EQ(HeapText(r->SummaryAuxText2), u"h45");
    EXPECT_EQ(TextOf(r->MasterPassword), u"s47");
    EXPECT_EQ(r->PrintPermission, 56u);
    ASSERT_EQ(r->FontCount, 2);
    EXPECT_EQ(TextOf(r->FontNames[1].Name), u"Courier New");
    EXPECT_EQ(r->WatermarkTextFlag, 62u);
    EXPECT_EQ(TextOf(r->PictureFileName), u"s63");
    EXPECT_EQ(r->PictureScale, 64);
    EXPECT_EQ(TextOf(r->WatermarkFontName), u"s67");
    EXPECT_EQ(r->FontSize, 68);
    EXPECT_EQ(r->WatermarkAux1, 73u);
    EXPECT_EQ(r->Transparency, 80);
    EXPECT_EQ(r->PageLayout, 83u);
    EXPECT_EQ(r->Binding, 93u);
    EXPECT_EQ(r->NotifyIdHigh, 95u);
    EXPECT_EQ(r->OptionFlags, 97u);
    EXPECT_EQ(r->ProfileAux1, 98u);
    EXPECT_EQ(r->ProfileAux3, 100u);
    EXPECT_EQ(TextOf(r->ICCFileName), u"s101");
    EXPECT_EQ(r->PageAdjust, 104u);
    EXPECT_EQ(r->SaveStyle, 107u);
    EXPECT_EQ(TextOf(r->OutputFolder), u"s108");
    // Derived from what was read.
    EXPECT_EQ(r->OpenPDF, 1u);
    EXPECT_EQ(r->WatermarkStyle, 2u);
    EXPECT_EQ(r->HorizontalPosition, 1u);
    EXPECT_EQ(r->VerticalPosition, 3u);
}

TEST(InlineFormatTest, DerivedPositionsAndStyle) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint32_t>> items;
        uint32_t style, horizontal, vertical;
    };
    // Items: 61 style, 62 text flag, 65 picture flag, 74 horizontal, 75 its centre flag, 76 its third
    // flag; 77 vertical, 78 its centre flag, 79 its third flag.
    const Case cases[] = {
        {"text flag only", {{61, 2}, {62, 1}, {65, 0}, {74, 5}, {77, 9}}, 1, 1, 3},
        {"nothing set",
         {{61, 2}, {62, 0}, {65, 0}, {74, 0}, {75, 0}, {76, 0}, {77, 0}, {78, 0}, {79, 0}},
         0,
         0,
         0},
        {"centre wins over the third flag", {{74, 0}, {75, 1}, {76, 1}, {77, 0}, {78, 1}, {79, 1}}, 2, 0, 0},
        {"third flag", {{74, 0}, {75, 0}, {76, 1}, {77, 0}, {78, 0}, {79, 1}}, 2, 2, 4},
    };
    for (const Case& c : cases) {
        auto items = InlineItems();
        for (const auto& [item, value] : c.items) {
            items.Value(item, value);
        }
        LoadedRecord r;
        ASSERT_EQ(Read(items.Build(), &r.record), 0) << c.name;
        EXPECT_EQ(r->WatermarkStyle, c.style) << c.name;
        EXPECT_EQ(r->HorizontalPosition, c.horizontal) << c.name;
        EXPECT_EQ(r->VerticalPosition, c.vertical) << c.name;
    }
    LoadedRecord r;
    ASSERT_EQ(Read(InlineItems().Value(6, 0).Value(76, 1).Value(74, 0).Value(75, 0).Build(), &r.record),
              kLoaded);
    EXPECT_EQ(r->OpenPDF, 0u);
    EXPECT_EQ(r->EmbedPSFileName, 1);  // the flag keeps its own meaning too
}

TEST(InlineFormatTest, NotificationNames) {
    {
        LoadedRecord r;
        StoreText(r->PrintEnd, u"old");
        ASSERT_EQ(Read(InlineItems().Text(96, NameBlock({u"start", u"page", u"end"})).Build(), &r.record),
                  kLoaded);
        EXPECT_EQ(TextOf(r->PrintStart), u"start");
        EXPECT_EQ(TextOf(r->PageStart), u"page");
        EXPECT_EQ(TextOf(r->PageEnd), u"end");
        EXPECT_EQ(TextOf(r->PrintEnd), u"");  // no fourth name
    }
    {
        // A malformed block with four names changes none of them.
        LoadedRecord r;
        StoreText(r->PrintStart, u"kept");
        ASSERT_EQ(Read(InlineItems().Text(96, NameBlock({u"a", u"b", u"c", u"d"}, 1)).Build(), &r.record),
                  kLoaded);
        EXPECT_EQ(TextOf(r->PrintStart), u"kept");
        EXPECT_EQ(TextOf(r->PrintEnd), u"");
    }
}

TEST(InlineFormatTest, UnpackNotificationName) {
    char16_t block[128] = {};
    char16_t name[64] = {};
    EXPECT_EQ(UnpackNotificationName(nullptr, 0, &name), kNoNameBlock);
    EXPECT_EQ(UnpackNotificationName(&block, 0, nullptr), kNoNameBlock);

    const std::u16string packed = NameBlock({u"x", std::u16string(64, u'y')});
    std::copy(packed.begin(), packed.end(), block);
    StoreText(name, u"untouched");
    EXPECT_EQ(UnpackNotificationName(&block, 1, &name), kNameTooLong);
    EXPECT_EQ(TextOf(name), u"untouched");
    EXPECT_EQ(UnpackNotificationName(&block, 0, &name), kNameStored);
    EXPECT_EQ(TextOf(name), u"x");
    EXPECT_EQ(UnpackNotificationName(&block, 2, &name), kNoSuchName);
    EXPECT_EQ(TextOf(name), u"");

    const std::u16string longest = NameBlock({std::u16string(63, u'z')});
    std::copy(longest.begin(), longest.end(), block);
    EXPECT_EQ(UnpackNotificationName(&block, 0, &name), kNameStored);
    EXPECT_EQ(TextOf(name), std::u16string(63, u'z'));

    // A first name of 200 units runs past the block; the second lies wholly beyond it.
    std::fill(std::begin(block), std::end(block), u'a');
    block[0] = 0;
    block[1] = static_cast<char16_t>(2 | 200 << 8);
    EXPECT_EQ(UnpackNotificationName(&block, 0, &name), kNameTooLong);
    EXPECT_EQ(UnpackNotificationName(&block, 1, &name), kNameStored);
    EXPECT_EQ(TextOf(name), u"");
}

TEST(InlineFormatTest, LongTextsKeepRoomMinusOneAndTheNextItemFollows) {
    LoadedRecord r;
    bool failed = true;
    ASSERT_EQ(Read(InlineItems()
                       .Text(4, std::u16string(600, u'w'))
                       .Text(96, std::u16string(300, u'n'))
                       .Fonts({std::u16string(40, u'f'), u"Next"})
                       .Build(),
                   &r.record, &failed),
              0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(TextOf(r->PaperWidthText), std::u16string(8, u'w'));
    EXPECT_EQ(TextOf(r->PaperHeightText), u"s5");
    EXPECT_EQ(TextOf(r->FontNames[0].Name), std::u16string(31, u'f'));
    EXPECT_EQ(TextOf(r->FontNames[1].Name), u"Next");
    EXPECT_EQ(TextOf(r->NotificationNameBlock), std::u16string(127, u'n'));
    EXPECT_EQ(r->OptionFlags, 97u);
}

TEST(InlineFormatTest, HeapTextOfLengthZeroIsAnOwnedEmptyText) {
    LoadedRecord r;
    ASSERT_EQ(Read(InlineItems().Text(37, u"").Build(), &r.record), kLoaded);
    EXPECT_EQ(HeapText(r->Subject), u"");
}

TEST(InlineFormatTest, FileEndingAtAnItemBoundaryReadsZeros) {
    auto items = InlineItems();
    LoadedRecord r;
    bool failed = true;
    ASSERT_EQ(Read(items.Build(59), &r.record, &failed), kLoaded);
    EXPECT_FALSE(failed);
    EXPECT_EQ(r->WhenFailedToEmbed, 1);
    EXPECT_EQ(r->FontCount, 0);
    EXPECT_EQ(r->Transparency, 0);
    EXPECT_EQ(HeapText(r->Title), u"h36");
    EXPECT_EQ(TextOf(r->OutputFolder), u"");
    EXPECT_EQ(r->ZOrder, 0u);
    EXPECT_EQ(r->WatermarkStyle, 0u);
    EXPECT_EQ(r->OpenPDF, 1u);  // derived fields are filled
}

// A record's bytes with its owned pointers taken out, and what they held: equal for two reads that filled
// every field, text and font name alike.
struct FlatRecord {
    std::vector<uint8_t> bytes;
    std::vector<std::u16string> texts;
    bool operator==(const FlatRecord&) const = default;
};

FlatRecord ReadFlat(SettingsFileStream stream) {
    SettingsRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);  // the padding too, for the byte comparison
    InitSettingsRecord(&record);
    EXPECT_EQ(ReadInlineSettings(stream, &record), kLoaded);
    FlatRecord flat;
    for (char16_t** text :
         {&record.Title, &record.Subject, &record.Keywords, &record.Author, &record.Comment, &record.Creator,
          &record.SummaryAuxText, &record.SummaryAuxText2, &record.ExtraText}) {
        flat.texts.push_back(HeapText(*text));
    }
    for (const FontNameEntry& entry : std::span(record.FontNames, record.FontNames ? record.FontCount : 0)) {
        flat.texts.push_back(TextOf(entry.Name));
    }
    SettingsRecord copy;
    std::memcpy(static_cast<void*>(&copy), &record, sizeof record);
    ReleaseSettingsRecord(&record);
    for (char16_t** text : {&copy.Title, &copy.Subject, &copy.Keywords, &copy.Author, &copy.Comment,
                            &copy.Creator, &copy.SummaryAuxText, &copy.SummaryAuxText2, &copy.ExtraText}) {
        *text = nullptr;
    }
    copy.FontNames = nullptr;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&copy);
    flat.bytes.assign(bytes, bytes + sizeof copy);
    return flat;
}

// A file larger than the stream's window is read a window at a time. Wherever the window ends among the
// numbers, flags, texts and font names after a long title, the record is the one read from memory.
TEST(InlineFormatTest, ItemsAcrossTheWindowsEdgeReadAsFromMemory) {
    constexpr size_t kWindow = 64 * 1024;  // what the stream buffers at a time
    constexpr int kTitle = 36;
    std::vector<std::u16string> fonts;
    for (int i = 0; i < 24; ++i) {
        fonts.push_back(u"Font " +
                        std::u16string(static_cast<size_t>(i % 7) + 1, static_cast<char16_t>(u'a' + i)));
    }
    const auto items = InlineItems().Fonts(fonts);
    const size_t title_start = items.OffsetOf(kTitle);
    const size_t tail = items.Build().size() - items.OffsetOf(kTitle + 1);
    Testing::TestFolder folder;
    for (size_t before_edge = 0; before_edge < tail; before_edge += 6) {
        const size_t title_units = (kWindow - before_edge - title_start - 4) / 2;
        const ByteWriter file =
            InlineItems().Fonts(fonts).Text(kTitle, std::u16string(title_units, u'T')).Build();
        const std::u16string path = folder.WriteFile(u"edge.printSetting3", file.str());
        SCOPED_TRACE(before_edge);
        EXPECT_TRUE(ReadFlat(SettingsFileStream::Open(path)) == ReadFlat(StreamOf(file)));
    }
}

TEST(InlineFormatTest, ShortTextFailsAfterReadingEverything) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    const ByteWriter whole = InlineItems().Build();
    ByteWriter cut = whole;
    cut.Truncate(InlineItems().OffsetOf(63) + 6);  // inside PictureFileName's units
    LoadedRecord r;
    bool failed = false;
    EXPECT_EQ(Read(cut, &r.record, &failed), kReadFailed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(r->WatermarkStyle, 61u);  // as read: derived fields are skipped
    EXPECT_EQ(r->OpenPDF, 0u);
    EXPECT_EQ(TextOf(r->PictureFileName), u"s");
    EXPECT_EQ(r->PictureScale, 0);
    EXPECT_EQ(HeapText(r->Title), u"h36");

    // Every prefix reads without harm.
    for (size_t size = 0; size <= whole.size(); ++size) {
        ByteWriter prefix = whole;
        prefix.Truncate(size);
        LoadedRecord any;
        const LoaderResult result = Read(prefix, &any.record);
        EXPECT_TRUE(result == kLoaded || result == kReadFailed) << size;
    }
}

TEST(InlineFormatTest, HostileLengthsAllocateNothingLarge) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    ByteWriter huge;
    huge.U32(0xFFFFFFFF).Units(u"tail").U16(0);
    {
        LoadedRecord r;
        EXPECT_EQ(Read(InlineItems().Raw(36, huge).Build(), &r.record), kReadFailed);
        ASSERT_NE(r->Title, nullptr);
        EXPECT_EQ(std::u16string(r->Title, 4), u"tail");
        EXPECT_EQ(HeapText(r->Subject), u"");  // past the end: empty
        EXPECT_EQ(r->PrintPermission, 0u);
    }
    {
        LoadedRecord r;
        EXPECT_EQ(Read(InlineItems().Raw(4, huge).Build(), &r.record), kReadFailed);
        EXPECT_EQ(TextOf(r->PaperWidthText), u"tail");
    }
    // A font count beyond the file: names are read to its end, no entry is made for names that would begin
    // past it, and every later item reads as zero.
    for (const uint32_t count : {0x7FFFFFFFu, 2000u}) {
        ByteWriter list;
        list.U32(count).Text(u"Arial");
        const auto items = InlineItems().Raw(60, list);
        const ByteWriter file = items.Build();
        LoadedRecord r;
        const LoaderResult result = Read(file, &r.record);
        EXPECT_TRUE(result == kLoaded || result == kReadFailed);
        ASSERT_NE(r->FontNames, nullptr);
        EXPECT_LE(r->FontCount, static_cast<int32_t>((file.size() - items.OffsetOf(60) - 4 + 3) / 4));
        EXPECT_EQ(TextOf(r->FontNames[0].Name), u"Arial");
        EXPECT_EQ(r->WhenFailedToEmbed, 1);
        EXPECT_EQ(r->Transparency, 0);
    }
}

TEST(InlineFormatTest, NoRecordOrNoStream) {
    SettingsFileStream stream = StreamOf(InlineItems().Build());
    EXPECT_EQ(ReadInlineSettings(stream, nullptr), kNotLoaded);
    SettingsFileStream closed;
    LoadedRecord r;
    EXPECT_EQ(ReadInlineSettings(closed, &r.record), kReadFailed);
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
