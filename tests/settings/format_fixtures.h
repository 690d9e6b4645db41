#pragma once

// Binary settings files whose every item names itself.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/settings/byte_writer.h"

// Well-formed binary settings files whose every item names itself, so that a test can tell where each
// item landed. Overrides make them ill-formed where a test needs it.
namespace Quorvane::Folioprint::Testing {

// Item kinds of the sequential formats, one letter per item in file order: u 32-bit value, f flag,
// s fixed text, h heap text, n font-name list, b four floats, x eight values.
extern const std::string_view kInlineItemKinds;   // the inline format, 108 items
extern const std::string_view kChunkedItemKinds;  // a DAT3 payload, 116 items

// Numbered items (from 1) whose default content names the item: a value or flag holds its number, a
// text reads "s<number>" or "h<number>", floats are number + k / 4, the eight values 100 * number + k.
class ItemSequence {
  public:
    explicit ItemSequence(std::string_view kinds) : kinds_(kinds) {}
    ItemSequence& Value(int item, uint32_t value);
    ItemSequence& Text(int item, std::u16string text);
    ItemSequence& Fonts(std::vector<std::u16string> names);
    // Writes these bytes in place of the item.
    ItemSequence& Raw(int item, ByteWriter bytes);
    // Items 1 to `last` (all when 0).
    ByteWriter Build(int last = 0) const;
    // Offset of an item in what Build writes.
    size_t OffsetOf(int item) const;

  private:
    void WriteItem(ByteWriter& out, int item) const;

    std::string_view kinds_;
    std::map<int, uint32_t> values_;
    std::map<int, std::u16string> texts_;
    std::map<int, ByteWriter> raw_;
    std::vector<std::u16string> fonts_{u"Arial", u"Courier New"};
};

// The inline format's items, item 1 holding the version 0x20009.
ItemSequence InlineItems();
// A DAT3 payload.
ItemSequence ChunkedPayloadItems();

// The chunked format's 48-byte header, then chunks.
ByteWriter ChunkedHeader(uint16_t major = 3, uint16_t minor = 0);
void AppendChunk(ByteWriter& file, uint32_t tag, const ByteWriter& payload);
// A header, one DAT3 chunk holding `payload` and a CEND chunk.
ByteWriter ChunkedFile(const ByteWriter& payload, uint16_t minor = 0);

// An indexed-format file in the given version. Slots are named by their offset in version 0x20005; each
// 32-bit slot holds that offset (slot 0 the version), each text reference points at "t<offset>" stored
// after the fixed part, and the font names lie one after another. Slots the version lacks are left out.
class IndexedFile {
  public:
    explicit IndexedFile(uint32_t version) : version_(version) {}
    IndexedFile& Value(uint32_t slot, uint32_t value);
    IndexedFile& Text(uint32_t slot, std::u16string text);
    // A reference stored as given, pointing wherever it says.
    IndexedFile& Reference(uint32_t slot, uint32_t length, uint32_t offset);
    IndexedFile& Fonts(std::vector<std::u16string> names);
    // The font list's count and offset as given.
    IndexedFile& FontList(uint32_t count, uint32_t offset);
    ByteWriter Build() const;
    size_t FixedPartSize() const;
    // Where the slot lies in this version's file; nullopt when the version lacks it.
    std::optional<size_t> SlotOffset(uint32_t slot) const;

  private:
    bool Has(uint32_t slot) const;

    uint32_t version_;
    std::map<uint32_t, uint32_t> values_;
    std::map<uint32_t, std::u16string> texts_;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> references_;
    std::vector<std::u16string> fonts_{u"Arial", u"Courier New"};
    std::optional<std::pair<uint32_t, uint32_t>> font_list_;
};

}  // namespace Quorvane::Folioprint::Testing
