// Copying the compression section's image records.

#include "settings/model/compression.h"

namespace Quorvane::Folioprint::PrintSettings {

CompressionRecord& CompressionRecord::operator=(const CompressionRecord& other) {
#define FOLIO_MEMBER(type, name, ...) AssignMember(name, other.name);
#include "settings/model/compression_members.def"
    return *this;
}

}  // namespace Quorvane::Folioprint::PrintSettings
