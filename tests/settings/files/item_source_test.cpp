// The binary readers' one reading interface: the cursor over bytes in memory against the stream, the hand-off
// between them, each reader alike over both and with its trace, and the rules in which the formats differ.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "settings/files/byte_cursor.h"
#include "settings/files/chunked_format.h"
#include "settings/files/indexed_format.h"
#include "settings/files/inline_format.h"
#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/files/small_windows.h"
#include "tests/settings/format_fixtures.h"
#include "tests/settings/record_helpers.h"
#include "tests/settings/resource_bound.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::ByteWriter;
using Testing::HeapText;
using Testing::LoadedRecord;
using Testing::StreamOf;
using Testing::TextOf;

// One read of the interface: a number, a text of `stored` units keeping `kept`, or a seek.
struct Step {
    char kind;  // 'n' number, 't' text, 's' seek
    uint64_t a = 0;
    uint64_t b = 0;
};

struct Seen {
    uint32_t number = 0;
    std::u16string kept;
    uint64_t position = 0;
    uint64_t remaining = 0;
    bool failed = false;
    bool operator==(const Seen&) const = default;
};

template <typename Source>
std::vector<Seen> RunSteps(Source& source, const std::vector<Step>& steps) {
    std::vector<Seen> seen;
    for (const Step& step : steps) {
        Seen now;
        if (step.kind == 'n') {
            now.number = source.ReadU32();
        } else if (step.kind == 't') {
            now.kept.assign(step.a, u'\xFFFF');
            source.ReadText(std::span(now.kept), step.b);
        } else {
            source.Seek(step.a);
        }
        now.position = source.position();
        now.remaining = source.Remaining();
        now.failed = source.failed();
        seen.push_back(now);
    }
    return seen;
}

TEST(ByteCursorTest, ReadsExactlyAsTheStreamOverTheSameBytes) {
    const std::vector<std::vector<Step>> scripts = {
        {{'n'}, {'n'}, {'n'}, {'n'}},                         // numbers up to and past the end
        {{'t', 2, 3}, {'n'}},                                 // a text cut short, an odd last byte
        {{'t', 1, 4}, {'n'}, {'t', 0, 0}},                    // units passed over, not kept
        {{'s', 20}, {'n'}, {'t', 1, 1}, {'s', 2}, {'n'}},     // past the end and back
        {{'n'}, {'t', 3, 3}, {'t', 0, 2}},                    // whole texts, then one past the end
        {{'t', 0, 0xFFFFFFFF}, {'n'}, {'t', 1, 0xFFFFFFFF}},  // lengths as large as a file can state
    };
    for (size_t size = 0; size <= 11; ++size) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<uint8_t>(0x41 + i);
        }
        for (size_t s = 0; s < scripts.size(); ++s) {
            SCOPED_TRACE(::testing::Message() << size << " bytes, script " << s);
            SettingsFileStream stream = SettingsFileStream::FromBytes(bytes);
            ByteCursor cursor(bytes);
            const std::vector<Seen> in_memory = RunSteps(cursor, scripts[s]);
            EXPECT_EQ(in_memory, RunSteps(stream, scripts[s]));
            // The same rules over a file handed over a few bytes at a time.
            for (size_t window = 1; window <= 5; ++window) {
                Testing::SmallWindows windows(bytes, window);
                ByteCursor windowed(windows);
                EXPECT_EQ(in_memory, RunSteps(windowed, scripts[s])) << window << "-byte windows";
            }
        }
    }
}

TEST(ByteCursorTest, FailureIsSticky) {
    const std::vector<uint8_t> bytes(6, 0x20);
    ByteCursor cursor(bytes);
    char16_t units[4];
    cursor.ReadText(units, 4);  // 8 bytes asked of 6
    EXPECT_TRUE(cursor.failed());
    cursor.Seek(0);
    EXPECT_EQ(cursor.ReadU32(), 0x20202020u);
    cursor.ReadText(std::span(units).first(1), 1);
    EXPECT_TRUE(cursor.failed());
}

TEST(StreamHandOffTest, CatchUpMovesTheStreamAndTakesOnTheFailure) {
    SettingsFileStream stream = SettingsFileStream::FromBytes({1, 0, 0, 0, 2, 0, 0, 0});
    EXPECT_EQ(stream.ReadU32(), 1u);
    std::optional<ByteCursor> cursor = stream.RestInMemory();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->position(), 4u);
    EXPECT_EQ(cursor->ReadU32(), 2u);
    stream.CatchUp(*cursor);
    EXPECT_EQ(stream.position(), 8u);
    EXPECT_FALSE(stream.failed());

    cursor = stream.RestInMemory();
    ASSERT_TRUE(cursor);
    char16_t unit[1];
    cursor->ReadText(unit, 5);
    stream.CatchUp(*cursor);
    EXPECT_EQ(stream.position(), 18u);
    EXPECT_TRUE(stream.failed());
}

