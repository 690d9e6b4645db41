#pragma once

// Taking an item through the settings-file stream: beside a reader's cursor, and with the checker's trace.

#include <cstdint>
#include <optional>

#include "settings/files/byte_cursor.h"
#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// Takes one item of a reader's table through the stream, with the stream's short-read rules; false when
// reading has to stop.
template <typename Item>
using ReadThroughStreamFn = bool (*)(SettingsFileStream& stream, SettingsRecord& record, const Item& item);

// An item that is not whole in the bytes a reader's cursor holds: the stream catches up to where `at`
// stands and `read` takes the item. Returns the cursor over the bytes ahead after it; none when reading has
// to stop. The cursor goes in and out by value, so that the reader's own stays in registers; one copy of
// this serves every item of a table.
template <typename Item>
[[gnu::noinline]] std::optional<ByteCursor> ReadThroughStream(SettingsFileStream& stream,
                                                              SettingsRecord& record, const Item& item,
                                                              ByteCursor at, ReadThroughStreamFn<Item> read) {
    stream.SkipTo(at.rest());
    if (!read(stream, record, item)) {
        return std::nullopt;
    }
    return ByteCursor(stream.ahead());
}

// Takes an item through the stream with `read` and tells the trace which field it filled and whether it
// ran out: past `end`, where the file ended when reading began, or into a read that failed. False when
// reading has to stop (the trace is then not told).
template <typename Item>
bool ReadAndTrace(SettingsFileStream& stream, SettingsRecord& record, const Item& item,
                  ReadThroughStreamFn<Item> read, const RecordFields::Field& field, uint64_t end,
                  const RecordFields::ItemTrace& trace) {
    const bool failed_before = stream.failed();
    if (!read(stream, record, item)) {
        return false;
    }
    trace(field, stream.position() > end || (stream.failed() && !failed_before));
    return true;
}

}  // namespace Quorvane::Folioprint::PrintSettings
