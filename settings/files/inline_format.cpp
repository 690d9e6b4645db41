// The inline format's item table, its reader and the fields it derives.

#include "settings/files/inline_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "settings/files/byte_cursor.h"
#include "settings/files/font_name_list.h"
#include "settings/files/item_source.h"
#include "settings/files/record_fields.h"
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

// Texts lie among the items, each a length and its units: the next item follows all stored units, and a
// zero length empties the whole field.
constexpr TextRule kInlineText{};

// The names follow their count directly.
template <ItemSource Source>
[[gnu::always_inline]] inline bool ParseFontList(Source& source, R& record) {
    const auto count = static_cast<int32_t>(source.ReadU32());
    if (count <= 0) {
        ReplaceFontNames(record, nullptr, count);
        return true;
    }
    return ReadFontNames(source, record, count);
}

// One item into the field it names; `Member` is one of the field types of RecordFields. A short read leaves
// zeros and reading goes on (the source's `failed` tells); false only when reading has to stop (the
// font-name list cannot be allocated). A heap text that cannot be allocated is left empty and passed over.
template <typename Member, ItemSource Source>
[[gnu::always_inline]] inline bool ParseItem(Source& source, R& record, Member member) {
    if constexpr (std::is_same_v<Member, FontList>) {
        return ParseFontList(source, record);
    } else {
        const uint32_t value = source.ReadU32();
        if constexpr (std::is_same_v<Member, Flag>) {
            record.*member = value != 0;  // the whole value counts
        } else if constexpr (std::is_same_v<Member, Text>) {
            ReadKeptText<kInlineText>(source, member.get(record), value);
        } else if constexpr (std::is_same_v<Member, HeapText>) {
            ReplaceHeapText(record.*member, ReadHeapText(source, value));
        } else {
            StoreNumberIn(record, member, value);
        }
        return true;
    }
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
    static_cast<void>(UnpackNotificationName(&record.NotificationNameBlock, kPrintStart, &record.PrintStart));
    static_cast<void>(UnpackNotificationName(&record.NotificationNameBlock, kPageStart, &record.PageStart));
    static_cast<void>(UnpackNotificationName(&record.NotificationNameBlock, kPageEnd, &record.PageEnd));
    static_cast<void>(UnpackNotificationName(&record.NotificationNameBlock, kPrintEnd, &record.PrintEnd));
}

// Item by item, telling the trace after each item.
template <ItemSource Source>
bool ParseTracedItems(Source& source, R& record, const ItemTrace& trace) {
    const TracedItems<Source> traced(source, trace);
    for (const Field& field : kItems) {
        const bool read = traced(field, [&](const Field& item) {
            return std::visit([&](auto member) { return ParseItem(source, record, member); }, item);
        });
        if (!read) {
            return false;
        }
    }
    return true;
}

// The field of item I, as its own type.
template <size_t I>
constexpr auto kItemField = std::get<kItems[I].index()>(kItems[I]);

// Every item in order. Each item's field is known when this is compiled, so an item is a few plain
// instructions with no dispatch on its type at run time. False when reading had to stop.
template <ItemSource Source, size_t... I>
[[gnu::always_inline]] inline bool ParseItems(Source& source, R& record, std::index_sequence<I...>) {
    return (ParseItem(source, record, kItemField<I>) && ...);
}

constexpr auto kEveryItem = std::make_index_sequence<std::size(kItems)>();

}  // namespace

LoaderResult ReadInlineSettings(SettingsFileStream& stream, SettingsRecord* record, const ItemTrace* trace) {
    if (!record) {
        return kNotLoaded;
    }
    if (!stream.IsOpen()) {
        return kReadFailed;
    }
    ReleaseSettingsRecord(record);
    const bool read =
        trace
            ? ParseFromStream(stream, [&](auto& source) { return ParseTracedItems(source, *record, *trace); })
            : ParseFromStream(stream, [&](auto& source) { return ParseItems(source, *record, kEveryItem); });
    if (!read) {
        return kNotLoaded;
    }
    if (stream.End() == ReadEnd::kCameShort) {
        return kReadFailed;
    }
    DeriveFields(*record);
    return kLoaded;
}

NotificationNameResult UnpackNotificationName(const char16_t (*block)[128], int32_t index,
                                              char16_t (*name)[64]) {
    if (!block || !name) {
        return kNoNameBlock;
    }
    // The block's bytes as stored (little-endian units), followed by one zero byte.
    std::array<uint8_t, sizeof(*block) + 1> bytes;
    std::memcpy(bytes.data(), *block, sizeof(*block));
    bytes.back() = 0;
    const int32_t count = bytes[2];
    if (index >= count) {
        (*name)[0] = u'\0';
        return kNoSuchName;
    }
    if (bytes[0] != 0 || bytes[1] != 0 || index < 0) {
        return kNoSuchName;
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
        return kNameTooLong;
    }
    StoreText(*name, std::u16string_view(text.data(), text_units));
    return kNameStored;
}

}  // namespace Quorvane::Folioprint::PrintSettings
