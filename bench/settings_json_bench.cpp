// Reading and writing a settings document, each beside what the JSON library alone does with the same
// bytes: the reader against its bare parse of the same stream, the writer against its bare serialisation of
// the document's tree into a buffer with room for it (the writer's own output is a buffer too).

#include <benchmark/benchmark.h>

#include <iterator>
#include <sstream>
#include <string>

#include "settings/files/print_settings.h"
#include "settings/json/json_library.h"
#include "tests/settings/filled_settings.h"

namespace {

using namespace Quorvane::Folioprint;

constexpr double kGoalRatio = 1.2;
constexpr size_t kTypicalDocumentSize = 8192;

// A fully used settings set's document, about 4 KB.
const std::string& TypicalDocument() {
    static const std::string document = [] {
        PrintSettings::PrintSettings_impl settings;
        Testing::FillSettings(settings);
        std::ostringstream out;
        return settings.WriteJson(out) == PrintSettings::kResultOk ? out.str() : std::string();
    }();
    return document;
}

void ReadOurs(benchmark::State& state) {
    const std::string& document = TypicalDocument();
    PrintSettings::PrintSettings_impl settings;
    for (auto _ : state) {
        std::istringstream in(document);
        if (settings.ReadJsonStream(in, false) != PrintSettings::kResultOk) {
            state.SkipWithError("the document did not read");
            break;
        }
        benchmark::DoNotOptimize(settings.PSName.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
    state.counters["goal_ratio"] = kGoalRatio;
}

void ReadBaseline(benchmark::State& state) {
    const std::string& document = TypicalDocument();
    for (auto _ : state) {
        std::istringstream in(document);
        in.seekg(3);
        picojson::value tree;
        picojson::parse(tree, in);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

void WriteOurs(benchmark::State& state) {
    PrintSettings::PrintSettings_impl settings;
    Testing::FillSettings(settings);
    for (auto _ : state) {
        std::ostringstream out;
        if (settings.WriteJson(out) != PrintSettings::kResultOk) {
            state.SkipWithError("the document was not written");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["goal_ratio"] = kGoalRatio;
}

void WriteBaseline(benchmark::State& state) {
    std::istringstream in(TypicalDocument());
    in.seekg(3);
    picojson::value tree;
    picojson::parse(tree, in);
    for (auto _ : state) {
        std::ostringstream out;
        out.write("\xEF\xBB\xBF", 3);
        std::string text;
        text.reserve(kTypicalDocumentSize);
        tree.serialize(std::back_inserter(text), true);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(ReadOurs)->Name("BM_JsonRead/ours");
BENCHMARK(ReadBaseline)->Name("BM_JsonRead/baseline");
BENCHMARK(WriteOurs)->Name("BM_JsonWrite/ours");
BENCHMARK(WriteBaseline)->Name("BM_JsonWrite/baseline");

}  // namespace