TEST(StreamHandOffTest, OnlyARestWhollyInMemoryIsHandedOut) {
    EXPECT_FALSE(SettingsFileStream().RestInMemory());
    // A file larger than the stream's window: its rest is not all in memory after the first read.
    Testing::TestFolder folder;
    const std::string large(200 * 1024, 'x');
    SettingsFileStream stream = SettingsFileStream::Open(folder.WriteFile(u"large.bin", large));
    EXPECT_NE(stream.ReadU32(), 0u);
    EXPECT_FALSE(stream.RestInMemory());
    stream.Seek(large.size() - 8);
    EXPECT_NE(stream.ReadU32(), 0u);
    const std::optional<ByteCursor> tail = stream.RestInMemory();
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->Remaining(), 4u);
}

TEST(StreamHandOffTest, MisuseIsCaughtWhereAssertionsAreOn) {
    SettingsFileStream stream = SettingsFileStream::FromBytes({1, 0, 0, 0, 2, 0, 0, 0});
    const std::optional<ByteCursor> cursor = stream.RestInMemory();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(stream.ReadU32(), 1u);  // the stream moved on: the cursor is stale
    EXPECT_DEBUG_DEATH(stream.CatchUp(*cursor), "RestInMemory");
    ByteCursor later(std::span<const uint8_t>(), 4);
    EXPECT_DEBUG_DEATH(later.Seek(2), "before its start");
}

// How one reader reads one file.
struct Reading {
    LoaderResult result = kNotLoaded;
    bool failed = false;
    uint64_t position = 0;
};

using Reader =
    std::function<LoaderResult(SettingsFileStream&, SettingsRecord*, const RecordFields::ItemTrace*)>;

struct Format {
    const char* name;
    ByteWriter file;
    Reader read;
};

std::vector<Format> Formats() {
    const std::u16string long_text(300, u'L');
    std::vector<Format> formats;
    formats.push_back({"inline", Testing::InlineItems().Text(4, long_text).Text(36, long_text).Build(),
                       [](SettingsFileStream& s, SettingsRecord* r, const RecordFields::ItemTrace* t) {
                           return ReadInlineSettings(s, r, t);
                       }});
    for (uint32_t version : {kIndexedFirstVersion, 0x20003u, kIndexedLastVersion}) {
        formats.push_back(
            {"indexed", Testing::IndexedFile(version).Text(12, long_text).Text(152, long_text).Build(),
             [version](SettingsFileStream& s, SettingsRecord* r, const RecordFields::ItemTrace* t) {
                 return ReadIndexedSettings(s, r, version, t);
             }});
    }
    formats.push_back({"chunked",
                       Testing::ChunkedFile(Testing::ChunkedPayloadItems().Text(3, long_text).Build()),
                       [](SettingsFileStream& s, SettingsRecord* r, const RecordFields::ItemTrace* t) {
                           return ReadChunkedSettings(s, r, t);
                       }});
    return formats;
}

Reading ReadInto(const Reader& read, SettingsFileStream stream, LoadedRecord& into, bool traced) {
    const RecordFields::ItemTrace trace = [](const RecordFields::Field&, const RecordFields::ItemRead&) {};
    Reading reading;
    reading.result = read(stream, &into.record, traced ? &trace : nullptr);
    reading.failed = stream.failed();
    reading.position = stream.position();
    return reading;
}

// Every cut of each format's file reads alike from the bytes in memory (the loader's usual path) and with a
// trace (the checker's, through the stream); a sample of them also through a stream that has nothing in
// memory yet, as a file larger than the stream's window is read (each such cut is written to disk).
TEST(ReaderSourcesTest, EveryCutReadsAlikeFromMemoryThroughTheStreamAndTraced) {
    const Testing::ResourceBound bound;
    constexpr size_t kOnDiskEvery = 29;
    Testing::TestFolder folder;
    for (const Format& format : Formats()) {
        for (size_t size = 0; size <= format.file.size(); ++size) {
            SCOPED_TRACE(::testing::Message() << format.name << " cut at " << size);
            ByteWriter cut = format.file;
            cut.Truncate(size);
            const bool on_disk = size % kOnDiskEvery == 0 || size == format.file.size();
            LoadedRecord in_memory;
            LoadedRecord traced;
            LoadedRecord through_stream;
            for (LoadedRecord* r : {&in_memory, &traced, &through_stream}) {
                ReleaseSettingsRecord(&r->record);
                std::memset(&r->record, 0, sizeof r->record);  // padding too: compared byte by byte
                InitSettingsRecord(&r->record);
            }
            const Reading plain = ReadInto(format.read, StreamOf(cut), in_memory, false);
            std::vector<std::pair<Reading, const LoadedRecord*>> others = {
                {ReadInto(format.read, StreamOf(cut), traced, true), &traced}};
            if (on_disk) {
                others.emplace_back(
                    ReadInto(format.read, SettingsFileStream::Open(folder.WriteFile(u"cut.bin", cut.str())),
                             through_stream, false),
                    &through_stream);
            }
            for (const auto& [other, record] : others) {
                EXPECT_EQ(plain.result, other.result);
                EXPECT_EQ(plain.failed, other.failed);
                EXPECT_EQ(plain.position, other.position);
                EXPECT_EQ(Testing::RecordDifference(in_memory.record, record->record), "");
            }
            if (HasFailure()) {
                return;
            }
        }
    }
}

