// The chunked format's reader and payload parser.

#include "settings/files/chunked_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "tests/settings/format_fixtures.h"
#include "tests/settings/record_helpers.h"
#include "tests/settings/resource_bound.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::AppendChunk;
using Testing::ByteWriter;
using Testing::ChunkedFile;
using Testing::ChunkedHeader;
using Testing::ChunkedPayloadItems;
using Testing::HeapText;
using Testing::LoadedRecord;
using Testing::StreamOf;
using Testing::TextOf;

constexpr uint32_t kOtherTag = 0x41424344;

LoaderResult Read(const ByteWriter& file, SettingsRecord* record, bool* failed = nullptr) {
    SettingsFileStream stream = StreamOf(file);
    const LoaderResult result = ReadChunkedSettings(stream, record);
    if (failed) {
        *failed = stream.failed();
    }
    return result;
}

// Every payload item holds its number (texts "s<n>"/"h<n>"), so each field shows which item it came from.
TEST(ChunkedFormatTest, PayloadItemsLandInTheirFields) {
    LoadedRecord r;
    ASSERT_EQ(Read(ChunkedFile(ChunkedPayloadItems().Value(2, 4).Build()), &r.record), kLoaded);
    EXPECT_EQ(r->RecordTag, kRecordTagInitial);
    EXPECT_EQ(r->PaperResolution, 1u);
    EXPECT_EQ(r->Version, 4u);
    EXPECT_EQ(TextOf(r->PaperWidthText), u"s3");
    EXPECT_EQ(r->LegacyOpenPDF, 1u);  // not in this format
    EXPECT_EQ(r->PaperSize, 9);
    EXPECT_EQ(TextOf(r->PaperFormName), u"s10");
    EXPECT_EQ(r->VersionFallbackFlag, 15u);  // Version 4 is known: the stored value stays
    EXPECT_EQ(r->ColorImageBlock.Method, 17u);
    EXPECT_EQ(r->ColorImageBlock.Target, 20u);
    EXPECT_EQ(r->ColorImageBlock.Threshold, 21u);
    EXPECT_EQ(r->GrayImageBlock.Target, 25u);
    EXPECT_EQ(r->GrayImageBlock.Threshold, 26u);
    EXPECT_EQ(r->MonoImageBlock.Target, 30u);
    EXPECT_EQ(r->MonoImageBlock.Threshold, 31u);
    EXPECT_EQ(HeapText(r->Author), u"h37");
    EXPECT_EQ(HeapText(r->Creator), u"h38");
    EXPECT_EQ(HeapText(r->Comment), u"h39");
    EXPECT_EQ(HeapText(r->SummaryAuxText2), u"h43");
    EXPECT_EQ(TextOf(r->MasterPassword), u"s45");
    EXPECT_EQ(r->SecurityAuxFlag, 0);  // not in this format
    EXPECT_EQ(r->AllowAccessFromScreenReader, 50u);
    EXPECT_EQ(r->PrintPermission, 53u);
    ASSERT_EQ(r->FontCount, 2);
    EXPECT_EQ(TextOf(r->FontNames[0].Name), u"Arial");
    EXPECT_EQ(r->WatermarkStyle, 58u);  // stored as is
    EXPECT_EQ(TextOf(r->PictureFileName), u"s60");
    EXPECT_EQ(TextOf(r->WatermarkFontName), u"s64");
    EXPECT_EQ(r->HorizontalPosition, 71u);
    EXPECT_EQ(r->Transparency, 77);
    EXPECT_EQ(r->Binding, 90u);
    EXPECT_EQ(r->OptionFlags, 93u);
    EXPECT_EQ(r->ProfileAux3, 94u);
    EXPECT_EQ(r->ProfileAux1, 0u);
    EXPECT_EQ(TextOf(r->ICCFileName), u"s95");
    EXPECT_EQ(r->SaveStyle, 101u);
    EXPECT_EQ(TextOf(r->OutputFolder), u"s102");
    EXPECT_EQ(r->UseTrimBox, 1);
    EXPECT_EQ(r->TrimBox[0], 104.0f);
    EXPECT_EQ(r->TrimBox[3], 104.75f);
    EXPECT_EQ(r->BleedBox[1], 106.25f);
    EXPECT_EQ(TextOf(r->PSName), u"s107");
    EXPECT_EQ(TextOf(r->PrintStart), u"s108");
    EXPECT_EQ(TextOf(r->PrintEnd), u"s109");
    EXPECT_EQ(TextOf(r->PageStart), u"s110");
    EXPECT_EQ(TextOf(r->PageEnd), u"s111");
    EXPECT_EQ(r->OpenPDF, 112u);
    EXPECT_EQ(HeapText(r->ExtraText), u"h113");
    EXPECT_EQ(r->SecurityLevel, 114);
    EXPECT_EQ(r->ExtraValues[0], 11500u);
    EXPECT_EQ(r->ExtraValues[7], 11507u);
    EXPECT_EQ(r->ExtraValue, 116u);
}

