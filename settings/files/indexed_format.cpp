// The indexed format's slot table and its reader.

#include "settings/files/indexed_format.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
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

// The versions that hold a slot, one bit per version from 0x20000.
enum Versions : uint8_t {
    kAll = 0x3F,
    kFrom1 = 0x3E,
    kFrom2 = 0x3C,
    kFallbackVersions = 0x30,    // 0x20004, 0x20005
    kVisibilityVersions = 0x28,  // 0x20003, 0x20005
};

constexpr uint32_t kProfileUnset = 0xFFFFFFFF;

struct Slot {
    Field field;
    uint8_t versions = kAll;
    // Stored when the version lacks the slot (a text is emptied); none: the field keeps its value.
    std::optional<uint32_t> absent = std::nullopt;
    // Stored in place of the value the slot holds.
    std::optional<uint32_t> replaced = std::nullopt;
};

// The fixed part of version 0x20005, in file order. A text field is a (length, offset) reference.
constexpr Slot kSlots[] = {
    {&R::RecordTag},
    {&R::PaperResolution},
    {&R::Version},
    {TextField<&R::PaperWidthText>()},
    {TextField<&R::PaperHeightText>()},
    {&R::LegacyOpenPDF},
    {&R::WhenSameName},
    {&R::ColorAux},
    {&R::PaperWidthValue},
    {&R::PaperHeightValue},
    {&R::PaperSize},
    {TextField<&R::PaperFormName>()},
    {&R::NotPaperType},
    {&R::PaperAux},
    {&R::PaperOrientation},
    {&R::Scale},
    {&R::VersionFallbackFlag, kFallbackVersions, 0},
    {&R::ASCIIFormat},
    {Image{&R::ColorImageBlock, &ImageBlock::Method}},
    {Image{&R::ColorImageBlock, &ImageBlock::QualityLevel}},
    {Image{&R::ColorImageBlock, &ImageBlock::DownSampling}},
    {Image{&R::ColorImageBlock, &ImageBlock::Target}},
    {Image{&R::ColorImageBlock, &ImageBlock::Threshold}},
    {Image{&R::GrayImageBlock, &ImageBlock::Method}},
    {Image{&R::GrayImageBlock, &ImageBlock::QualityLevel}},
    {Image{&R::GrayImageBlock, &ImageBlock::DownSampling}},
    {Image{&R::GrayImageBlock, &ImageBlock::Target}},
    {Image{&R::GrayImageBlock, &ImageBlock::Threshold}},
    {Image{&R::MonoImageBlock, &ImageBlock::Method}},
    {Image{&R::MonoImageBlock, &ImageBlock::QualityLevel}},
    {Image{&R::MonoImageBlock, &ImageBlock::DownSampling}},
    {Image{&R::MonoImageBlock, &ImageBlock::Target}},
    {Image{&R::MonoImageBlock, &ImageBlock::Threshold}},
    {&R::TextAndLineArt},
    {&R::HighCompress},
    {&R::Title},
    {&R::Subject},
    {&R::Keywords},
    {&R::Author},
    {&R::Comment},
    {&R::SummaryAux1},
    {&R::SummaryAux2},
    {&R::SummaryAuxText},
    {&R::SummaryAux3},
    {&R::SummaryAuxText2},
    {TextField<&R::UserPassword>()},
    {TextField<&R::MasterPassword>()},
    {&R::SecurityAuxFlag},
    {&R::PDF13_DisallowPrint},
    {&R::PDF13_DisallowModify},
    {&R::PDF13_DisallowCopy},
    {&R::PDF13_DisallowAnnotate},
    {&R::AllowAccessFromScreenReader},
    {&R::AllowCopyContent},
    {&R::EditPermission},
    {&R::PrintPermission},
    {&R::NoEmbedFontStyle},
    {&R::EmbedBase14},
    {&R::WhenFailedToEmbed},
    {FontList{}},  // count N and offset O
    {&R::WatermarkStyle},
    {&R::WatermarkTextFlag},
    {TextField<&R::PictureFileName>()},
    {&R::PictureScale},
    {&R::WatermarkPictureFlag},
    {TextField<&R::WatermarkText>()},
    {TextField<&R::WatermarkFontName>()},
    {&R::FontSize},
    {&R::TextColor},
    {&R::DiagonalText},
    {&R::WatermarkAux2},
    {&R::ZOrder},
    {&R::WatermarkAux1},
    {&R::HorizontalPosition},
    {&R::WatermarkHCenterFlag},
    {&R::EmbedPSFileName},
    {&R::VerticalPosition},
    {&R::WatermarkVCenterFlag},
    {&R::BlackToK100},
    {&R::Transparency},
    {&R::VisibleInPrint, kVisibilityVersions, 1},
    {&R::VisibleInDisplay, kVisibilityVersions, 1},
    {&R::PageLayout},
    {&R::PageMode},
    {&R::HideToolBar},
    {&R::HideMenu},
    {&R::HideWindowControl},
    {&R::FitToPage},
    {&R::CenterWindow},
    {&R::ShowDocumentTitle},
    {&R::FullScreen},
    {&R::URLLink},
    {&R::Binding},
    {&R::NotifyIdLow},
    {&R::NotifyIdHigh},
    {TextField<&R::NotificationNameBlock>()},
    {&R::OptionFlags},
    // The profile group's first slot is read but never kept.
    {&R::ProfileAux1, kFrom2, kProfileUnset, kProfileUnset},
    {&R::ProfileAux2, kFrom2, kProfileUnset},
    {&R::ProfileAux3, kFrom2},
    {TextField<&R::ICCFileName>(), kFrom2},
    {&R::WhenErroredPDFAX, kFrom2},
    {&R::StartPage},
    {&R::PageAdjust},
    {&R::Linearize, kFrom1, 1},
    {&R::NoOutputBlankPage, kFrom1, 0},
    {&R::SaveStyle, kFrom1, 0},
    {TextField<&R::OutputFolder>(), kFrom1, 0},
};

