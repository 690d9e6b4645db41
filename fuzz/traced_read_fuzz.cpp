// The binary readers as the checker runs them (with a trace) against the same readers as the loader runs
// them: for every input, each of the three gives the same result, the same record and the same stream state
// both ways. And the one cursor's rules over the input handed over in small windows (as the stream hands over
// a file larger than its own) against the same cursor over the input in memory, read by a script the input
// itself spells.
//
// Input: the settings file. Every reader reads it (the indexed one with the file's first value as its
// version, as the loader passes it), whatever its format.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "settings/files/byte_cursor.h"
#include "settings/files/chunked_format.h"
#include "settings/files/indexed_format.h"
#include "settings/files/inline_format.h"
#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/little_endian.h"
#include "settings/model/settings_record.h"
#include "tests/settings/files/small_windows.h"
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

// One step of the script: a number, a text or a seek, by the byte at `at`; what the cursor then shows.
struct Step {
    uint32_t number = 0;
    char16_t units[4] = {};
    uint64_t position = 0;
    uint64_t remaining = 0;
    bool failed = false;
    bool operator==(const Step&) const = default;
};

Step TakeStep(ByteCursor& cursor, std::span<const uint8_t> file, size_t at) {
    const uint8_t op = file[at % file.size()];
    const uint8_t arg = file[(at + 1) % file.size()];
    Step step;
    switch (op % 3) {
        case 0:
            step.number = cursor.ReadU32();
            break;
        case 1:
            cursor.ReadText(std::span(step.units).first(arg % 5), arg % 5 + op / 3 % 7);
            break;
        default:
            cursor.Seek(arg % (file.size() + 8));
            break;
    }
    step.position = cursor.position();
    step.remaining = cursor.Remaining();
    step.failed = cursor.failed();
    return step;
}

void CheckWindowedReads(std::span<const uint8_t> file) {
    if (file.empty()) {
        return;
    }
    ByteCursor in_memory(file);
    Testing::SmallWindows windows(file, file[0] % 9 + 1);
    ByteCursor windowed(windows);
    for (size_t at = 0; at < std::min<size_t>(file.size(), 64); ++at) {
        FOLIO_FUZZ_CHECK(TakeStep(in_memory, file, at) == TakeStep(windowed, file, at));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    CheckWindowedReads(file);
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
