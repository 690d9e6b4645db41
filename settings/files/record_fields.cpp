#include "settings/files/record_fields.h"

#include <cstdlib>

namespace Quorvane::Folioprint::PrintSettings::RecordFields {

bool StoreNumber(Record& record, const Field& field, uint32_t value) {
    return std::visit(Overloaded{
                          [&](U32 member) {
                              record.*member = value;
                              return true;
                          },
                          [&](I32 member) {
                              record.*member = static_cast<int32_t>(value);
                              return true;
                          },
                          [&](U16 member) {
                              record.*member = static_cast<uint16_t>(value);
                              return true;
                          },
                          [&](Image image) {
                              record.*image.block.*image.value = value;
                              return true;
                          },
                          [](const auto&) { return false; },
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