uint8_t VersionBit(uint32_t version) {
    const uint32_t index = version - kIndexedFirstVersion;
    return static_cast<uint8_t>(1u << (index <= kIndexedLastVersion - kIndexedFirstVersion ? index : 0));
}

size_t SlotSize(const Slot& slot) {
    const bool reference = std::holds_alternative<Text>(slot.field) ||
                           std::holds_alternative<HeapText>(slot.field) ||
                           std::holds_alternative<FontList>(slot.field);
    return reference ? 8 : 4;
}

void StoreAbsent(R& record, const Slot& slot) {
    if (!slot.absent) {
        return;
    }
    std::visit(Overloaded{
                   [&](Flag member) { record.*member = *slot.absent != 0; },
                   [&](Text text) { ClearUnits(text.get(record)); },
                   [&](const auto&) { StoreNumber(record, slot.field, *slot.absent); },
               },
               slot.field);
}

// Texts lie elsewhere in the file, found by a (length, offset) reference: only the units the field keeps
// are read there, and a zero length empties the whole field.
constexpr TextRule kReferencedText{.reads_stored_units = false};

// Reads what lies at `offset` with `read` and comes back to the slot after the reference.
template <ItemSource Source, typename Read>
[[gnu::always_inline]] inline auto AtOffset(Source& source, uint32_t offset, Read&& read) {
    const uint64_t back = source.position();
    source.Seek(offset);
    const auto result = read();
    source.Seek(back);
    return result;
}

template <ItemSource Source>
[[gnu::always_inline]] inline void ParseReferencedText(Source& source, std::span<char16_t> field) {
    const uint32_t length = source.ReadU32();
    const uint32_t offset = source.ReadU32();
    AtOffset(source, offset, [&] {
        ReadKeptText<kReferencedText>(source, field, length);
        return true;
    });
}

// An empty referenced text is no text at all.
template <ItemSource Source>
[[gnu::always_inline]] inline void ParseReferencedHeapText(Source& source, char16_t*& field) {
    const uint32_t length = source.ReadU32();
    const uint32_t offset = source.ReadU32();
    ReplaceHeapText(field, nullptr);
    if (length != 0) {
        field = AtOffset(source, offset, [&] { return ReadHeapText(source, length); });
    }
}

// The N names lie one after another from O. The count changes only together with an array allocated for
// it; false when that cannot be allocated.
template <ItemSource Source>
[[gnu::always_inline]] inline bool ParseFontList(Source& source, R& record) {
    const auto count = static_cast<int32_t>(source.ReadU32());
    const uint32_t offset = source.ReadU32();
    if (count <= 0) {
        ReplaceFontNames(record, nullptr, count);
        return true;
    }
    // Without AtOffset's lambda: the list is too long a body to be inlined, and the source must not escape.
    const uint64_t back = source.position();
    source.Seek(offset);
    const bool read = ReadFontNames(source, record, count);
    source.Seek(back);
    return read;
}

