// Binary settings files whose every item names itself.

#include "tests/settings/format_fixtures.h"

#include <algorithm>
#include <array>

#include "settings/files/chunked_format.h"
#include "settings/model/file_signatures.h"

namespace Quorvane::Folioprint::Testing {

// clang-format off
const std::string_view kInlineItemKinds =
    "uuussufuuuusuuuuuf"      // 1-18: RecordTag .. ASCIIFormat
    "uuuuuuuuuuuuuuu"         // 19-33: image blocks
    "ffhhhhhhuuhhss"          // 34-47: TextAndLineArt .. MasterPassword
    "fffffuuuufff"            // 48-59: SecurityAuxFlag .. WhenFailedToEmbed
    "n"                       // 60: font names
    "uusuussuufuuuuufuufu"    // 61-80: WatermarkStyle .. Transparency
    "ffuuffffffffuuu"         // 81-95: VisibleInPrint .. NotifyIdHigh
    "suuuusfuuffus";          // 96-108: NotificationNameBlock .. OutputFolder

// One letter per payload item in file order: u and f write one 32-bit value, s and h a text, n a
// font count followed by the names, b four floats, x eight 32-bit values.
const std::string_view kChunkedItemKinds =
    "uussfuuuusuuuuuf"        // 1-16: PaperResolution .. ASCIIFormat
    "uuuuuuuuuuuuuuu"         // 17-31: image blocks
    "ffhhhhhhuuhhss"          // 32-45: TextAndLineArt .. MasterPassword
    "ffffuuuufff"             // 46-56: PDF13_DisallowPrint .. WhenFailedToEmbed
    "n"                       // 57: font names
    "uusuussuufuuuuufuufuff"  // 58-79: WatermarkStyle .. VisibleInDisplay
    "uuffffffffuuuuu"         // 80-94: PageLayout .. ProfileAux3
    "sfuuffus"                // 95-102: ICCFileName .. OutputFolder
    "fbfbsssssuhuxu";         // 103-116: UseTrimBox .. ExtraValue
// clang-format on

namespace {

// Builds a default text from a prefix letter and a decimal number, e.g. prefix 's' and item 12
// give "s12", so a text read from the wrong place shows which item it came from.
std::u16string Numbered(char16_t prefix, uint32_t number) {
    std::u16string text(1, prefix);
    for (char digit : std::to_string(number)) {
        text += static_cast<char16_t>(digit);
    }
    return text;
}

}  // namespace

ItemSequence& ItemSequence::Value(int item, uint32_t value) {
    values_[item] = value;
    return *this;
}

ItemSequence& ItemSequence::Text(int item, std::u16string text) {
    texts_[item] = std::move(text);
    return *this;
}

ItemSequence& ItemSequence::Fonts(std::vector<std::u16string> names) {
    fonts_ = std::move(names);
    return *this;
}

ItemSequence& ItemSequence::Raw(int item, ByteWriter bytes) {
    raw_[item] = std::move(bytes);
    return *this;
}

// Bytes set by Raw replace the item whole; otherwise the kind letter at item-1 chooses the
// encoding, and unless Value or Text set it, the item writes its own number, e.g. 'u' item 7
// writes 7 and 'h' item 23 writes "h23". An item past the kind string makes at() throw.
void ItemSequence::WriteItem(ByteWriter& out, int item) const {
    if (const auto raw = raw_.find(item); raw != raw_.end()) {
        out.Append(raw->second);
        return;
    }
    const char kind = kinds_.at(static_cast<size_t>(item - 1));
    const auto number = static_cast<uint32_t>(item);
    switch (kind) {
        case 'u':
        case 'f': {
            const auto value = values_.find(item);
            out.U32(value != values_.end() ? value->second : number);
            break;
        }
        case 's':
        case 'h': {
            const auto text = texts_.find(item);
            out.Text(text != texts_.end() ? text->second : Numbered(static_cast<char16_t>(kind), number));
            break;
        }
        case 'n':
            out.U32(static_cast<uint32_t>(fonts_.size()));
            for (const auto& name : fonts_) {
                out.Text(name);
            }
            break;
        // Four floats number + k/4, e.g. item 103 gives 103, 103.25, 103.5 and 103.75.
        case 'b':
            for (int k = 0; k < 4; ++k) {
                out.F32(static_cast<float>(number) + static_cast<float>(k) / 4);
            }
            break;
        // Eight values 100 * number + k, e.g. item 116 gives 11600 through 11607.
        case 'x':
            for (uint32_t k = 0; k < 8; ++k) {
                out.U32(100 * number + k);
            }
            break;
    }
}

// A last of zero or below builds every item the kind string lists; a positive last stops after
// that item, which OffsetOf relies on.
ByteWriter ItemSequence::Build(int last) const {
    ByteWriter out;
    const int count = last > 0 ? last : static_cast<int>(kinds_.size());
    for (int item = 1; item <= count; ++item) {
        WriteItem(out, item);
    }
    return out;
}

// An item's offset is the size of all items before it, so item 1 is at 0 and any Raw bytes or
// replaced texts set so far move the later items.
size_t ItemSequence::OffsetOf(int item) const {
    return Build(item - 1).size();
}

// The first inline item carries the inline version instead of its own number.
ItemSequence InlineItems() {
    return ItemSequence(kInlineItemKinds).Value(1, kInlineVersion);
}

ItemSequence ChunkedPayloadItems() {
    return ItemSequence(kChunkedItemKinds);
}

// Two magic words, then the major and minor numbers, then zeros up to kChunkedHeaderSize.
ByteWriter ChunkedHeader(uint16_t major, uint16_t minor) {
    ByteWriter file;
    file.U32(kChunkedMagic).U32(kChunkedSecondMagic).U16(major).U16(minor);
    file.Zeros(PrintSettings::kChunkedHeaderSize - file.size());
    return file;
}

// Each chunk is written as its payload size, then its tag, then the payload.
void AppendChunk(ByteWriter& file, uint32_t tag, const ByteWriter& payload) {
    file.U32(static_cast<uint32_t>(payload.size())).U32(tag).Append(payload);
}

// A major version 3 file holding one data chunk and then an empty end chunk.
ByteWriter ChunkedFile(const ByteWriter& payload, uint16_t minor) {
    ByteWriter file = ChunkedHeader(3, minor);
    AppendChunk(file, PrintSettings::kChunkTagData, payload);
    AppendChunk(file, PrintSettings::kChunkTagEnd, ByteWriter());
    return file;
}

namespace {

// Slots of version 0x20005 that are references (8 bytes): texts, heap texts and the font list.
constexpr std::array<uint32_t, 19> kReferenceSlots = {12,  20,  52,  152, 160, 168, 176, 184, 200, 212,
                                                      220, 228, 300, 316, 324, 444, 468, 500, 284};
// This slot holds the font count and the offset of the names instead of a text's length and
// offset.
constexpr uint32_t kFontListSlot = 284;
constexpr uint32_t kFixedPartEnd = 508;

// Slots advance by 4, or by 8 at a reference, so a slot number is its offset in the fixed part
// when every slot is present.
bool IsReference(uint32_t slot) {
    return std::ranges::find(kReferenceSlots, slot) != kReferenceSlots.end();
}

}  // namespace

IndexedFile& IndexedFile::Value(uint32_t slot, uint32_t value) {
    values_[slot] = value;
    return *this;
}

IndexedFile& IndexedFile::Text(uint32_t slot, std::u16string text) {
    texts_[slot] = std::move(text);
    return *this;
}

IndexedFile& IndexedFile::Reference(uint32_t slot, uint32_t length, uint32_t offset) {
    references_[slot] = {length, offset};
    return *this;
}

IndexedFile& IndexedFile::Fonts(std::vector<std::u16string> names) {
    fonts_ = std::move(names);
    return *this;
}

IndexedFile& IndexedFile::FontList(uint32_t count, uint32_t offset) {
    font_list_ = {count, offset};
    return *this;
}

// v counts versions from kIndexedFirstVersion: slot 76 exists only at v 4 and 5, slots 384 to 391
// at v 3 and 5, slots 456 to 479 from v 2, and slots 488 and above from v 1.
bool IndexedFile::Has(uint32_t slot) const {
    const uint32_t v = version_ - kIndexedFirstVersion;
    if (slot == 76) {
        return v == 4 || v == 5;
    }
    if (slot >= 384 && slot < 392) {
        return v == 3 || v == 5;
    }
    if (slot >= 456 && slot < 480) {
        return v >= 2;
    }
    if (slot >= 488) {
        return v >= 1;
    }
    return true;
}

// Sums the sizes of present slots in order, so an absent slot moves every later one; e.g. where
// slot 76 is absent, slot 80 sits at 76. Gives nullopt for an absent slot or a number that is not
// on a slot boundary.
std::optional<size_t> IndexedFile::SlotOffset(uint32_t slot) const {
    size_t offset = 0;
    for (uint32_t at = 0; at < kFixedPartEnd; at += IsReference(at) ? 8 : 4) {
        if (at == slot) {
            return Has(at) ? std::optional<size_t>(offset) : std::nullopt;
        }
        offset += Has(at) ? (IsReference(at) ? 8 : 4) : 0;
    }
    return std::nullopt;
}

size_t IndexedFile::FixedPartSize() const {
    size_t size = 0;
    for (uint32_t at = 0; at < kFixedPartEnd; at += IsReference(at) ? 8 : 4) {
        size += Has(at) ? (IsReference(at) ? 8 : 4) : 0;
    }
    return size;
}

// Writes the fixed part with zero placeholders for text references, then appends the texts in slot
// order, patching each reference with the text's UTF-16 unit count and its offset.
ByteWriter IndexedFile::Build() const {
    ByteWriter file;
    std::vector<std::pair<size_t, std::u16string>> pending;  // reference position, text
    size_t font_slot = 0;
    for (uint32_t at = 0; at < kFixedPartEnd; at += IsReference(at) ? 8 : 4) {
        if (!Has(at)) {
            continue;
        }
        if (at == kFontListSlot) {
            font_slot = file.size();
            // A count and offset set by FontList are written as given and no names follow;
            // otherwise the offset is patched once the texts are written.
            file.U32(font_list_ ? font_list_->first : static_cast<uint32_t>(fonts_.size()))
                .U32(font_list_ ? font_list_->second : 0);
        } else if (const auto reference = references_.find(at); reference != references_.end()) {
            file.U32(reference->second.first).U32(reference->second.second);
        } else if (IsReference(at)) {
            const auto text = texts_.find(at);
            // Default text is 't' and the slot number, e.g. slot 12 gives "t12".
            pending.emplace_back(file.size(), text != texts_.end() ? text->second : Numbered(u't', at));
            file.U32(0).U32(0);
        } else {
            const auto value = values_.find(at);
            // Slot 0 holds the version unless a value replaces it; every other plain slot writes
            // its own number.
            file.U32(value != values_.end() ? value->second : at == 0 ? version_ : at);
        }
    }
    for (const auto& [position, text] : pending) {
        file.PatchU32(position, static_cast<uint32_t>(text.size()));
        file.PatchU32(position + 4, static_cast<uint32_t>(file.size()));
        file.Units(text);
    }
    // The font names follow all texts, and the font slot's offset points at the first name.
    if (!font_list_) {
        file.PatchU32(font_slot + 4, static_cast<uint32_t>(file.size()));
        for (const auto& name : fonts_) {
            file.Text(name);
        }
    }
    return file;
}

}  // namespace Quorvane::Folioprint::Testing
