#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "settings/files/loader_result.h"
#include "settings/files/record_fields.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::Tools {

// What the loader left in a record, as one JSON object {"LoaderResult": n, "Record": {...}}: one member per
// record field, named as the field, in the record's order. Texts are cut at their first zero; the
// notification-name block, which is packed binary, is the lowercase hex of its bytes; owned pointers that
// are none are null. A float that JSON cannot hold (NaN, infinite) is written as null.
void WriteRecordJson(PrintSettings::LoaderResult loader_result, const PrintSettings::SettingsRecord& record,
                     std::ostream& out);

// The name of the record field a binary format's item fills, as WriteRecordJson names it ("Title",
// "ColorImageBlock.Target", "FontNames").
std::string RecordItemName(const PrintSettings::RecordFields::Field& field);

}  // namespace Quorvane::Folioprint::Tools
