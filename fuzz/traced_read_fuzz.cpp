// The binary readers as the checker runs them (with a trace, item by item through the stream) against the
// same readers as the loader runs them (straight from the bytes in memory): for every input, each of the
// three gives the same result, the same record and the same stream state both ways.
//
// Input: the settings file. Every reader reads it (the indexed one with the file's first value as its
// version, as the loader passes it), whatever its format.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "settings/files/chunked_format.h"
#include "settings/files/indexed_format.h"
#include "settings/files/inline_format.h"
#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/little_endian.h"
#include "settings/model/settings_record.h"
#include "tests/settings/record_helpers.h"

namespace {

using namespace Quorvane::Folioprint;
using namespace Quorvane::Folioprint::PrintSettings;
using Reader =
    std::function<LoaderResult(SettingsFileStream&, SettingsRecord*, const RecordFields::ItemTrace*)>;

struct Read {
    SettingsRecord record;
    LoaderResult result = kNotLoaded;
    bool failed = false;
    uint64_t position = 0;
};

void ReadWith(const Reader& reader, std::span<const uint8_t> file, bool traced, Read& read) {
    std::memset(&read.record, 0, sizeof read.record);  // padding too: the records are compared byte by byte
    InitSettingsRecord(&read.record);
    SettingsFileStream stream = SettingsFileStream::FromBytes(std::vector<uint8_t>(file.begin(), file.end()));
    const RecordFields::ItemTrace trace = [](const RecordFields::Field&, const RecordFields::ItemRead&) {};
    read.result = reader(stream, &read.record, traced ? &trace : nullptr);
    read.failed = stream.failed();
    read.position = stream.position();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const uint32_t first = size >= 4 ? LoadLittleEndian32(data) : 0;
    const Reader readers[] = {
        [](SettingsFileStream& s, SettingsRecord* r, const RecordFields::ItemTrace* t) {
            return ReadInlineSettings(s, r, t);
        },
        [first](SettingsFileStream& s, SettingsRecord* r, const RecordFields::ItemTrace* t) {
            return ReadIndexedSettings(s, r, first, t);
        },
        [](SettingsFileStream& s, SettingsRecord* r, const RecordFields::ItemTrace* t) {
            return ReadChunkedSettings(s, r, t);
        },
    };
    for (const Reader& reader : readers) {
        Read traced;
        Read plain;
        ReadWith(reader, file, true, traced);
        ReadWith(reader, file, false, plain);
        FOLIO_FUZZ_CHECK(traced.result == plain.result);
        FOLIO_FUZZ_CHECK(traced.failed == plain.failed);
        FOLIO_FUZZ_CHECK(traced.position == plain.position);
        FOLIO_FUZZ_CHECK(Testing::RecordDifference(traced.record, plain.record).empty());
        Quorvane::Folioprint::Fuzzing::CheckRecord(plain.record);
        ReleaseSettingsRecord(&traced.record);
        ReleaseSettingsRecord(&plain.record);
    }
    return 0;
}
