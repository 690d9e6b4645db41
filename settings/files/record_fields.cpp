// Storing items into record fields, and the record's owned texts and font list.

#include "settings/files/record_fields.h"

#include <cstdlib>
#include <limits>

namespace Quorvane::Folioprint::PrintSettings::RecordFields {

char16_t* AllocateText(size_t units) {
    // malloc, not calloc: the allocator's per-thread cache serves malloc only, and these small texts are
    // taken on every load. The reader writes every unit, so only the terminator is set here.
    if (units >= std::numeric_limits<size_t>::max() / sizeof(char16_t)) {
        return nullptr;
    }
    auto* text = static_cast<char16_t*>(std::malloc((units + 1) * sizeof(char16_t)));
    if (text) {
        text[units] = u'\0';
    }
    return text;
}

void ReplaceFontNames(Record& record, FontNameEntry* names, int32_t count) {
    std::free(record.FontNames);
    record.FontNames = names;
    record.FontCount = count;
}

}  // namespace Quorvane::Folioprint::PrintSettings::RecordFields
