// Listing a folder of settings files with the settings search, against the least any listing must do:
// open, read and parse each file once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "settings/catalog/product_dir.h"
#include "settings/files/print_settings.h"
#include "settings/search/settings_search.h"
#include "tests/platform/test_folder.h"
#include "tests/settings/filled_settings.h"

namespace {

using namespace Quorvane::Folioprint;
namespace fs = std::filesystem;

// Half of these files (the even-numbered ones) are JSON documents, so ListBaseline expects kFiles
// / 2 = 500 named settings, and ListOurs expects to find all 1000.
constexpr int kFiles = 1000;
constexpr double kGoalRatio = 2.0;

// Half JSON documents, half binary files of an older format (probed, not loaded).
class SettingsFolder {
  public:
    // Writes every file once, on the first call to Folder(), so none of this is timed.
    SettingsFolder() {
        // Names resolve in an empty product directory, never in the machine's.
        SetProductDirOverride(product_.path());
        // The roaming folder points at the same empty product folder, so no user's own settings
        // are seen either.
        Platform::SetRoamingAppDataFolderOverride(product_.path());
        // Every odd-numbered file gets these same 4100 bytes. They do not start with the UTF-8
        // byte order mark, so ListBaseline reads them but never parses them.
        std::string binary("\x03\x00\x02\x00", 4);
        binary.append(4096, '\x5A');
        for (int i = 0; i < kFiles; ++i) {
            // The number keeps each name unique: i = 27 gives "setb27", because 27 % 26 = 1.
            const std::u16string stem = u"set" + std::u16string(1, char16_t(u'a' + i % 26)) + ToU16(i);
            if (i % 2 == 0) {
                PrintSettings::PrintSettings settings;
                Testing::FillSettings(settings.impl());
                // Gives each document its own non-empty PSName, which ListBaseline counts as a
                // successful load.
                settings.impl().PSName = u"Settings " + ToU16(i);
                std::ostringstream document;
                settings.Save(document);
                folder_.WriteFile(stem + u".ps4", document.str());
            } else {
                folder_.WriteFile(stem + u".printSetting3", binary);
            }
        }
    }
    // An empty path clears both overrides set in the constructor.
    ~SettingsFolder() {
        SetProductDirOverride(u"");
        Platform::SetRoamingAppDataFolderOverride(u"");
    }
    const std::u16string& path() const { return folder_.path(); }

  private:
    // Widening each char is enough here, because std::to_string of an int yields only ASCII digits
    // and a minus sign.
    static std::u16string ToU16(int number) {
        const std::string text = std::to_string(number);
        return std::u16string(text.begin(), text.end());
    }

    Testing::TestFolder product_;
    Testing::TestFolder folder_;
};

const SettingsFolder& Folder() {
    static const SettingsFolder folder;
    return folder;
}

void ListOurs(benchmark::State& state) {
    const SettingsFolder& folder = Folder();
    for (auto _ : state) {
        SettingsSearch search;
        size_t found = 0;
        // The search ends when First or Next returns an empty entry.
        for (auto entry = search.First(folder.path()); entry; entry = search.Next()) {
            benchmark::DoNotOptimize(entry->display_name.data());
            ++found;
        }
        // Binary files count too, so every file must come back, each with a display name.
        if (found != kFiles) {
            state.SkipWithError("the search missed files");
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
    state.counters["goal_ratio"] = kGoalRatio;
}

// Each file opened, read whole and, when it is a JSON document, parsed into a settings set once.
void ListBaseline(benchmark::State& state) {
    const SettingsFolder& folder = Folder();
    for (auto _ : state) {
        size_t named = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder.path()))) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Only the JSON documents begin with the byte order mark, which is how they are told
            // apart from the binary files here.
            if (bytes.starts_with("\xEF\xBB\xBF")) {
                std::istringstream document(bytes);
                PrintSettings::PrintSettings settings;
                settings.Load(document);
                named += !settings.impl().PSName.empty();
            }
            benchmark::DoNotOptimize(bytes.data());
        }
        if (named != kFiles / 2) {
            state.SkipWithError("documents did not load");
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
// Milliseconds, because each iteration visits all 1000 files.
BENCHMARK(ListOurs)->Name("BM_SettingsList/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ListBaseline)->Name("BM_SettingsList/baseline")->Unit(benchmark::kMillisecond);

}  // namespace
