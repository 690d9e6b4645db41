#pragma once

#include <cstddef>
#include <cstdint>

#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// The oldest binary settings files: a fixed part of 32-bit slots from offset 0, texts stored elsewhere in
// the file and found by (length, offset) references. The file's first value is its version.
inline constexpr uint32_t kIndexedFirstVersion = 0x20000;
inline constexpr uint32_t kIndexedLastVersion = 0x20005;

// Reads the file from its start into `record`, whose heap members are released first. Results: 0 read
// (short or failed reads leave zeros behind and are not reported); 1 no record, or the font-name list
// could not be allocated (reading stops there). Font names that would begin past the end of the file get
// no entry. A version outside 0x20000 to 0x20005 reads with the slots of 0x20000.
int32_t ReadIndexedSettings(SettingsFileStream& stream, SettingsRecord* record, uint32_t version,
                            const RecordFields::ItemTrace* trace = nullptr);

// Length in bytes of the fixed part in `version`.
size_t IndexedFixedPartSize(uint32_t version);

}  // namespace Quorvane::Folioprint::PrintSettings
