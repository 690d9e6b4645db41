// Storing items into record fields, and the record's owned texts and font list.

#include "settings/files/record_fields.h"

#include <cstdlib>

namespace Quorvane::Folioprint::PrintSettings::RecordFields {

char16_t* AllocateText(size_t units) {
    return static_cast<char16_t*>(std::calloc(units + 1, sizeof(char16_t)));
}

void ReplaceHeapText(char16_t*& field, char16_t* text) {
    std::free(field);
    field = text;
}

void ReplaceFontNames(Record& record, FontNameEntry* names, int32_t count) {
    std::free(record.FontNames);
    record.FontNames = names;
    record.FontCount = count;
}

}  // namespace Quorvane::Folioprint::PrintSettings::RecordFields