// One slot into the field it names; `Member` is one of the field types of RecordFields. A short read
// leaves zeros and reading goes on; false only when reading has to stop (the font-name list cannot be
// allocated). A heap text that cannot be allocated is left empty.
template <typename Member, ItemSource Source>
[[gnu::always_inline]] inline bool ParseSlot(Source& source, R& record, Member member,
                                             std::optional<uint32_t> replaced) {
    if constexpr (std::is_same_v<Member, FontList>) {
        return ParseFontList(source, record);
    } else {
        if constexpr (std::is_same_v<Member, Text>) {
            ParseReferencedText(source, member.get(record));
        } else if constexpr (std::is_same_v<Member, HeapText>) {
            ParseReferencedHeapText(source, record.*member);
        } else if constexpr (std::is_same_v<Member, Flag>) {
            record.*member = source.ReadU32() != 0;  // the whole value counts
        } else {
            const uint32_t value = source.ReadU32();
            StoreNumberIn(record, member, replaced.value_or(value));
        }
        return true;
    }
}

// Slot by slot, telling the trace after each slot the version holds.
template <ItemSource Source>
bool ParseTracedSlots(Source& source, R& record, uint8_t version_bit, const ItemTrace& trace) {
    const TracedItems<Source> traced(source, trace);
    for (const Slot& slot : kSlots) {
        if (!(slot.versions & version_bit)) {
            StoreAbsent(record, slot);
            continue;
        }
        const bool read = traced(slot.field, [&](const Field& field) {
            return std::visit([&](auto member) { return ParseSlot(source, record, member, slot.replaced); },
                              field);
        });
        if (!read) {
            return false;
        }
    }
    return true;
}

// Slot I of the table. Its field is known when this is compiled, so a slot is a few plain instructions with
// no dispatch on its type at run time. False when reading has to stop.
template <size_t I, ItemSource Source>
[[gnu::always_inline]] inline bool ParseSlotAt(Source& source, R& record, uint8_t version_bit) {
    constexpr const Slot& slot = kSlots[I];
    if constexpr (slot.versions != kAll) {
        if (!(slot.versions & version_bit)) {
            StoreAbsent(record, slot);
            return true;
        }
    }
    return ParseSlot(source, record, std::get<slot.field.index()>(slot.field), slot.replaced);
}

template <ItemSource Source, size_t... I>
[[gnu::always_inline]] inline bool ParseSlots(Source& source, R& record, uint8_t version_bit,
                                              std::index_sequence<I...>) {
    return (ParseSlotAt<I>(source, record, version_bit) && ...);
}

constexpr auto kEverySlot = std::make_index_sequence<std::size(kSlots)>();

}  // namespace

LoaderResult ReadIndexedSettings(SettingsFileStream& stream, SettingsRecord* record, uint32_t version,
                                 const ItemTrace* trace) {
    if (!record) {
        return kNotLoaded;
    }
    ReleaseSettingsRecord(record);
    stream.Seek(0);
    const uint8_t version_bit = VersionBit(version);
    const bool read =
        trace ? ParseFromStream(
                    stream,
                    [&](auto& source) { return ParseTracedSlots(source, *record, version_bit, *trace); })
              : ParseFromStream(stream, [&](auto& source) {
                    return ParseSlots(source, *record, version_bit, kEverySlot);
                });
    if (!read) {
        return kNotLoaded;
    }
    // Either watermark flag overrides the stored style; the picture wins.
    if (record->WatermarkTextFlag != 0) {
        record->WatermarkStyle = kWatermarkText;
    }
    if (record->WatermarkPictureFlag != 0) {
        record->WatermarkStyle = kWatermarkPicture;
    }
    return kLoaded;
}

size_t IndexedFixedPartSize(uint32_t version) noexcept {
    const uint8_t bit = VersionBit(version);
    size_t size = 0;
    for (const Slot& slot : kSlots) {
        size += (slot.versions & bit) ? SlotSize(slot) : 0;
    }
    return size;
}

}  // namespace Quorvane::Folioprint::PrintSettings
