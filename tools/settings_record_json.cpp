/*
 * Turns a settings record, as the loader filled it, into one JSON object. A table built from the
 * record's field list pairs each field's name and byte offset with a writer that the field's type
 * picks at compile time. WriteRecordJson walks that table in order. The packed notification block,
 * the font list and the extra chunks each get a writer of their own. The same table, searched by
 * offset, lets RecordItemName give a loader item the name WriteRecordJson uses for it, by
 * measuring member addresses inside one static zero-initialised record.
 */
#include "tools/settings_record_json.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/hex_text.h"
#include "platform/text.h"
#include "settings/json/json_string.h"
#include "settings/model/fixed_text.h"

namespace Quorvane::Folioprint::Tools {

namespace {

using PrintSettings::FieldText;
using PrintSettings::ImageBlock;
using R = PrintSettings::SettingsRecord;

// Texts as people read them: a path keeps its slashes.
void WriteString(std::ostream& out, std::u16string_view text) {
    // The UTF-16 text is converted to UTF-8 first, so the quoting and escaping work on the bytes
    // that are written out.
    out << PrintSettings::Json::Quoted(Platform::Utf16ToUtf8(text), PrintSettings::Json::Escapes::kRequired);
}

void WriteHex(std::ostream& out, std::span<const uint8_t> bytes) {
    // The quotes make the hex a JSON string rather than a number, so leading zeros and letters
    // stay as they are.
    out << '"' << HexBytes(bytes) << '"';
}

// Shortest text that reads back as the same float; null for what JSON has no number for.
void WriteFloat(std::ostream& out, float value) {
    // NaN and ±infinity have no JSON number literal, so printing them would make the document
    // unreadable.
    if (!std::isfinite(value)) {
        out << "null";
        return;
    }
    // With no format given, to_chars writes the shortest text that reads back as the same float,
    // e.g. 0.1f gives 0.1 and not 0.100000001.
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    // to_chars adds no terminating zero, so the length comes from the end pointer it returns.
    out << std::string_view(text, static_cast<size_t>(written.ptr - text));
}

// The array is taken by reference so that N is known; floats go through WriteFloat for its null
// rule, and other elements are streamed as numbers.
template <typename T, size_t N>
void WriteArray(std::ostream& out, const T (&values)[N]) {
    out << '[';
    for (size_t i = 0; i < N; ++i) {
        // Every element but the first is preceded by a separator: {1, 2, 3} gives [1, 2, 3].
        out << (i ? ", " : "");
        if constexpr (std::is_same_v<T, float>) {
            WriteFloat(out, values[i]);
        } else {
            out << values[i];
        }
    }
    out << ']';
}

void WriteImageBlock(std::ostream& out, const ImageBlock& block) {
    // The five members are written in a fixed order under the same names that RecordItemName
    // appends after the block's name.
    out << "{\"Method\": " << block.Method << ", \"QualityLevel\": " << block.QualityLevel
        << ", \"DownSampling\": " << block.DownSampling << ", \"Threshold\": " << block.Threshold
        << ", \"Target\": " << block.Target << '}';
}

// The value depends on T, so the static_assert below fires only when its branch is instantiated; a
// plain false would fail every build.
template <typename T>
[[maybe_unused]] inline constexpr bool kUnhandledType = false;

// A field written by its type; a field of a type not listed here does not compile. The fields with a form
// of their own specialise it below.
template <auto Member>
void WriteMember(const R& record, std::ostream& out) {
    // Member is a pointer to a member, so each record field instantiates its own writer.
    const auto& value = record.*Member;
    using T = std::remove_cvref_t<decltype(value)>;
    // An owned text pointer that is null means the record holds no text, and it is written as
    // null.
    if constexpr (std::is_same_v<T, char16_t*>) {
        if (value) {
            WriteString(out, std::u16string_view(value));
        } else {
            out << "null";
        }
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char16_t>) {
        WriteString(out, FieldText(value));
    } else if constexpr (std::is_same_v<T, ImageBlock>) {
        WriteImageBlock(out, value);
    } else if constexpr (std::is_same_v<T, float[4]> || std::is_same_v<T, uint32_t[8]>) {
        WriteArray(out, value);
    } else if constexpr (std::is_integral_v<T>) {
        out << +value;  // bytes as numbers, not characters
    } else {
        static_assert(kUnhandledType<T>, "a record field of a type with no JSON form");
    }
}

// Packed binary (a zero first unit, then counts and names), so a text would show nothing.
template <>
void WriteMember<&R::NotificationNameBlock>(const R& record, std::ostream& out) {
    // Each 16-bit unit is written low byte first, e.g. 0x0102 becomes bytes 02 01, so the hex does
    // not depend on the host's byte order.
    uint8_t bytes[sizeof record.NotificationNameBlock];
    for (size_t i = 0; i < std::size(record.NotificationNameBlock); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(record.NotificationNameBlock[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(record.NotificationNameBlock[i] >> 8);
    }
    WriteHex(out, bytes);
}

template <>
void WriteMember<&R::FontNames>(const R& record, std::ostream& out) {
    // A null list gives null. Otherwise FontCount entries are read, so the count must not exceed
    // the list's length; a count of zero or less gives [].
    if (!record.FontNames) {
        out << "null";
        return;
    }
    out << '[';
    for (int32_t i = 0; i < record.FontCount; ++i) {
        out << (i ? ", " : "");
        WriteString(out, FieldText(record.FontNames[i].Name));
    }
    out << ']';
}

template <>
void WriteMember<&R::ExtraEntries>(const R& record, std::ostream& out) {
    if (!record.ExtraEntries) {
        out << "null";
        return;
    }
    out << '[';
    // Each chunk's Size is both printed and used as the length of the data that is hexed.
    for (uint32_t i = 0; i < record.ExtraCount; ++i) {
        const PrintSettings::SettingsChunk& entry = record.ExtraEntries[i];
        out << (i ? ", " : "") << "{\"Size\": " << entry.Size << ", \"Tag\": " << entry.Tag << ", \"Data\": ";
        // A chunk without data is written as null, whatever its Size says.
        if (entry.Data) {
            WriteHex(out, std::span<const uint8_t>(entry.Data, entry.Size));
        } else {
            out << "null";
        }
        out << '}';
    }
    out << ']';
}

// One row of the field table: the JSON name, the field's byte offset in the record (the key NameAt
// searches by) and its writer.
struct RecordField {
    std::string_view name;
    size_t offset;
    void (*write)(const R& record, std::ostream& out);
};

// One row per field of the record, named by the field itself.
constexpr RecordField kFields[] = {
#define FOLIO_RECORD_FIELD(type, name, extent, initial, from_settings) \
    RecordField{#name, offsetof(R, name), &WriteMember<&R::name>},
#include "settings/model/settings_record_fields.def"
};

// Linear search over the table; an offset at which no field begins gives "?".
std::string_view NameAt(size_t offset) {
    for (const RecordField& field : kFields) {
        if (field.offset == offset) {
            return field.name;
        }
    }
    return "?";
}

}  // namespace

// Each kind of item is turned into an address inside the static probe; subtracting the probe's
// address gives an offset, and the table turns that offset into a name.
std::string RecordItemName(const PrintSettings::RecordFields::Field& field) {
    namespace F = PrintSettings::RecordFields;
    // A zero-initialised record that is only used for its addresses, so every item is measured
    // against the same base.
    static const R probe{};
    const auto offset = [](const void* member) {
        return static_cast<size_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(&probe));
    };
    return std::visit(F::Overloaded{
                          [&](F::Image image) {
                              // The block is reached through its member pointer; its offset names
                              // it, e.g. "ColorImageBlock".
                              const ImageBlock& block = probe.*image.block;
                              constexpr std::pair<uint32_t ImageBlock::*, const char*> kValues[] = {
                                  {&ImageBlock::Method, "Method"},
                                  {&ImageBlock::QualityLevel, "QualityLevel"},
                                  {&ImageBlock::DownSampling, "DownSampling"},
                                  {&ImageBlock::Threshold, "Threshold"},
                                  {&ImageBlock::Target, "Target"},
                              };
                              // If the item's value matches the Target member, ".Target" is
                              // appended, giving "ColorImageBlock.Target"; a value that is not in
                              // the list leaves the block's name on its own.
                              std::string name(NameAt(offset(&block)));
                              for (const auto& [value, value_name] : kValues) {
                                  if (value == image.value) {
                                      name.append(".").append(value_name);
                                  }
                              }
                              return name;
                          },
                          [&](F::Text text) {
                              // The span gives the field itself; the probe is only looked at.
                              return std::string(NameAt(offset(text.get(const_cast<R&>(probe)).data())));
                          },
                          [&](F::FontList) { return std::string("FontNames"); },
                          [&](const auto& member) { return std::string(NameAt(offset(&(probe.*member)))); },
                      },
                      field);
}

// The loader's result is written as its integer value, then each table row in turn, one member per
// line, indented inside "Record".
void WriteRecordJson(PrintSettings::LoaderResult loader_result, const R& record, std::ostream& out) {
    out << "{\n  \"LoaderResult\": " << static_cast<int32_t>(loader_result) << ",\n  \"Record\": {";
    for (size_t i = 0; i < std::size(kFields); ++i) {
        // The first member gets no leading comma, so the object stays valid JSON whatever the
        // field count.
        out << (i ? ",\n    \"" : "\n    \"") << kFields[i].name << "\": ";
        kFields[i].write(record, out);
    }
    out << "\n  }\n}\n";
}

}  // namespace Quorvane::Folioprint::Tools
