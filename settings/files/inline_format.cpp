// The inline format's item table, its reader and the fields it derives.

#include "settings/files/inline_format.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "settings/files/byte_cursor.h"
#include "settings/files/font_name_list.h"
#include "settings/files/record_fields.h"
#include "settings/files/stream_items.h"
#include "settings/model/fixed_text.h"
#include "settings/model/notification.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

using namespace RecordFields;
using R = SettingsRecord;

// The items in file order. A text field is stored inline: a length and its units.
constexpr Field kItems[] = {
    &R::RecordTag,
    &R::PaperResolution,
    &R::Version,
    TextField<&R::PaperWidthText>(),
    TextField<&R::PaperHeightText>(),
    &R::LegacyOpenPDF,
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
    &R::SecurityAuxFlag,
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
    TextField<&R::NotificationNameBlock>(),
    &R::OptionFlags,
    &R::ProfileAux1,
    &R::ProfileAux2,
    &R::ProfileAux3,
    TextField<&R::ICCFileName>(),
    &R::WhenErroredPDFAX,
    &R::StartPage,
    &R::PageAdjust,
    &R::Linearize,
    &R::NoOutputBlankPage,
    &R::SaveStyle,
    TextField<&R::OutputFolder>(),
};

// A text longer than its field keeps room-minus-one units; the next item starts after all stored units.
void ReadInlineText(SettingsFileStream& stream, std::span<char16_t> field) {
    const uint32_t length = stream.ReadU32();
    const size_t kept = KeptUnits(length, field.size());
    // The stream is open here, so the kept units are all written (a short read zeroes them).
    ClearUnitsAfter(field, kept);
    stream.ReadText(field.first(kept), length);
}

void ReadInlineHeapText(SettingsFileStream& stream, char16_t*& field) {
    const uint32_t length = stream.ReadU32();
    // Room for what the file can still hold; a longer length is a short read.
    const size_t units = static_cast<size_t>(std::min<uint64_t>(length, (stream.Remaining() + 1) / 2));
    char16_t* text = AllocateText(units);
    ReplaceHeapText(field, text);
    stream.ReadText(text ? std::span(text, units) : std::span<char16_t>(), length);
}

// The names follow their count directly.
bool ReadFontList(SettingsFileStream& stream, R& record) {
    const auto count = static_cast<int32_t>(stream.ReadU32());
    if (count <= 0) {
        ReplaceFontNames(record, nullptr, count);
        return true;
    }
    return ReadFontNames(stream, record, count);
}

bool ReadItem(SettingsFileStream& stream, R& record, const Field& field) {
    return std::visit(Overloaded{
                          [&](Flag member) {
                              record.*member = stream.ReadU32() != 0;
                              return true;
                          },
                          [&](Text text) {
                              ReadInlineText(stream, text.get(record));
                              return true;
                          },
                          [&](HeapText member) {
                              ReadInlineHeapText(stream, record.*member);
                              return true;
                          },
                          [&](FontList) { return ReadFontList(stream, record); },
                          [&](const auto& member) {
                              StoreNumberIn(record, member, stream.ReadU32());
                              return true;
                          },
                      },
                      field);
}

void DeriveFields(R& record) {
    if (record.LegacyOpenPDF != 0) {
        record.OpenPDF = 1;
    }
    // The stored style is not used: the two flags decide, the picture winning.
    record.WatermarkStyle = kWatermarkNone;
    if (record.WatermarkTextFlag != 0) {
        record.WatermarkStyle = kWatermarkText;
    }
    if (record.WatermarkPictureFlag != 0) {
        record.WatermarkStyle = kWatermarkPicture;
    }
    // Positions are stored as three flags each (the position's own item, the centre flag, and a third that
    // shares its byte with another field) and become the record's position codes; centred stays 0.
    if (record.HorizontalPosition != 0) {
        record.HorizontalPosition = kHorizontalFirst;
    } else if (record.WatermarkHCenterFlag == 0 && record.EmbedPSFileName != 0) {
        record.HorizontalPosition = kHorizontalLast;
    }
    if (record.VerticalPosition != 0) {
        record.VerticalPosition = kVerticalFirst;
    } else if (record.WatermarkVCenterFlag == 0 && record.BlackToK100 != 0) {
        record.VerticalPosition = kVerticalLast;
    }
    UnpackNotificationName(&record.NotificationNameBlock, kPrintStart, &record.PrintStart);
    UnpackNotificationName(&record.NotificationNameBlock, kPageStart, &record.PageStart);
    UnpackNotificationName(&record.NotificationNameBlock, kPageEnd, &record.PageEnd);
    UnpackNotificationName(&record.NotificationNameBlock, kPrintEnd, &record.PrintEnd);
}

// An item taken from the bytes in memory: true when it was; false, taking nothing, when the stream must
// read it (it does not lie whole in those bytes, or it is the font list).
[[gnu::always_inline]] inline bool TakeInlineText(ByteCursor& cursor, std::span<char16_t> field) {
    ByteCursor item = cursor;
    uint32_t length = 0;
    if (!item.U32(length)) {
        return false;
    }
    const size_t kept = KeptUnits(length, field.size());
    if (!item.Units(field.first(kept), length)) {
        return false;
    }
    ClearUnitsAfter(field, kept);
    cursor = item;
    return true;
}

