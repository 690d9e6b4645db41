// The floor under the loader's goal: a bare open and read of each binary settings file, then the
// allocations a record loaded from it owns (each heap text, the font-name array, the chunk list and each
// chunk's data, every one malloc'd for itself and released with free), with the bytes copied into them.
// No goal of its own: scripts/bench prints its ratio to the bare read beside the goals, so that a loader's
// ratio reads against what any loader keeping that record must spend before it parses an item.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/settings_files.h"
#include "settings/files/settings_file_loader.h"
#include "settings/model/settings_record.h"

namespace {

using namespace Quorvane::Folioprint;
using namespace Quorvane::Folioprint::Benchmarks;
using PrintSettings::SettingsRecord;

// The sizes of what a record loaded from the file owns.
struct Owned {
    std::vector<size_t> texts;   // bytes of each heap text in the record's field order, 0 for none
    std::vector<size_t> names;   // bytes of each font name's units
    std::vector<size_t> chunks;  // bytes of each chunk's data
};

Owned OwnedByLoaded(const std::u16string& path) {
    SettingsRecord record;
    Owned owned;
    if (PrintSettings::SettingsFileLoader(path.c_str(), record) != PrintSettings::kLoaded) {
        PrintSettings::ReleaseSettingsRecord(&record);
        return owned;
    }
    const auto note = [&]<typename T>(const T& field) {
        if constexpr (std::is_same_v<T, char16_t*>) {
            owned.texts.push_back(field ? (std::char_traits<char16_t>::length(field) + 1) * sizeof(char16_t)
                                        : 0);
        }
    };
#define FOLIO_RECORD_FIELD(type, name, extent, initial, from_settings) note(record.name);
#include "settings/model/settings_record_fields.def"
    for (const PrintSettings::FontNameEntry& entry :
         std::span(record.FontNames, record.FontNames ? record.FontCount : 0)) {
        owned.names.push_back(std::char_traits<char16_t>::length(entry.Name) * sizeof(char16_t));
    }
    for (const PrintSettings::SettingsChunk& chunk : std::span(record.ExtraEntries, record.ExtraCount)) {
        owned.chunks.push_back(chunk.Data ? chunk.Size : 0);
    }
    PrintSettings::ReleaseSettingsRecord(&record);
    return owned;
}

// A block of `size` bytes with the file's first bytes copied in.
template <typename T>
T* CopiedBlock(size_t size, std::span<const uint8_t> bytes) {
    auto* block = static_cast<T*>(std::malloc(size));
    if (block) {
        std::memcpy(block, bytes.data(), std::min(size, bytes.size()));
    }
    return block;
}

// Fills the record's owned pointers as a load of the file does; ReleaseSettingsRecord then frees them.
void Allocate(SettingsRecord& record, const Owned& owned, std::span<const uint8_t> bytes) {
    size_t text = 0;
    const auto fill = [&]<typename T>(T& field) {
        if constexpr (std::is_same_v<T, char16_t*>) {
            const size_t size = owned.texts[text++];
            field = size != 0 ? CopiedBlock<char16_t>(size, bytes) : nullptr;
        }
    };
#define FOLIO_RECORD_FIELD(type, name, extent, initial, from_settings) fill(record.name);
#include "settings/model/settings_record_fields.def"
    if (!owned.names.empty()) {
        record.FontNames = static_cast<PrintSettings::FontNameEntry*>(
            std::calloc(owned.names.size(), sizeof(PrintSettings::FontNameEntry)));
        record.FontCount = record.FontNames ? static_cast<int32_t>(owned.names.size()) : 0;
        for (size_t i = 0; i < static_cast<size_t>(record.FontCount); ++i) {
            std::memcpy(record.FontNames[i].Name, bytes.data(), std::min(owned.names[i], bytes.size()));
        }
    }
    if (!owned.chunks.empty()) {
        record.ExtraEntries = static_cast<PrintSettings::SettingsChunk*>(
            std::malloc(owned.chunks.size() * sizeof(PrintSettings::SettingsChunk)));
        record.ExtraCount = record.ExtraEntries ? static_cast<uint32_t>(owned.chunks.size()) : 0;
        for (size_t i = 0; i < record.ExtraCount; ++i) {
            const size_t size = owned.chunks[i];
            record.ExtraEntries[i] = {static_cast<uint32_t>(size), 0,
                                      size != 0 ? CopiedBlock<uint8_t>(size, bytes) : nullptr};
        }
    }
}

void Floor(benchmark::State& state, const std::u16string& path) {
    const Owned owned = OwnedByLoaded(path);
    if (owned.texts.empty()) {
        state.SkipWithError("the file did not load");
        return;
    }
    SettingsRecord record{};
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        ReadWholeFile(path, bytes);
        Allocate(record, owned, bytes);
        benchmark::DoNotOptimize(record.Title);
        PrintSettings::ReleaseSettingsRecord(&record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileSize(path)));
}

// Each floor beside the bare read of the same file, the pair scripts/bench compares.
const bool kRegistered = [] {
    struct Case {
        const char* name;
        const std::u16string& (SettingsFiles::*file)() const;
    };
    constexpr Case kCases[] = {{"BM_LoadIndexed", &SettingsFiles::indexed},
                               {"BM_LoadInline", &SettingsFiles::inline_format},
                               {"BM_LoadChunked", &SettingsFiles::chunked}};
    for (const Case& each : kCases) {
        const std::string name = each.name;
        const auto file = each.file;
        benchmark::RegisterBenchmark((name + "/floor").c_str(), [file](benchmark::State& state) {
            Floor(state, (Files().*file)());
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/baseline").c_str(), [file](benchmark::State& state) {
            ReadBaseline(state, (Files().*file)());
        })->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
