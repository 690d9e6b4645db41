// The chunked format's DAT3 item table, its chunk list and its reader.

#include "settings/files/chunked_format.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#include "settings/files/byte_cursor.h"
#include "settings/files/font_name_list.h"
#include "settings/files/item_source.h"
#include "settings/files/record_fields.h"
#include "settings/model/fixed_text.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

using namespace RecordFields;
using R = SettingsRecord;

// The DAT3 payload items in order. A text field is stored inline: a length and its units.
constexpr Field kItems[] = {
    &R::PaperResolution,
    &R::Version,
    TextField<&R::PaperWidthText>(),
    TextField<&R::PaperHeightText>(),
    &R::WhenSameName,
    &R::ColorAux,
    &R::PaperWidthValue,
    &R::PaperHeightValue,
    &R::PaperSize,
    TextField<&R::PaperFormName>(),
    &R::NotPaperType,
    &R::PaperAux,
    &R::PaperOrientation,
    &R::Scale,
    &R::VersionFallbackFlag,
    &R::ASCIIFormat,
    Image{&R::ColorImageBlock, &ImageBlock::Method},
    Image{&R::ColorImageBlock, &ImageBlock::QualityLevel},
    Image{&R::ColorImageBlock, &ImageBlock::DownSampling},
    Image{&R::ColorImageBlock, &ImageBlock::Target},
    Image{&R::ColorImageBlock, &ImageBlock::Threshold},
    Image{&R::GrayImageBlock, &ImageBlock::Method},
    Image{&R::GrayImageBlock, &ImageBlock::QualityLevel},
    Image{&R::GrayImageBlock, &ImageBlock::DownSampling},
    Image{&R::GrayImageBlock, &ImageBlock::Target},
    Image{&R::GrayImageBlock, &ImageBlock::Threshold},
    Image{&R::MonoImageBlock, &ImageBlock::Method},
    Image{&R::MonoImageBlock, &ImageBlock::QualityLevel},
    Image{&R::MonoImageBlock, &ImageBlock::DownSampling},
    Image{&R::MonoImageBlock, &ImageBlock::Target},
    Image{&R::MonoImageBlock, &ImageBlock::Threshold},
    &R::TextAndLineArt,
    &R::HighCompress,
    &R::Title,
    &R::Subject,
    &R::Keywords,
    &R::Author,
    &R::Creator,
    &R::Comment,
    &R::SummaryAux1,
    &R::SummaryAux2,
    &R::SummaryAuxText,
    &R::SummaryAuxText2,
    TextField<&R::UserPassword>(),
    TextField<&R::MasterPassword>(),
    &R::PDF13_DisallowPrint,
    &R::PDF13_DisallowModify,
    &R::PDF13_DisallowCopy,
    &R::PDF13_DisallowAnnotate,
    &R::AllowAccessFromScreenReader,
    &R::AllowCopyContent,
    &R::EditPermission,
    &R::PrintPermission,
    &R::NoEmbedFontStyle,
    &R::EmbedBase14,
    &R::WhenFailedToEmbed,
    FontList{},
    &R::WatermarkStyle,
    &R::WatermarkTextFlag,
    TextField<&R::PictureFileName>(),
    &R::PictureScale,
    &R::WatermarkPictureFlag,
    TextField<&R::WatermarkText>(),
    TextField<&R::WatermarkFontName>(),
    &R::FontSize,
    &R::TextColor,
    &R::DiagonalText,
    &R::WatermarkAux2,
    &R::ZOrder,
    &R::WatermarkAux1,
    &R::HorizontalPosition,
    &R::WatermarkHCenterFlag,
    &R::EmbedPSFileName,
    &R::VerticalPosition,
    &R::WatermarkVCenterFlag,
    &R::BlackToK100,
    &R::Transparency,
    &R::VisibleInPrint,
    &R::VisibleInDisplay,
    &R::PageLayout,
    &R::PageMode,
    &R::HideToolBar,
    &R::HideMenu,
    &R::HideWindowControl,
    &R::FitToPage,
    &R::CenterWindow,
    &R::ShowDocumentTitle,
    &R::FullScreen,
    &R::URLLink,
    &R::Binding,
    &R::NotifyIdLow,
    &R::NotifyIdHigh,
    &R::OptionFlags,
    &R::ProfileAux3,
    TextField<&R::ICCFileName>(),
    &R::WhenErroredPDFAX,
    &R::StartPage,
    &R::PageAdjust,
    &R::Linearize,
    &R::NoOutputBlankPage,
    &R::SaveStyle,
    TextField<&R::OutputFolder>(),
    &R::UseTrimBox,
    &R::TrimBox,
    &R::UseBleedBox,
    &R::BleedBox,
    TextField<&R::PSName>(),
    TextField<&R::PrintStart>(),
    TextField<&R::PrintEnd>(),
    TextField<&R::PageStart>(),
    TextField<&R::PageEnd>(),
    &R::OpenPDF,
    &R::ExtraText,
    &R::SecurityLevel,
    &R::ExtraValues,
    &R::ExtraValue,
};

