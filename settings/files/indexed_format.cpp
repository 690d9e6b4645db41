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
#include "settings/files/record_fields.h"
#include "settings/files/stream_items.h"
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

void ReadReferencedText(SettingsFileStream& stream, std::span<char16_t> field) {
    const uint32_t length = stream.ReadU32();
    const uint32_t offset = stream.ReadU32();
    const size_t kept = KeptUnits(length, field.size());
    // The kept units are all written below (a short read zeroes them); only the rest is cleared here.
    ClearUnitsAfter(field, kept);
    if (kept == 0) {
        return;
    }
    const uint64_t back = stream.position();
    stream.Seek(offset);
    stream.ReadText(field.first(kept), kept);
    stream.Seek(back);
}

void ReadReferencedHeapText(SettingsFileStream& stream, char16_t*& field) {
    const uint32_t length = stream.ReadU32();
    const uint32_t offset = stream.ReadU32();
    ReplaceHeapText(field, nullptr);
    if (length == 0) {
        return;
    }
    const uint64_t back = stream.position();
    stream.Seek(offset);
    // Room for what the file can still hold; a longer length is a short read.
    const size_t units = static_cast<size_t>(std::min<uint64_t>(length, (stream.Remaining() + 1) / 2));
    if (char16_t* text = AllocateText(units)) {
        ReplaceHeapText(field, text);
        stream.ReadText(std::span(text, units), length);
    }
    stream.Seek(back);
}

// The N names lie one after another from O, each a length and its units. Names that would begin past the
// end of the file read as empty; they get no entry, so the array stays within what the file can fill.
// The count changes only together with an array allocated for it.
bool ReadFontList(SettingsFileStream& stream, R& record) {
    const auto count = static_cast<int32_t>(stream.ReadU32());
    const uint32_t offset = stream.ReadU32();
    if (count <= 0) {
        ReplaceFontNames(record, nullptr, count);
        return true;
    }
    const uint64_t back = stream.position();
    stream.Seek(offset);
    const bool read = ReadFontNames(stream, record, count);
    stream.Seek(back);
    return read;
}

// False when reading has to stop (the font-name list).
bool ReadSlot(SettingsFileStream& stream, R& record, const Slot& slot) {
    return std::visit(Overloaded{
                          [&](Flag member) {
                              record.*member = stream.ReadU32() != 0;
                              return true;
                          },
                          [&](Text text) {
                              ReadReferencedText(stream, text.get(record));
                              return true;
                          },
                          [&](HeapText member) {
                              ReadReferencedHeapText(stream, record.*member);
                              return true;
                          },
                          [&](FontList) { return ReadFontList(stream, record); },
                          [&](const auto& member) {
                              const uint32_t value = stream.ReadU32();
                              StoreNumberIn(record, member, slot.replaced.value_or(value));
                              return true;
                          },
                      },
                      slot.field);
}

// What a usual file offers without going through the stream: a cursor over the fixed part's bytes from the
// slot on, and the whole file, which the texts are referenced into, when all of it is in memory.
struct InMemory {
    ByteCursor fixed;
    std::span<const uint8_t> file;  // empty when the file is not all in memory
};

// A text's units when they all lie in the file; false, taking nothing, when the stream must read them.
[[gnu::always_inline]] inline bool TakeReferencedUnits(std::span<const uint8_t> file, uint32_t offset,
                                                       std::span<char16_t> out) {
    return offset <= file.size() && ByteCursor(file.subspan(offset)).Units(out, out.size());
}

[[gnu::always_inline]] inline bool TakeReferencedText(InMemory& bytes, std::span<char16_t> field) {
    ByteCursor slot = bytes.fixed;
    uint32_t length = 0;
    uint32_t offset = 0;
    if (!slot.U32(length) || !slot.U32(offset)) {
        return false;
    }
    const size_t kept = KeptUnits(length, field.size());
    if (kept != 0 && !TakeReferencedUnits(bytes.file, offset, field.first(kept))) {
        return false;
    }
    ClearUnitsAfter(field, kept);
    bytes.fixed = slot;
    return true;
}

