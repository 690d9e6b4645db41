// Loading a binary settings file of each format through the settings-file loader, against the least any
// loader must do with the same file: open it, read all its bytes once, close it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "settings/files/settings_file_loader.h"
#include "settings/model/file_signatures.h"
#include "settings/model/settings_record.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/format_fixtures.h"

namespace {

using namespace Quorvane::Folioprint;

// The loader opens the file once and recognises it from the window its reader then uses: at most half as
// much again as opening and reading the file.
constexpr double kGoalRatio = 1.5;

// Texts as long as real titles, comments and paths, and a font list of a typical size; no colour profile,
// as in a new settings set.
std::u16string TextOfLength(char16_t kind, size_t units) {
    std::u16string text = u"Quarterly report, print settings " + std::u16string(1, kind) + u" ";
    while (text.size() < units) {
        text += char16_t(u'a' + text.size() % 26);
    }
    return text;
}

std::vector<std::u16string> TypicalFonts() {
    std::vector<std::u16string> fonts;
    for (int i = 0; i < 24; ++i) {
        fonts.push_back(u"Font Family " + std::u16string(1, char16_t(u'A' + i)) + u" Regular");
    }
    return fonts;
}

Testing::ItemSequence Realistic(Testing::ItemSequence items, std::string_view kinds, int profile_item) {
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int item = static_cast<int>(i + 1);
        if (kinds[i] == 's' || kinds[i] == 'h') {
            items.Text(item, TextOfLength(kinds[i], kinds[i] == 'h' ? 120 : 60));
        }
    }
    return items.Text(profile_item, u"").Fonts(TypicalFonts());
}

std::string IndexedBytes() {
    // The reference slots of the indexed format (named by their offset in version 0x20005).
    constexpr uint32_t kTextSlots[] = {12,  20,  52,  152, 160, 168, 176, 184, 200,
                                       212, 220, 228, 300, 316, 324, 444, 500};
    constexpr uint32_t kProfileSlot = 468;
    Testing::IndexedFile file(kIndexedLastVersion);
    for (const uint32_t slot : kTextSlots) {
        file.Text(slot, TextOfLength(u't', slot >= 152 && slot <= 212 ? 120 : 60));
    }
    return file.Text(kProfileSlot, u"").Fonts(TypicalFonts()).Build().str();
}

std::string InlineBytes() {
    constexpr int kProfileItem = 101;
    return Realistic(Testing::InlineItems(), Testing::kInlineItemKinds, kProfileItem).Build().str();
}

std::string ChunkedBytes() {
    constexpr int kProfileItem = 95;
    const auto payload = Realistic(Testing::ChunkedPayloadItems(), Testing::kChunkedItemKinds, kProfileItem);
    return Testing::ChunkedFile(payload.Build()).str();
}

// Written once for the whole run.
class SettingsFiles {
  public:
    SettingsFiles()
        : indexed_(folder_.WriteFile(u"indexed.printSetting2", IndexedBytes())),
          inline_(folder_.WriteFile(u"inline.printSetting3", InlineBytes())),
          chunked_(folder_.WriteFile(u"chunked.ps4", ChunkedBytes())) {}
    const std::u16string& indexed() const { return indexed_; }
    const std::u16string& inline_format() const { return inline_; }
    const std::u16string& chunked() const { return chunked_; }

  private:
    Testing::TestFolder folder_;
    std::u16string indexed_;
    std::u16string inline_;
    std::u16string chunked_;
};

const SettingsFiles& Files() {
    static const SettingsFiles files;
    return files;
}

uint64_t FileSize(const std::u16string& path) {
    return Platform::ReadOnlyFile::Open(path).Size().value_or(0);
}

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

void ReadBaseline(benchmark::State& state, const std::u16string& path) {
    for (auto _ : state) {
        Platform::ReadOnlyFile file = Platform::ReadOnlyFile::Open(path);
        std::vector<uint8_t> bytes(static_cast<size_t>(file.Size().value_or(0)));
        size_t total = 0;
        size_t got = 0;
        while (total < bytes.size() && file.Read(bytes.data() + total, bytes.size() - total, &got) &&
               got != 0) {
            total += got;
        }
        file.Close();
        benchmark::DoNotOptimize(bytes.data());
        if (total == 0) {
            state.SkipWithError("the file did not read");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileSize(path)));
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
