// Loading a binary settings file of each format through the settings-file loader, against the least any
// loader must do with the same file: open it, read all its bytes once, close it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/settings_files.h"
#include "settings/files/settings_file_loader.h"
#include "settings/model/settings_record.h"

namespace {

using namespace Quorvane::Folioprint;
using namespace Quorvane::Folioprint::Benchmarks;

// The loader opens the file once and recognises it from the window its reader then uses: at most 1.3 times
// opening and reading the file. Part of that is spent before any item is parsed, on what the record owns
// (its heap texts, font names and chunks, each an allocation of its own): the floor beside this goal,
// measured by settings_floor_bench.
constexpr double kGoalRatio = 1.3;

void LoadOurs(benchmark::State& state, const std::u16string& path) {
    for (auto _ : state) {
        PrintSettings::SettingsRecord record;  // the loader resets every field it defines
        const PrintSettings::LoaderResult result = PrintSettings::SettingsFileLoader(path.c_str(), record);
        benchmark::DoNotOptimize(record.Scale);
        PrintSettings::ReleaseSettingsRecord(&record);
        if (result != PrintSettings::kLoaded) {
            state.SkipWithError("the file did not load");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileSize(path)));
    state.counters["goal_ratio"] = kGoalRatio;
}

void IndexedOurs(benchmark::State& state) {
    LoadOurs(state, Files().indexed());
}
void IndexedBaseline(benchmark::State& state) {
    ReadBaseline(state, Files().indexed());
}
void InlineOurs(benchmark::State& state) {
    LoadOurs(state, Files().inline_format());
}
void InlineBaseline(benchmark::State& state) {
    ReadBaseline(state, Files().inline_format());
}
void ChunkedOurs(benchmark::State& state) {
    LoadOurs(state, Files().chunked());
}
void ChunkedBaseline(benchmark::State& state) {
    ReadBaseline(state, Files().chunked());
}

BENCHMARK(IndexedOurs)->Name("BM_LoadIndexed/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(IndexedBaseline)->Name("BM_LoadIndexed/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(InlineOurs)->Name("BM_LoadInline/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(InlineBaseline)->Name("BM_LoadInline/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(ChunkedOurs)->Name("BM_LoadChunked/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(ChunkedBaseline)->Name("BM_LoadChunked/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace
