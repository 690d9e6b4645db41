#pragma once

// The inline binary settings format (version kInlineVersion): its reader and the notification-name block.

#include <cstdint>

#include "settings/files/loader_result.h"
#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/file_signatures.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// Binary settings files whose first value is kInlineVersion: the fields in one sequential stream, texts
// inline.

// Reads from the stream's current position (the loader leaves it at 0) into `record`, whose heap members
// are released first. Every item is read even after a short read; results: kLoaded; kNotLoaded no record,
// or the font-name list could not be allocated; kReadFailed the stream is not open, or a read failed or
// came up short (the derived fields and notification names are then not filled). Font names that would
// begin past the end of the file get no entry.
[[nodiscard]] LoaderResult ReadInlineSettings(SettingsFileStream& stream, SettingsRecord* record,
                                              const RecordFields::ItemTrace* trace = nullptr);

// What UnpackNotificationName answers.
enum [[nodiscard]] NotificationNameResult : int32_t{
    kNameStored = 0,
    // No block or no output.
    kNoNameBlock = -1,
    // No such entry (the output is emptied when the index is at or past the count), or a malformed block
    // (the output is untouched).
    kNoSuchName = -2,
    // The name does not fit the output (untouched).
    kNameTooLong = -3,
};

// Takes name `index` from the packed notification-name block (bytes 0 and 1 zero, byte 2 the count, then
// per name a length byte and that many UTF-16 units).
[[nodiscard]] NotificationNameResult UnpackNotificationName(const char16_t (*block)[128], int32_t index,
                                                            char16_t (*name)[64]);

}  // namespace Quorvane::Folioprint::PrintSettings
