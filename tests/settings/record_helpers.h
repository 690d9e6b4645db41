#pragma once

// Helpers for tests that read records.

#include <cstring>
#include <string>
#include <string_view>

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

// The first member in which two records differ, by what each owned pointer holds (texts, font names,
// chunks) and the rest byte for byte; empty when they are alike. Records compared this way start zeroed
// (padding too) before they are initialised.
inline std::string RecordDifference(const PrintSettings::SettingsRecord& a,
                                    const PrintSettings::SettingsRecord& b) {
    using R = PrintSettings::SettingsRecord;
    struct Owned {
        char16_t* R::*member;
        const char* name;
    };
    constexpr Owned kTexts[] = {{&R::Title, "Title"},
                                {&R::Subject, "Subject"},
                                {&R::Keywords, "Keywords"},
                                {&R::Author, "Author"},
                                {&R::Comment, "Comment"},
                                {&R::SummaryAuxText, "SummaryAuxText"},
                                {&R::SummaryAuxText2, "SummaryAuxText2"},
                                {&R::Creator, "Creator"},
                                {&R::ExtraText, "ExtraText"}};
    for (const Owned& text : kTexts) {
        const char16_t* x = a.*text.member;
        const char16_t* y = b.*text.member;
        if ((x == nullptr) != (y == nullptr) || (x && std::u16string_view(x) != std::u16string_view(y))) {
            return text.name;
        }
    }
    if (a.FontCount != b.FontCount || (a.FontNames == nullptr) != (b.FontNames == nullptr) ||
        (a.FontNames && a.FontCount > 0 &&
         std::memcmp(a.FontNames, b.FontNames,
                     sizeof(PrintSettings::FontNameEntry) * static_cast<size_t>(a.FontCount)) != 0)) {
        return "FontNames";
    }
    if (a.ExtraCount != b.ExtraCount) {
        return "ExtraCount";
    }
    for (uint32_t i = 0; i < a.ExtraCount; ++i) {
        const PrintSettings::SettingsChunk& x = a.ExtraEntries[i];
        const PrintSettings::SettingsChunk& y = b.ExtraEntries[i];
        if (x.Size != y.Size || x.Tag != y.Tag || (x.Data == nullptr) != (y.Data == nullptr) ||
            (x.Data && x.Size != 0 && std::memcmp(x.Data, y.Data, x.Size) != 0)) {
            return "ExtraEntries[" + std::to_string(i) + "]";
        }
    }
    R fixed_a;
    R fixed_b;
    std::memcpy(&fixed_a, &a, sizeof(R));
    std::memcpy(&fixed_b, &b, sizeof(R));
    for (R* r : {&fixed_a, &fixed_b}) {
        for (const Owned& text : kTexts) {
            r->*text.member = nullptr;
        }
        r->FontNames = nullptr;
        r->ExtraEntries = nullptr;
    }
    const auto* x = reinterpret_cast<const unsigned char*>(&fixed_a);
    const auto* y = reinterpret_cast<const unsigned char*>(&fixed_b);
    for (size_t i = 0; i < sizeof(R); ++i) {
        if (x[i] != y[i]) {
            return "the byte at offset " + std::to_string(i);
        }
    }
    return {};
}

template <size_t N>
std::u16string TextOf(const char16_t (&field)[N]) {
    return std::u16string(PrintSettings::FieldText(field));
}

}  // namespace Quorvane::Folioprint::Testing
