#pragma once

// The record fields that the binary formats' item tables name, and how an item is stored into them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <type_traits>
#include <variant>

#include "settings/model/settings_record.h"

// The record fields that the binary formats' item tables name. A field's type says how an item lands in
// it; each format decides how the item is stored in the file (a flag's test, a text inline or by
// reference).
namespace Quorvane::Folioprint::PrintSettings::RecordFields {

using Record = SettingsRecord;

// A 32-bit item copied into a 32-bit field.
using U32 = uint32_t Record::*;
using I32 = int32_t Record::*;
// A 32-bit item of which the field keeps the low 16 bits.
using U16 = uint16_t Record::*;
// A flag item: the 8-bit field becomes 1 or 0.
using Flag = uint8_t Record::*;
// An owned heap text.
using HeapText = char16_t* Record::*;

// One value of an image block. Blocks are never copied whole: the files keep Target before Threshold.
struct Image {
    ImageBlock Record::*block;
    uint32_t ImageBlock::*value;
};

// A fixed text field; `get` gives the whole field, terminator room included.
struct Text {
    std::span<char16_t> (*get)(Record&);
};

template <auto Member>
std::span<char16_t> TextOf(Record& record) {
    return record.*Member;
}

template <auto Member>
constexpr Text TextField() {
    return Text{&TextOf<Member>};
}

// The count and names of the font list.
struct FontList {};
// Four 32-bit floats, bit patterns copied.
using Box = float (Record::*)[4];
// Eight 32-bit values.
using Words = uint32_t (Record::*)[8];

using Field = std::variant<U32, I32, U16, Flag, Image, Text, HeapText, FontList, Box, Words>;

template <typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// Where an item a binary reader took began (a file offset; in a chunk, an offset in its payload), and
// whether the file (or the chunk) ended before the item did.
struct ItemRead {
    uint64_t start = 0;
    bool ran_out = false;
};
// Told after each item a binary reader takes from a file which field the item fills and how it was read.
// Lets a checker say where a file was cut short without a second copy of the item tables.
using ItemTrace = std::function<void(const Field& field, const ItemRead& read)>;

// Stores a 32-bit item into the numeric field `member` names; a field that is not numeric is left alone.
// Inline and per field type, so a reader that already knows the type pays no second dispatch.
template <typename Member>
void StoreNumberIn(Record& record, const Member& member, uint32_t value) {
    if constexpr (std::is_same_v<Member, U32>) {
        record.*member = value;
    } else if constexpr (std::is_same_v<Member, I32>) {
        record.*member = static_cast<int32_t>(value);
    } else if constexpr (std::is_same_v<Member, U16>) {
        record.*member = static_cast<uint16_t>(value);
    } else if constexpr (std::is_same_v<Member, Image>) {
        record.*member.block.*member.value = value;
    }
}

// Stores a 32-bit item into a numeric field; a field that is not numeric is left alone.
inline void StoreNumber(Record& record, const Field& field, uint32_t value) {
    std::visit([&](const auto& member) { StoreNumberIn(record, member, value); }, field);
}

// Units of a stored text of `stored` units that a field of `room` units keeps (room minus one at most).
[[gnu::always_inline]] inline size_t KeptUnits(uint64_t stored, size_t room) {
    return static_cast<size_t>(std::min<uint64_t>(stored, room - 1));
}

// A heap text of `units` units and a terminator (malloc'd, as the record owns it; freed with free), or
// null. Only the terminator is set: the caller writes every unit.
char16_t* AllocateText(size_t units);
// Frees what `field` held and makes it own `text`.
[[gnu::always_inline]] inline void ReplaceHeapText(char16_t*& field, char16_t* text) {
    if (field) {  // as a record from the loader holds none, most loads call no free here
        std::free(field);
    }
    field = text;
}
// Frees the font-name array and makes the record own `names` with `count` entries.
void ReplaceFontNames(Record& record, FontNameEntry* names, int32_t count);

}  // namespace Quorvane::Folioprint::PrintSettings::RecordFields
