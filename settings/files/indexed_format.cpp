// The indexed format's slot table and its reader.

#include "settings/files/indexed_format.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>

#include "settings/files/font_name_list.h"
#include "settings/files/record_fields.h"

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
const Slot kSlots[] = {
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
                   [&](Text text) { std::ranges::fill(text.get(record), u'\0'); },
                   [&](const auto&) { StoreNumber(record, slot.field, *slot.absent); },
               },
               slot.field);
}

void ReadReferencedText(SettingsFileStream& stream, std::span<char16_t> field) {
    const uint32_t length = stream.ReadU32();
    const uint32_t offset = stream.ReadU32();
    const size_t kept = KeptUnits(length, field.size());
    // The kept units are all written below (a short read zeroes them); only the rest is cleared here.
    std::ranges::fill(field.subspan(kept), u'\0');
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

}  // namespace

LoaderResult ReadIndexedSettings(SettingsFileStream& stream, SettingsRecord* record, uint32_t version,
                                 const ItemTrace* trace) {
    if (!record) {
        return kNotLoaded;
    }
    ReleaseSettingsRecord(record);
    stream.Seek(0);
    const uint64_t end = stream.Remaining();
    const uint8_t bit = VersionBit(version);
    for (const Slot& slot : kSlots) {
        if (!(slot.versions & bit)) {
            StoreAbsent(*record, slot);
            continue;
        }
        const bool failed_before = stream.failed();
        if (!ReadSlot(stream, *record, slot)) {
            return kNotLoaded;
        }
        if (trace) {
            (*trace)(slot.field, stream.position() > end || (stream.failed() && !failed_before));
        }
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