TEST(ChunkedFormatTest, HeaderAndChunkList) {
    const ByteWriter payload = ChunkedPayloadItems().Build();
    ByteWriter other;
    other.U32(0xDEADBEEF);
    ByteWriter file = ChunkedHeader(3, 7);
    AppendChunk(file, kChunkTagData, payload);
    AppendChunk(file, kOtherTag, other);
    AppendChunk(file, kChunkTagEnd, ByteWriter());
    LoadedRecord r;
    ASSERT_EQ(Read(file, &r.record), kLoaded);
    EXPECT_EQ(r->HeaderMajor, 3);
    EXPECT_EQ(r->HeaderMinor, 7);
    ASSERT_EQ(r->ExtraCount, 3u);
    EXPECT_EQ(r->ExtraEntries[0].Tag, kChunkTagData);
    ASSERT_EQ(r->ExtraEntries[0].Size, payload.size());
    EXPECT_TRUE(std::equal(payload.bytes().begin(), payload.bytes().end(), r->ExtraEntries[0].Data));
    EXPECT_EQ(r->ExtraEntries[1].Tag, kOtherTag);
    ASSERT_EQ(r->ExtraEntries[1].Size, 4u);
    EXPECT_EQ(r->ExtraEntries[1].Data[3], 0xDE);
    EXPECT_EQ(r->ExtraEntries[2].Tag, kChunkTagEnd);
    EXPECT_EQ(r->ExtraEntries[2].Data, nullptr);
    EXPECT_EQ(r->PaperResolution, 1u);
}

// The list grows past its first room, and a second file read into the same record adds to what it holds.
TEST(ChunkedFormatTest, EveryChunkIsKeptInOrder) {
    constexpr uint32_t kChunks = 9;
    ByteWriter file = ChunkedHeader();
    for (uint32_t i = 0; i < kChunks; ++i) {
        AppendChunk(file, kOtherTag + i, ByteWriter().U32(i));
    }
    AppendChunk(file, kChunkTagEnd, ByteWriter());
    LoadedRecord r;
    ASSERT_EQ(Read(file, &r.record), kLoaded);
    ASSERT_EQ(Read(file, &r.record), kLoaded);
    ASSERT_EQ(r->ExtraCount, 2 * (kChunks + 1));
    for (uint32_t i = 0; i < r->ExtraCount; ++i) {
        SCOPED_TRACE(i);
        const SettingsChunk& chunk = r->ExtraEntries[i];
        const uint32_t n = i % (kChunks + 1);
        if (n == kChunks) {
            EXPECT_EQ(chunk.Tag, kChunkTagEnd);
            EXPECT_EQ(chunk.Data, nullptr);
            continue;
        }
        EXPECT_EQ(chunk.Tag, kOtherTag + n);
        ASSERT_EQ(chunk.Size, 4u);
        EXPECT_EQ(chunk.Data[0], n);
    }
}

TEST(ChunkedFormatTest, FileWithoutEndChunk) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    ByteWriter file = ChunkedHeader();
    AppendChunk(file, kOtherTag, ByteWriter().U32(1));
    LoadedRecord r;
    ASSERT_EQ(Read(file, &r.record), kLoaded);
    // The end of the file reads as a chunk of size 0 and tag 0, which ends the list and is kept.
    ASSERT_EQ(r->ExtraCount, 2u);
    EXPECT_EQ(r->ExtraEntries[1].Tag, 0u);
    EXPECT_EQ(r->ExtraEntries[1].Size, 0u);
    // No settings chunk: the record keeps its initial values.
    EXPECT_EQ(r->PaperResolution, 600u);
    EXPECT_EQ(r->VersionFallbackFlag, 0u);
}

TEST(ChunkedFormatTest, BadHeaders) {
    ByteWriter wrong_magic = ChunkedFile(ChunkedPayloadItems().Build());
    wrong_magic.PatchU32(4, 0xF133534C);
    ByteWriter wrong_major = ChunkedHeader(4, 1);
    AppendChunk(wrong_major, kChunkTagData, ChunkedPayloadItems().Build());
    for (const auto& [file, result] :
         {std::pair{wrong_magic, kReadFailed}, std::pair{wrong_major, kUnknownMajorVersion}}) {
        LoadedRecord r;
        EXPECT_EQ(Read(file, &r.record), result);
        EXPECT_EQ(r->HeaderMinor, 0);
        EXPECT_EQ(r->ExtraCount, 0u);
        EXPECT_EQ(r->PaperResolution, 600u);
    }
    SettingsFileStream closed;
    LoadedRecord r;
    EXPECT_EQ(ReadChunkedSettings(closed, &r.record), kNotLoaded);
    SettingsFileStream stream = StreamOf(ChunkedFile(ChunkedPayloadItems().Build()));
    EXPECT_EQ(ReadChunkedSettings(stream, nullptr), kNotLoaded);
}

