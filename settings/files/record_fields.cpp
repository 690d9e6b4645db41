// Storing items into record fields, and the record's owned texts and font list.

#include "settings/files/record_fields.h"

#include <cstdlib>

namespace Quorvane::Folioprint::PrintSettings::RecordFields {

void StoreNumber(Record& record, const Field& field, uint32_t value) {
    std::visit(Overloaded{
                   [&](U32 member) { record.*member = value; },
                   [&](I32 member) { record.*member = static_cast<int32_t>(value); },
                   [&](U16 member) { record.*member = static_cast<uint16_t>(value); },
                   [&](Image image) { record.*image.block.*image.value = value; },
                   [](const auto&) {},
               },
               field);
}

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