// A DAT3 payload is parsed through the reading interface of the other formats, but an item is taken only
// when it lies whole in the payload: parsing stops at the first that does not, and at a heap text or a
// font-name list that cannot be allocated, where the other formats read on with zeros or an empty text.
// The helpers are forced inline into the item loop: with no call taking the cursor's address, it stays in
// registers.

// Texts lie among the items as in the inline format, but a zero length sets only the first unit: the rest
// of the field keeps what an earlier payload stored there.
constexpr TextRule kPayloadText{.empty_clears_field = false};

// A number, when the payload holds one.
template <ItemSource Source>
[[gnu::always_inline]] inline bool TakeU32(Source& reader, uint32_t& value) {
    if (reader.Remaining() < 4) {
        return false;
    }
    value = reader.ReadU32();
    return true;
}

// A text's length, when the payload holds the length and all the units it counts.
template <ItemSource Source>
[[gnu::always_inline]] inline bool TakeTextLength(Source& reader, uint32_t& length) {
    return TakeU32(reader, length) && length <= reader.Remaining() / 2;
}

template <ItemSource Source>
[[gnu::always_inline]] inline PayloadResult ParseHeapText(Source& reader, char16_t*& field) {
    uint32_t length = 0;
    if (!TakeTextLength(reader, length)) {
        return kPayloadEnded;
    }
    char16_t* text = ReadHeapText(reader, length);
    if (!text) {
        return kPayloadNotAllocated;
    }
    ReplaceHeapText(field, text);
    return kPayloadRead;
}

// The array is replaced, and the count changed, only once an array for the new count exists.
template <ItemSource Source>
[[gnu::always_inline]] inline PayloadResult ParseFontList(Source& reader, R& record) {
    uint32_t stored = 0;
    if (!TakeU32(reader, stored)) {
        return kPayloadEnded;
    }
    const auto count = static_cast<int32_t>(stored);
    if (count <= 0) {
        ReplaceFontNames(record, nullptr, count);
        return kPayloadRead;
    }
    // Every name takes at least its length.
    if (static_cast<uint64_t>(count) > reader.Remaining() / 4) {
        return kPayloadNotAllocated;
    }
    switch (ReadFontNameEntries<FontNameReads::kWholeOnly>(reader, record, static_cast<size_t>(count))) {
        case FontListRead::kRead:
            return kPayloadRead;
        case FontListRead::kNotAllocated:
            return kPayloadNotAllocated;
        case FontListRead::kEnded:
            break;
    }
    return kPayloadEnded;
}

// Four floats or eight words, each copied bit for bit from a 32-bit value.
template <typename Value, size_t N, ItemSource Source>
[[gnu::always_inline]] inline PayloadResult ParseWords(Source& reader, Value (&values)[N]) {
    if (reader.Remaining() < 4 * N) {
        return kPayloadEnded;
    }
    for (Value& value : values) {
        value = std::bit_cast<Value>(reader.ReadU32());
    }
    return kPayloadRead;
}

