#pragma once

// The binary settings files the loader benchmarks read, and the bare read every loader is measured against.
// Inline in each program that includes them: linked from a library of their own, they moved the loader's
// code in the goal's program, and with it the measured ratio.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "settings/model/file_signatures.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/format_fixtures.h"

namespace Quorvane::Folioprint::Benchmarks {

// Texts as long as real titles, comments and paths, and a font list of a typical size; no colour profile,
// as in a new settings set.
inline std::u16string TextOfLength(char16_t kind, size_t units) {
    std::u16string text = u"Quarterly report, print settings " + std::u16string(1, kind) + u" ";
    while (text.size() < units) {
        text += char16_t(u'a' + text.size() % 26);
    }
    return text;
}

inline std::vector<std::u16string> TypicalFonts() {
    std::vector<std::u16string> fonts;
    for (int i = 0; i < 24; ++i) {
        fonts.push_back(u"Font Family " + std::u16string(1, char16_t(u'A' + i)) + u" Regular");
    }
    return fonts;
}

inline Testing::ItemSequence Realistic(Testing::ItemSequence items, std::string_view kinds,
                                       int profile_item) {
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int item = static_cast<int>(i + 1);
        if (kinds[i] == 's' || kinds[i] == 'h') {
            items.Text(item, TextOfLength(kinds[i], kinds[i] == 'h' ? 120 : 60));
        }
    }
    return items.Text(profile_item, u"").Fonts(TypicalFonts());
}

inline std::string IndexedBytes() {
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

inline std::string InlineBytes() {
    constexpr int kProfileItem = 101;
    return Realistic(Testing::InlineItems(), Testing::kInlineItemKinds, kProfileItem).Build().str();
}

inline std::string ChunkedBytes() {
    constexpr int kProfileItem = 95;
    const auto payload = Realistic(Testing::ChunkedPayloadItems(), Testing::kChunkedItemKinds, kProfileItem);
    return Testing::ChunkedFile(payload.Build()).str();
}

// One file of each binary format, written once for the whole run.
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

inline const SettingsFiles& Files() {
    static const SettingsFiles files;
    return files;
}

inline uint64_t FileSize(const std::u16string& path) {
    return Platform::ReadOnlyFile::Open(path).Size().value_or(0);
}

// The least any loader must do with a file: open it, read all its bytes once, close it; the count read.
inline size_t ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& bytes) {
    Platform::ReadOnlyFile file = Platform::ReadOnlyFile::Open(path);
    bytes.assign(static_cast<size_t>(file.Size().value_or(0)), 0);
    size_t total = 0;
    size_t got = 0;
    while (total < bytes.size() && file.Read(bytes.data() + total, bytes.size() - total, &got) && got != 0) {
        total += got;
    }
    file.Close();
    return total;
}

// ReadWholeFile over and over: the <Case>/baseline of a loader's case.
inline void ReadBaseline(benchmark::State& state, const std::u16string& path) {
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        const size_t total = ReadWholeFile(path, bytes);
        benchmark::DoNotOptimize(bytes.data());
        if (total == 0) {
            state.SkipWithError("the file did not read");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileSize(path)));
}

}  // namespace Quorvane::Folioprint::Benchmarks
