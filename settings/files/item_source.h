#pragma once

// The reading interface the binary formats' items are parsed over, the text rules they share, and the trace.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "settings/files/byte_cursor.h"
#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/fixed_text.h"

namespace Quorvane::Folioprint::PrintSettings {

// A source of a file's bytes with the settings-file stream's reading interface and short-read rules: the
// stream itself (a window over the file) or a ByteCursor (the file's bytes in memory). Each format's item
// parser is a template over it, so one parser serves the loader (a cursor over a usual file, in registers)
// and every other read (through the stream), and each runs with no call per item.
template <typename Source>
concept ItemSource = requires(Source& source, const Source& view, std::span<char16_t> kept, uint64_t count) {
    { source.ReadU32() } -> std::same_as<uint32_t>;
    source.ReadText(kept, count);
    source.Seek(count);
    { view.position() } -> std::convertible_to<uint64_t>;
    { view.Remaining() } -> std::convertible_to<uint64_t>;
    { view.failed() } -> std::convertible_to<bool>;
};

// Where a format's fixed texts part from the common rule of ReadKeptText; each format names its own once.
struct TextRule {
    // A zero length clears the whole field; otherwise it sets only the first unit, and the rest of the
    // field keeps what an earlier read left there.
    bool empty_clears_field = true;
    // The source moves past every stored unit (a text among the items: the next item follows it);
    // otherwise only the kept units are read (a text elsewhere in the file, found by its offset), so a text
    // longer than its field is not cut short by the end of the file after its kept units.
    bool reads_stored_units = true;
    // The field is all zeros before the read (a new entry), so the units after the kept ones need no
    // clearing: the rule holds as it is.
    bool field_starts_zeroed = false;
};

// The rule of every fixed text: of a text stored as `length` units, the field keeps the first room-1 and
// is zero after them, so it is always terminated; units a short read did not bring are zero too.
template <TextRule kRule, ItemSource Source>
[[gnu::always_inline]] inline void ReadKeptText(Source& source, std::span<char16_t> field, uint32_t length) {
    if constexpr (!kRule.empty_clears_field) {
        if (length == 0) {
            field[0] = u'\0';
            return;
        }
    }
    const size_t kept = RecordFields::KeptUnits(length, field.size());
    if constexpr (!kRule.field_starts_zeroed) {
        ClearUnitsAfter(field, kept);
    }
    source.ReadText(field.first(kept), kRule.reads_stored_units ? length : kept);
}

// A heap text stored as `length` units, allocated for no more units than the source still holds (a longer
// length is a short read); the source moves past all of them. Null when it cannot be allocated: the units
// are then passed over.
template <ItemSource Source>
[[gnu::always_inline]] inline char16_t* ReadHeapText(Source& source, uint32_t length) {
    const auto units = static_cast<size_t>(std::min<uint64_t>(length, (source.Remaining() + 1) / 2));
    char16_t* text = RecordFields::AllocateText(units);
    source.ReadText(text ? std::span(text, units) : std::span<char16_t>(), length);
    return text;
}

// Parses items one at a time through `parse(field)` (false: reading has to stop) and tells the trace, after
// each, which field it filled, where it began and whether it ran out: past the end the file had when
// reading began, or into a read that failed. The same parser reads with and without a trace; this only
// watches it.
template <ItemSource Source>
class TracedItems {
  public:
    TracedItems(const Source& source, const RecordFields::ItemTrace& trace)
        : source_(source), trace_(trace), end_(source.position() + source.Remaining()) {}

    template <typename Parse>
    bool operator()(const RecordFields::Field& field, Parse&& parse) const {
        const bool failed_before = source_.failed();
        const uint64_t start = source_.position();
        if (!parse(field)) {
            return false;
        }
        trace_(field, {start, source_.position() > end_ || (source_.failed() && !failed_before)});
        return true;
    }

  private:
    const Source& source_;
    const RecordFields::ItemTrace& trace_;
    uint64_t end_;
};

// The cursor is made here over the bytes, and the function is kept apart from the stream's reads, so that
// the cursor stays in registers and all it holds is known while the items are parsed.
template <typename Parse>
[[gnu::noinline, gnu::flatten]] ByteCursor ParseInMemory(std::span<const uint8_t> bytes, uint64_t start,
                                                         Parse& parse, bool& read) {
    ByteCursor cursor(bytes, start);
    read = parse(cursor);
    return cursor;
}

// The one choice of source for a reader that parses from the stream's position: the rest of the file as a
// cursor of the parser's own when it is all in memory (a usual file, traced or not), else the stream
// itself. `parse(source)` answers whether reading went through; either way the stream stands where the
// parse left off, with its failure.
template <typename Parse>
[[gnu::always_inline]] inline bool ParseFromStream(SettingsFileStream& stream, Parse&& parse) {
    if (const std::optional<ByteCursor> rest = stream.RestInMemory()) {
        bool read = false;
        stream.CatchUp(ParseInMemory(rest->bytes(), rest->start(), parse, read));
        return read;
    }
    return parse(stream);
}

}  // namespace Quorvane::Folioprint::PrintSettings