TEST(ChunkedFormatTest, FlagsTestTheirFirstByte) {
    LoadedRecord r;
    ASSERT_EQ(Read(ChunkedFile(ChunkedPayloadItems().Value(5, 0x100).Value(16, 0x201).Build()), &r.record),
              kLoaded);
    EXPECT_EQ(r->WhenSameName, 0);
    EXPECT_EQ(r->ASCIIFormat, 1);
}

TEST(ChunkedFormatTest, UnknownVersionSetsTheFallbackFlag) {
    struct Case {
        uint32_t version, stored_flag, flag;
    };
    for (const Case c : {Case{5, 0, 1}, Case{10, 0, 0}, Case{11, 7, 7}, Case{1, 0, 0}, Case{0, 0, 1}}) {
        LoadedRecord r;
        ASSERT_EQ(
            Read(ChunkedFile(ChunkedPayloadItems().Value(2, c.version).Value(15, c.stored_flag).Build()),
                 &r.record),
            kLoaded);
        EXPECT_EQ(r->VersionFallbackFlag, c.flag) << c.version;
    }
}

TEST(ChunkedFormatTest, Texts) {
    LoadedRecord r;
    StoreText(r->PSName, u"old");
    ASSERT_EQ(Read(ChunkedFile(ChunkedPayloadItems()
                                   .Text(34, u"")                          // owned empty heap text
                                   .Text(3, std::u16string(u"ab\0cd", 5))  // a NUL unit inside
                                   .Text(107, u"")                         // empty
                                   .Text(10, std::u16string(50, u'x'))     // longer than its room
                                   .Build()),
                   &r.record),
              kLoaded);
    EXPECT_EQ(HeapText(r->Title), u"");
    EXPECT_EQ(TextOf(r->PaperWidthText), u"ab");
    // The next item starts after all five stored units.
    EXPECT_EQ(TextOf(r->PaperHeightText), u"s4");
    EXPECT_EQ(r->WhenSameName, 1);
    EXPECT_EQ(TextOf(r->PSName), u"");
    EXPECT_EQ(TextOf(r->PaperFormName), std::u16string(31, u'x'));
    EXPECT_EQ(r->NotPaperType, 11u);
}

// Decided: a later DAT3 chunk replaces the texts and font names of an earlier one without leaking them;
// a font list that cannot be allocated for its count leaves count and names as they were.
TEST(ChunkedFormatTest, LaterDataChunkReplacesEarlierOne) {
    ByteWriter file = ChunkedHeader();
    AppendChunk(
        file, kChunkTagData,
        ChunkedPayloadItems().Text(34, u"first").Text(113, u"extra").Fonts({u"A", u"B", u"C"}).Build());
    AppendChunk(file, kChunkTagData,
                ChunkedPayloadItems().Text(34, u"second").Fonts({u"D"}).Value(1, 1200).Build());
    ByteWriter huge_list;
    huge_list.U32(0x10000000).Text(u"E");
    AppendChunk(file, kChunkTagData,
                ChunkedPayloadItems().Text(34, u"third").Raw(57, huge_list).Value(1, 2400).Build());
    AppendChunk(file, kChunkTagEnd, ByteWriter());
    LoadedRecord r;
    ASSERT_EQ(Read(file, &r.record), kLoaded);
    EXPECT_EQ(r->ExtraCount, 4u);
    EXPECT_EQ(HeapText(r->Title), u"third");
    EXPECT_EQ(HeapText(r->ExtraText), u"h113");
    EXPECT_EQ(r->PaperResolution, 2400u);
    ASSERT_EQ(r->FontCount, 1);
    EXPECT_EQ(TextOf(r->FontNames[0].Name), u"D");
    EXPECT_EQ(r->WatermarkStyle, 58u);  // the third payload stopped at its list
}