// The trace tells where each item began, as the checker reports it: an inline item follows all units of the
// text before it, an indexed slot lies at its fixed offset whatever its text.
TEST(ReaderSourcesTest, TheTraceTellsWhereEachItemBegan) {
    const std::u16string long_text(300, u'L');
    const auto starts = [](const Reader& read, const ByteWriter& file) {
        std::vector<uint64_t> seen;
        const RecordFields::ItemTrace trace = [&](const RecordFields::Field&,
                                                  const RecordFields::ItemRead& item) {
            seen.push_back(item.start);
        };
        LoadedRecord r;
        SettingsFileStream stream = StreamOf(file);
        static_cast<void>(read(stream, &r.record, &trace));
        return seen;
    };
    const std::vector<Format> formats = Formats();
    const std::vector<uint64_t> in_line = starts(formats[0].read, formats[0].file);
    ASSERT_GE(in_line.size(), 5u);
    EXPECT_EQ(in_line[0], 0u);
    EXPECT_EQ(in_line[3], 12u);                             // item 4, the text
    EXPECT_EQ(in_line[4], 12u + 4 + 2 * long_text.size());  // after its length and all its units
    const std::vector<uint64_t> indexed = starts(formats[3].read, formats[3].file);
    ASSERT_GE(indexed.size(), 5u);
    EXPECT_EQ(indexed[3], 12u);  // the slot named by its offset
    EXPECT_EQ(indexed[4], 20u);  // after the 8-byte reference
}

// The rules in which the formats part, each named once in its reader.

// A flag item stored as 0x100: the chunked format tests only the first byte, the others the whole value.
TEST(FormatRulesTest, AFlagTestsItsFirstByteOnlyInTheChunkedFormat) {
    LoadedRecord inline_read;
    SettingsFileStream inline_file = StreamOf(Testing::InlineItems().Value(7, 0x100).Build());
    ASSERT_EQ(ReadInlineSettings(inline_file, &inline_read.record), kLoaded);
    EXPECT_EQ(inline_read->WhenSameName, 1);

    LoadedRecord indexed_read;
    SettingsFileStream indexed_file =
        StreamOf(Testing::IndexedFile(kIndexedLastVersion).Value(32, 0x100).Build());
    ASSERT_EQ(ReadIndexedSettings(indexed_file, &indexed_read.record, kIndexedLastVersion), kLoaded);
    EXPECT_EQ(indexed_read->WhenSameName, 1);

    LoadedRecord chunked_read;
    SettingsFileStream chunked_file =
        StreamOf(Testing::ChunkedFile(Testing::ChunkedPayloadItems().Value(5, 0x100).Build()));
    ASSERT_EQ(ReadChunkedSettings(chunked_file, &chunked_read.record), kLoaded);
    EXPECT_EQ(chunked_read->WhenSameName, 0);
}

// An empty fixed text over a field that held "abcdefgh": the chunked format sets only the first unit.
TEST(FormatRulesTest, AnEmptyTextLeavesTheFieldsTailOnlyInTheChunkedFormat) {
    const std::u16string tail = u"bcdefgh";
    const auto read = [&](const ByteWriter& file, const Reader& reader) {
        LoadedRecord r;
        StoreText(r->PaperWidthText, u"abcdefgh");
        SettingsFileStream stream = StreamOf(file);
        EXPECT_EQ(reader(stream, &r.record, nullptr), kLoaded);
        return std::u16string(std::begin(r->PaperWidthText) + 1, std::end(r->PaperWidthText) - 1);
    };
    const std::u16string cleared(tail.size(), u'\0');
    EXPECT_EQ(read(Testing::InlineItems().Text(4, u"").Build(),
                   [](SettingsFileStream& s, SettingsRecord* r, const RecordFields::ItemTrace*) {
                       return ReadInlineSettings(s, r);
                   }),
              cleared);
    EXPECT_EQ(read(Testing::IndexedFile(kIndexedLastVersion).Text(12, u"").Build(),
                   [](SettingsFileStream& s, SettingsRecord* r, const RecordFields::ItemTrace*) {
                       return ReadIndexedSettings(s, r, kIndexedLastVersion);
                   }),
              cleared);
    EXPECT_EQ(read(Testing::ChunkedFile(Testing::ChunkedPayloadItems().Text(3, u"").Build()),
                   [](SettingsFileStream& s, SettingsRecord* r, const RecordFields::ItemTrace*) {
                       return ReadChunkedSettings(s, r);
                   }),
              tail);
}

