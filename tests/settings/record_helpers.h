#pragma once

// Helpers for tests that read records.

#include <string>

#include "settings/files/settings_file_stream.h"
#include "settings/model/fixed_text.h"
#include "settings/model/settings_record.h"
#include "tests/settings/byte_writer.h"

namespace Quorvane::Folioprint::Testing {

// A record as the loader hands it to a reader: initialised (the fields initialisation leaves alone zero),
// and released when the test ends.
struct LoadedRecord {
    PrintSettings::SettingsRecord record{};
    LoadedRecord() { PrintSettings::InitSettingsRecord(&record); }
    ~LoadedRecord() { PrintSettings::ReleaseSettingsRecord(&record); }
    LoadedRecord(const LoadedRecord&) = delete;
    LoadedRecord& operator=(const LoadedRecord&) = delete;
    PrintSettings::SettingsRecord* operator->() { return &record; }
};

inline PrintSettings::SettingsFileStream StreamOf(const ByteWriter& bytes) {
    return PrintSettings::SettingsFileStream::FromBytes(bytes.bytes());
}

// A heap text of the record; "<null>" when there is none.
inline std::u16string HeapText(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

template <size_t N>
std::u16string TextOf(const char16_t (&field)[N]) {
    return std::u16string(PrintSettings::FieldText(field));
}

}  // namespace Quorvane::Folioprint::Testing