// One item into the field it names; `Member` is one of the field types of RecordFields.
template <typename Member, ItemSource Source>
[[gnu::always_inline]] inline PayloadResult ParseItem(Source& reader, R& record, Member member) {
    if constexpr (std::is_same_v<Member, HeapText>) {
        return ParseHeapText(reader, record.*member);
    } else if constexpr (std::is_same_v<Member, FontList>) {
        return ParseFontList(reader, record);
    } else if constexpr (std::is_same_v<Member, Box> || std::is_same_v<Member, Words>) {
        return ParseWords(reader, record.*member);
    } else if constexpr (std::is_same_v<Member, Text>) {
        uint32_t length = 0;
        if (!TakeTextLength(reader, length)) {
            return kPayloadEnded;
        }
        ReadKeptText<kPayloadText>(reader, member.get(record), length);
        return kPayloadRead;
    } else {
        uint32_t value = 0;
        if (!TakeU32(reader, value)) {
            return kPayloadEnded;
        }
        if constexpr (std::is_same_v<Member, Flag>) {
            // Only the first byte counts, where the other formats test all four.
            record.*member = (value & 0xFF) != 0;
        } else {
            StoreNumberIn(record, member, value);
        }
        return kPayloadRead;
    }
}

// Item by item, telling the trace after each item.
PayloadResult ParseTracedItems(R& record, std::span<const uint8_t> payload, const ItemTrace& trace) {
    ByteCursor reader(payload);
    for (const Field& field : kItems) {
        const uint64_t start = reader.position();
        const PayloadResult parsed =
            std::visit([&](auto member) { return ParseItem(reader, record, member); }, field);
        trace(field, {start, parsed == kPayloadEnded});
        if (parsed != kPayloadRead) {
            return parsed;
        }
    }
    return kPayloadRead;
}

// The field of item I, as its own type.
template <size_t I>
constexpr auto kItemField = std::get<kItems[I].index()>(kItems[I]);

// Every item in order, stopping at the first that is not read. Each item's field is known when this is
// compiled, so an item is a few plain instructions with no dispatch on its type at run time; the cursor
// is the function's own and stays in registers.
template <size_t... I>
PayloadResult ParseItems(R& record, std::span<const uint8_t> payload, std::index_sequence<I...>) {
    ByteCursor reader(payload);
    PayloadResult parsed = kPayloadRead;
    static_cast<void>((((parsed = ParseItem(reader, record, kItemField<I>)) == kPayloadRead) && ...));
    return parsed;
}

struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

struct ReadChunk {
    uint32_t size = 0;
    uint32_t tag = 0;
    std::unique_ptr<uint8_t, FreeBytes> data;
};

// One chunk from the source's position. The payload is allocated only for what the file still holds.
template <ItemSource Source>
ReadChunk ReadNextChunk(Source& source) {
    ReadChunk chunk;
    const uint32_t size = source.ReadU32();
    chunk.tag = source.ReadU32();
    const auto held = static_cast<size_t>(std::min<uint64_t>(size, source.Remaining()));
    if (held != 0) {
        chunk.data.reset(static_cast<uint8_t*>(std::malloc(held)));
    }
    if (chunk.data) {
        const uint64_t start = source.position();
        source.ReadBytes(std::span(chunk.data.get(), held), size);
        // A file that shrank while it was read held fewer bytes: the size counts only those that arrived.
        const uint64_t end = source.end();
        chunk.size = static_cast<uint32_t>(std::min<uint64_t>(held, end - std::min(end, start)));
    } else {
        source.ReadBytes(std::span<uint8_t>(), size);
    }
    return chunk;
}

// The record's chunk list as the reader appends to it, grown by doubling so that a file of many chunks
// costs a few reallocations. The record owns the list and the payloads in it.
class ChunkList {
  public:
    explicit ChunkList(R& record) : record_(record), capacity_(record.ExtraCount) {}