// A text longer than its field whose units past the kept ones lie beyond the end of the file: the indexed
// format reads only the kept units of a referenced text, so that is no short read; an inline text is.
TEST(FormatRulesTest, AReferencedTextNeedsOnlyItsKeptUnitsInTheFile) {
    constexpr size_t kKept = std::size(SettingsRecord{}.PaperWidthText) - 1;
    Testing::IndexedFile indexed(kIndexedLastVersion);
    const size_t end = indexed.Reference(12, 1000, 0).Build().size();
    ByteWriter file = indexed.Reference(12, 1000, static_cast<uint32_t>(end)).Build();
    file.Units(std::u16string(kKept, u'k'));
    LoadedRecord r;
    SettingsFileStream stream = StreamOf(file);
    ASSERT_EQ(ReadIndexedSettings(stream, &r.record, kIndexedLastVersion), kLoaded);
    EXPECT_EQ(TextOf(r->PaperWidthText), std::u16string(kKept, u'k'));
    EXPECT_FALSE(stream.failed());

    ByteWriter inline_file = Testing::InlineItems().Build(3);
    inline_file.U32(1000).Units(std::u16string(kKept, u'k'));
    LoadedRecord inline_read;
    SettingsFileStream inline_stream = StreamOf(inline_file);
    EXPECT_EQ(ReadInlineSettings(inline_stream, &inline_read.record), kReadFailed);
    EXPECT_EQ(TextOf(inline_read->PaperWidthText), std::u16string(kKept, u'k'));
}

// An empty heap text (Title) is an owned empty text, except in the indexed format, where it is none.
TEST(FormatRulesTest, AnEmptyReferencedHeapTextIsNoText) {
    LoadedRecord inline_read;
    SettingsFileStream inline_file = StreamOf(Testing::InlineItems().Text(36, u"").Build());
    ASSERT_EQ(ReadInlineSettings(inline_file, &inline_read.record), kLoaded);
    EXPECT_EQ(HeapText(inline_read->Title), u"");

    LoadedRecord indexed_read;
    SettingsFileStream indexed_file =
        StreamOf(Testing::IndexedFile(kIndexedLastVersion).Text(152, u"").Build());
    ASSERT_EQ(ReadIndexedSettings(indexed_file, &indexed_read.record, kIndexedLastVersion), kLoaded);
    EXPECT_EQ(HeapText(indexed_read->Title), u"<null>");

    LoadedRecord chunked_read;
    SettingsFileStream chunked_file =
        StreamOf(Testing::ChunkedFile(Testing::ChunkedPayloadItems().Text(34, u"").Build()));
    ASSERT_EQ(ReadChunkedSettings(chunked_file, &chunked_read.record), kLoaded);
    EXPECT_EQ(HeapText(chunked_read->Title), u"");
}

// A file that ends inside an item: the inline format reads on with zeros (a number cut short is no short
// read), the chunked format stops, and the items after keep the values an earlier payload stored.
TEST(FormatRulesTest, ACutItemStopsOnlyTheChunkedFormat) {
    const Testing::ResourceBound bound;
    ByteWriter inline_file = Testing::InlineItems().Build();
    inline_file.Truncate(Testing::InlineItems().OffsetOf(7) + 2);  // inside WhenSameName
    LoadedRecord inline_read;
    inline_read->PaperSize = 77;
    SettingsFileStream inline_stream = StreamOf(inline_file);
    EXPECT_EQ(ReadInlineSettings(inline_stream, &inline_read.record), kLoaded);
    EXPECT_EQ(inline_read->PaperSize, 0u);

    ByteWriter payload = Testing::ChunkedPayloadItems().Build();
    payload.Truncate(Testing::ChunkedPayloadItems().OffsetOf(5) + 2);
    LoadedRecord chunked_read;
    chunked_read->PaperSize = 77;
    SettingsFileStream chunked_stream = StreamOf(Testing::ChunkedFile(payload));
    EXPECT_EQ(ReadChunkedSettings(chunked_stream, &chunked_read.record), kLoaded);
    EXPECT_EQ(chunked_read->PaperSize, 77u);
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