[[gnu::always_inline]] inline bool TakeReferencedHeapText(InMemory& bytes, char16_t*& field) {
    ByteCursor slot = bytes.fixed;
    uint32_t length = 0;
    uint32_t offset = 0;
    if (!slot.U32(length) || !slot.U32(offset) ||
        (length != 0 && (offset > bytes.file.size() || length > (bytes.file.size() - offset) / 2))) {
        return false;
    }
    ReplaceHeapText(field, nullptr);
    if (length != 0) {
        if (char16_t* text = AllocateText(length)) {
            ReplaceHeapText(field, text);
            static_cast<void>(
                TakeReferencedUnits(bytes.file, offset, std::span(text, length)));  // checked above
        }
    }
    bytes.fixed = slot;
    return true;
}

// A slot taken from memory: true when it was; false, taking nothing, when the stream must read it (the
// bytes are not in memory, or the slot is the font list).
template <typename Member>
[[gnu::always_inline]] inline bool TakeSlot(InMemory& bytes, R& record, Member member,
                                            std::optional<uint32_t> replaced) {
    if constexpr (std::is_same_v<Member, Text>) {
        return TakeReferencedText(bytes, member.get(record));
    } else if constexpr (std::is_same_v<Member, HeapText>) {
        return TakeReferencedHeapText(bytes, record.*member);
    } else if constexpr (std::is_same_v<Member, FontList>) {
        return false;
    } else {
        uint32_t value = 0;
        if (!bytes.fixed.U32(value)) {
            return false;
        }
        if constexpr (std::is_same_v<Member, Flag>) {
            record.*member = value != 0;
        } else {
            StoreNumberIn(record, member, replaced.value_or(value));
        }
        return true;
    }
}

// Slot by slot through the stream, telling the trace after each slot.
bool ReadTracedSlots(SettingsFileStream& stream, R& record, uint8_t version_bit, const ItemTrace& trace) {
    const uint64_t end = stream.Remaining();
    for (const Slot& slot : kSlots) {
        if (!(slot.versions & version_bit)) {
            StoreAbsent(record, slot);
            continue;
        }
        if (!ReadAndTrace(stream, record, slot, ReadSlot, slot.field, end, trace)) {
            return false;
        }
    }
    return true;
}

// Slot I of the table. Its field is known when this is compiled, so a slot taken from memory is a few
// plain instructions with no dispatch on its type at run time. False when reading has to stop.
template <size_t I>
[[gnu::always_inline]] inline bool ReadSlotAt(SettingsFileStream& stream, R& record, uint8_t version_bit,
                                              InMemory& bytes) {
    constexpr const Slot& slot = kSlots[I];
    if constexpr (slot.versions != kAll) {
        if (!(slot.versions & version_bit)) {
            StoreAbsent(record, slot);
            return true;
        }
    }
    constexpr auto member = std::get<slot.field.index()>(slot.field);
    if (TakeSlot(bytes, record, member, slot.replaced)) {
        return true;
    }
    const std::optional<ByteCursor> after = ReadThroughStream(stream, record, slot, bytes.fixed, ReadSlot);
    if (after) {
        bytes.fixed = *after;
    }
    return after.has_value();
}

// Every slot in order; the bytes in memory are the function's own, so the cursor stays in registers.
// Returns what is left of them after the fixed part; none when reading had to stop.
template <size_t... I>
std::optional<ByteCursor> ReadSlots(SettingsFileStream& stream, R& record, uint8_t version_bit,
                                    InMemory bytes, std::index_sequence<I...>) {
    if (!(ReadSlotAt<I>(stream, record, version_bit, bytes) && ...)) {
        return std::nullopt;
    }
    return bytes.fixed;
}

}  // namespace

LoaderResult ReadIndexedSettings(SettingsFileStream& stream, SettingsRecord* record, uint32_t version,
                                 const ItemTrace* trace) {
    if (!record) {
        return kNotLoaded;
    }
    ReleaseSettingsRecord(record);
    stream.Seek(0);
    const uint8_t version_bit = VersionBit(version);
    if (trace) {
        if (!ReadTracedSlots(stream, *record, version_bit, *trace)) {
            return kNotLoaded;
        }
    } else {
        const std::span<const uint8_t> ahead = stream.ahead();
        const InMemory bytes{ByteCursor(ahead),
                             ahead.size() == stream.Remaining() ? ahead : std::span<const uint8_t>()};
        const std::optional<ByteCursor> rest =
            ReadSlots(stream, *record, version_bit, bytes, std::make_index_sequence<std::size(kSlots)>());
        if (!rest) {
            return kNotLoaded;
        }
        stream.SkipTo(rest->rest());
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