    // A chunk the list cannot take (no memory, or a count past 32 bits) is dropped with its payload.
    void Append(ReadChunk chunk) {
        if (record_.ExtraCount == capacity_ && !Grow()) {
            return;
        }
        std::span(record_.ExtraEntries, capacity_)[record_.ExtraCount++] =
            SettingsChunk{chunk.size, chunk.tag, chunk.data.release()};
    }

  private:
    bool Grow() {
        constexpr size_t kMaxEntries = std::numeric_limits<uint32_t>::max();
        constexpr size_t kFirstCapacity = 4;  // a header chunk, the settings and the end: the usual file
        if (capacity_ >= kMaxEntries) {
            return false;
        }
        const size_t wanted = std::min(kMaxEntries, std::max(kFirstCapacity, capacity_ * 2));
        auto* entries =
            static_cast<SettingsChunk*>(std::realloc(record_.ExtraEntries, wanted * sizeof(SettingsChunk)));
        if (!entries) {
            return false;
        }
        record_.ExtraEntries = entries;
        capacity_ = wanted;
        return true;
    }

    R& record_;
    size_t capacity_;  // entries the list has room for; the record holds ExtraCount of them
};

// The header, then every chunk up to "CEND" (or a tag of 0, which is what the end of the file reads as) into
// the record's chunk list: kLoaded, or the header's result.
template <ItemSource Source>
LoaderResult ReadChunkList(Source& source, R& record) {
    const uint32_t magic = source.ReadU32();
    const uint32_t second_magic = source.ReadU32();
    if (magic != kChunkedMagic || second_magic != kChunkedSecondMagic) {
        return kReadFailed;
    }
    const uint16_t major = source.ReadU16();
    const uint16_t minor = source.ReadU16();
    if (major != kChunkedMajorVersion) {
        return kUnknownMajorVersion;
    }
    record.HeaderMinor = minor;
    record.HeaderMajor = kChunkedMajorVersion;

    source.Seek(kChunkedHeaderSize);
    ChunkList list(record);
    for (bool last = false; !last;) {
        ReadChunk chunk = ReadNextChunk(source);
        last = chunk.tag == kChunkTagEnd || chunk.tag == 0;
        list.Append(std::move(chunk));
    }
    return kLoaded;
}

// The settings versions a DAT3 payload is known to carry; any other sets the record's fallback flag.
bool IsKnownVersion(uint32_t version) {
    constexpr uint32_t kKnown[] = {1, 2, 3, 4, 10, 11};
    return std::ranges::find(kKnown, version) != std::end(kKnown);
}

}  // namespace

PayloadResult ParseSettingsChunk(SettingsRecord& record, std::span<const uint8_t> payload,
                                 const ItemTrace* trace) {
    return trace ? ParseTracedItems(record, payload, *trace)
                 : ParseItems(record, payload, std::make_index_sequence<std::size(kItems)>());
}

LoaderResult ReadChunkedSettings(SettingsFileStream& stream, SettingsRecord* record, const ItemTrace* trace) {
    if (!stream.IsOpen() || !record) {
        return kNotLoaded;
    }
    stream.Seek(0);
    LoaderResult header = kLoaded;
    static_cast<void>(ParseFromStream(stream, [&](auto& source) {
        header = ReadChunkList(source, *record);
        return true;
    }));
    if (header != kLoaded) {
        return header;
    }

    for (const SettingsChunk& chunk : std::span(record->ExtraEntries, record->ExtraCount)) {
        if (chunk.Tag == kChunkTagEnd) {
            break;
        }
        if (chunk.Tag == kChunkTagData) {
            // A payload that ends early keeps what it held; the file still counts as read.
            static_cast<void>(ParseSettingsChunk(
                *record, std::span<const uint8_t>(chunk.Data, chunk.Data ? chunk.Size : 0), trace));
        }
    }
    if (!IsKnownVersion(record->Version)) {
        record->VersionFallbackFlag = 1;
    }
    return kLoaded;
}

}  // namespace Quorvane::Folioprint::PrintSettings