[[gnu::always_inline]] inline bool TakeInlineHeapText(ByteCursor& cursor, char16_t*& field) {
    ByteCursor item = cursor;
    uint32_t length = 0;
    if (!item.U32(length) || length > item.remaining() / 2) {
        return false;
    }
    char16_t* text = AllocateText(length);
    ReplaceHeapText(field, text);
    item.Units(text ? std::span(text, length) : std::span<char16_t>(), length);  // all there: checked above
    cursor = item;
    return true;
}

template <typename Member>
[[gnu::always_inline]] inline bool TakeItem(ByteCursor& cursor, R& record, Member member) {
    if constexpr (std::is_same_v<Member, Text>) {
        return TakeInlineText(cursor, member.get(record));
    } else if constexpr (std::is_same_v<Member, HeapText>) {
        return TakeInlineHeapText(cursor, record.*member);
    } else if constexpr (std::is_same_v<Member, FontList>) {
        return false;
    } else {
        uint32_t value = 0;
        if (!cursor.U32(value)) {
            return false;
        }
        if constexpr (std::is_same_v<Member, Flag>) {
            record.*member = value != 0;
        } else {
            StoreNumberIn(record, member, value);
        }
        return true;
    }
}

// Item by item through the stream, telling the trace after each item.
bool ReadTracedItems(SettingsFileStream& stream, R& record, const ItemTrace& trace) {
    const uint64_t end = stream.position() + stream.Remaining();
    for (const Field& field : kItems) {
        if (!ReadAndTrace(stream, record, field, ReadItem, field, end, trace)) {
            return false;
        }
    }
    return true;
}

// Item I of the table. Its field is known when this is compiled, so an item taken from memory is a few
// plain instructions with no dispatch on its type at run time. False when reading has to stop.
template <size_t I>
[[gnu::always_inline]] inline bool ReadItemAt(SettingsFileStream& stream, R& record, ByteCursor& cursor) {
    constexpr auto member = std::get<kItems[I].index()>(kItems[I]);
    if (TakeItem(cursor, record, member)) {
        return true;
    }
    const std::optional<ByteCursor> after = ReadThroughStream(stream, record, kItems[I], cursor, ReadItem);
    if (after) {
        cursor = *after;
    }
    return after.has_value();
}

// Every item in order; the cursor is the function's own, so it stays in registers. Returns what is left
// of the bytes in memory after the last item; none when reading had to stop.
template <size_t... I>
std::optional<ByteCursor> ReadItems(SettingsFileStream& stream, R& record, ByteCursor cursor,
                                    std::index_sequence<I...>) {
    if (!(ReadItemAt<I>(stream, record, cursor) && ...)) {
        return std::nullopt;
    }
    return cursor;
}

}  // namespace

LoaderResult ReadInlineSettings(SettingsFileStream& stream, SettingsRecord* record, const ItemTrace* trace) {
    if (!record) {
        return kNotLoaded;
    }
    if (!stream.IsOpen()) {
        return kReadFailed;
    }
    ReleaseSettingsRecord(record);
    if (trace) {
        if (!ReadTracedItems(stream, *record, *trace)) {
            return kNotLoaded;
        }
    } else {
        const std::optional<ByteCursor> rest = ReadItems(stream, *record, ByteCursor(stream.ahead()),
                                                         std::make_index_sequence<std::size(kItems)>());
        if (!rest) {
            return kNotLoaded;
        }
        stream.SkipTo(rest->rest());
    }
    if (stream.failed()) {
        return kReadFailed;
    }
    DeriveFields(*record);
    return kLoaded;
}

int32_t UnpackNotificationName(const char16_t (*block)[128], int32_t index, char16_t (*name)[64]) {
    if (!block || !name) {
        return -1;
    }
    // The block's bytes as stored (little-endian units), followed by one zero byte.
    std::array<uint8_t, sizeof(*block) + 1> bytes;
    std::memcpy(bytes.data(), *block, sizeof(*block));
    bytes.back() = 0;
    const int32_t count = bytes[2];
    if (index >= count) {
        (*name)[0] = u'\0';
        return -2;
    }
    if (bytes[0] != 0 || bytes[1] != 0 || index < 0) {
        return -2;
    }
    std::array<char16_t, 255> text;
    size_t text_units = 0;
    size_t at = 3;
    for (int32_t entry = 0; entry <= index; ++entry) {
        const size_t length = at < bytes.size() ? bytes[at] : 0;
        at += 1;
        // An entry running past the copy keeps the whole units that are in it.
        const size_t available = at < bytes.size() ? (bytes.size() - at) / 2 : 0;
        text_units = std::min(length, available);
        CopyUnits(text.data(), bytes.data() + at, text_units);
        at += 2 * length;
    }
    if (text_units >= std::size(*name)) {
        return -3;
    }
    StoreText(*name, std::u16string_view(text.data(), text_units));
    return 0;
}

}  // namespace Quorvane::Folioprint::PrintSettings
