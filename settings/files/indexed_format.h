#pragma once

// The indexed binary settings format (versions 0x20000 to 0x20005): its reader and its fixed part's size.

#include <cstddef>
#include <cstdint>

#include "settings/files/loader_result.h"
#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/file_signatures.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// The oldest binary settings files: a fixed part of 32-bit slots from offset 0, texts stored elsewhere in
// the file and found by (length, offset) references. The file's first value is its version
// (kIndexedFirstVersion to kIndexedLastVersion).

// Reads the file from its start into `record`, whose heap members are released first. Results: kLoaded
// (short or failed reads leave zeros behind and are not reported); kNotLoaded no record, or the font-name
// list could not be allocated (reading stops there). Font names that would begin past the end of the file
// get no entry. A version outside the indexed range reads with the slots of kIndexedFirstVersion.
[[nodiscard]] LoaderResult ReadIndexedSettings(SettingsFileStream& stream, SettingsRecord* record,
                                               uint32_t version,
                                               const RecordFields::ItemTrace* trace = nullptr);

// Length in bytes of the fixed part in `version`.
[[nodiscard]] size_t IndexedFixedPartSize(uint32_t version) noexcept;

}  // namespace Quorvane::Folioprint::PrintSettings