TEST(ChunkedFormatTest, ParsePayloadStopsWhereItEnds) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    const ByteWriter whole = ChunkedPayloadItems().Build();
    {
        // Cut inside the Title text: what came before is stored, the rest keeps its values.
        ByteWriter cut = whole;
        cut.Truncate(ChunkedPayloadItems().OffsetOf(34) + 6);
        LoadedRecord r;
        EXPECT_EQ(ParseSettingsChunk(r.record, cut.bytes()), kPayloadEnded);
        EXPECT_EQ(r->HighCompress, 1);
        EXPECT_EQ(r->Title, nullptr);
        EXPECT_EQ(r->PrintPermission, 2u);
        EXPECT_EQ(r->SecurityLevel, -1);
    }
    {
        ByteWriter list;
        list.U32(100).Text(u"only one");
        LoadedRecord r;
        EXPECT_EQ(ParseSettingsChunk(r.record, ChunkedPayloadItems().Raw(57, list).Build(57).bytes()),
                  kPayloadNotAllocated);
        EXPECT_EQ(r->FontCount, 0);
        EXPECT_EQ(r->FontNames, nullptr);
    }
    {
        ByteWriter text;
        text.U32(0xFFFFFFFF).Units(u"abc");
        LoadedRecord r;
        EXPECT_EQ(ParseSettingsChunk(r.record, ChunkedPayloadItems().Raw(38, text).Build().bytes()),
                  kPayloadEnded);
        EXPECT_EQ(HeapText(r->Author), u"h37");
        EXPECT_EQ(r->Creator, nullptr);
    }
    // Every prefix of a payload parses without harm.
    for (size_t size = 0; size <= whole.size(); ++size) {
        ByteWriter cut = whole;
        cut.Truncate(size);
        LoadedRecord r;
        const PayloadResult result = ParseSettingsChunk(r.record, cut.bytes());
        EXPECT_TRUE(size == whole.size() ? result == kPayloadRead
                                         : result == kPayloadNotAllocated || result == kPayloadEnded)
            << size;
    }
}

// A payload whose last bytes are a text's last unit holds that text whole: it is stored, and only the item
// after it is missing.
TEST(ChunkedFormatTest, PayloadEndingRightAfterATextKeepsIt) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    struct Case {
        int item;
        std::u16string (*field)(const SettingsRecord&);
        std::u16string text;
    };
    const Case cases[] = {
        {3, [](const SettingsRecord& r) { return TextOf(r.PaperWidthText); }, u"s3"},
        {34, [](const SettingsRecord& r) { return HeapText(r.Title); }, u"h34"},
        {45, [](const SettingsRecord& r) { return TextOf(r.MasterPassword); }, u"s45"},
        {57, [](const SettingsRecord& r) { return r.FontCount == 2 ? TextOf(r.FontNames[1].Name) : u""; },
         u"Courier New"},
        {102, [](const SettingsRecord& r) { return TextOf(r.OutputFolder); }, u"s102"},
        {113, [](const SettingsRecord& r) { return HeapText(r.ExtraText); }, u"h113"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const ByteWriter payload = ChunkedPayloadItems().Build(c.item);
        LoadedRecord r;
        EXPECT_EQ(ParseSettingsChunk(r.record, payload.bytes()), kPayloadEnded);
        EXPECT_EQ(c.field(r.record), c.text);

        // One byte less cuts the text: it is not stored.
        ByteWriter cut = payload;
        cut.Truncate(payload.size() - 1);
        LoadedRecord short_record;
        EXPECT_EQ(ParseSettingsChunk(short_record.record, cut.bytes()), kPayloadEnded);
        EXPECT_NE(c.field(short_record.record), c.text);
    }
}

TEST(ChunkedFormatTest, ChunkSizesBeyondTheFile) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    ByteWriter file = ChunkedHeader();
    file.U32(0xFFFFFFF0).U32(kChunkTagData).Append(ChunkedPayloadItems().Build(20));
    LoadedRecord r;
    bool failed = false;
    ASSERT_EQ(Read(file, &r.record, &failed), kLoaded);
    EXPECT_TRUE(failed);
    // The cut chunk keeps the bytes that are there, and says so; then the end of the file ends the list.
    ASSERT_EQ(r->ExtraCount, 2u);
    EXPECT_EQ(r->ExtraEntries[0].Size, ChunkedPayloadItems().Build(20).size());
    EXPECT_EQ(r->PaperResolution, 1u);
    EXPECT_EQ(r->ColorImageBlock.Target, 20u);
    EXPECT_EQ(r->ColorImageBlock.Threshold, 225u);  // not in the file: as it was

    // Every prefix of a whole file reads without harm.
    const ByteWriter whole = ChunkedFile(ChunkedPayloadItems().Build());
    for (size_t size = 0; size <= whole.size(); ++size) {
        ByteWriter cut = whole;
        cut.Truncate(size);
        LoadedRecord any;
        const LoaderResult result = Read(cut, &any.record);
        EXPECT_EQ(result, size < 8 ? kReadFailed : size < 10 ? kUnknownMajorVersion : kLoaded) << size;
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
