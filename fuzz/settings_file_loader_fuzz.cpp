// The settings-file loader on arbitrary file bytes, with and without an administrator file.
//
// Input: byte 0 chooses the administrator setting (below), bytes 1-2 (little-endian) the length of the
// administrator file's content, which follows them; the rest is the settings file. The settings file lies
// in the product's Settings folder as "user.ps4", so an administrator's PSFile can name it ("user").

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/text.h"
#include "settings/files/administrator.h"
#include "settings/files/settings_file_loader.h"
#include "settings/model/record_conversion.h"

namespace {

using namespace Quorvane::Folioprint;
using PrintSettings::SettingsRecord;

enum class Administration {
    kNoProductDir,  // no product directory configured
    kNoFile,        // a product directory without an administrator file
    kFile,          // the administrator file holds the given content
    kFolder,        // a folder stands where the administrator file would
};

struct Paths {
    std::u16string product;
    std::u16string administrator;
    std::u16string settings;
};

const Paths& Layout() {
    static const Paths paths = [] {
        Paths p;
        p.product = Fuzzing::ScratchPath(u"product");
        Fuzzing::CreateFolders(p.product + u"/Settings");
        p.administrator = p.product + u"/" + Administrator::kAdministratorFileName;
        p.settings = p.product + u"/Settings/user.ps4";
        return p;
    }();
    return paths;
}

void Administer(Administration administration, std::span<const uint8_t> content) {
    const Paths& paths = Layout();
    if (administration == Administration::kNoProductDir) {
        unsetenv("FOLIOPRINT_PRODUCT_DIR");
    } else {
        setenv("FOLIOPRINT_PRODUCT_DIR", Platform::Utf16ToUtf8(paths.product).c_str(), 1);
    }
    switch (administration) {
        case Administration::kNoProductDir:
        case Administration::kNoFile:
            Fuzzing::Remove(paths.administrator);
            break;
        case Administration::kFile:
            Fuzzing::WriteFile(paths.administrator, content);
            break;
        case Administration::kFolder:
            Fuzzing::Remove(paths.administrator);
            Fuzzing::CreateFolders(paths.administrator);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::span<const uint8_t> input(data, size);
    const auto administration = static_cast<Administration>(input[0] % 4);
    const size_t content_size = std::min<size_t>(input[1] | input[2] << 8, size - 3);
    Administer(administration, input.subspan(3, content_size));
    const std::span<const uint8_t> file = input.subspan(3 + content_size);
    const Paths& paths = Layout();
    Fuzzing::WriteFile(paths.settings, file);

    // As the settings object's LoadRecordFile does: load, convert, release.
    SettingsRecord record{};
    const PrintSettings::LoaderResult result =
        PrintSettings::SettingsFileLoader(paths.settings.c_str(), record);
    FOLIO_FUZZ_CHECK(result >= PrintSettings::kLoaded && result <= PrintSettings::kUnknownMajorVersion);
    Fuzzing::CheckRecord(record);
    PrintSettings::PrintSettings_impl settings;
    PrintSettings::RecordToSettings(settings, record);
    PrintSettings::ReleaseSettingsRecord(&record);
    FOLIO_FUZZ_CHECK(record.FontNames == nullptr && record.ExtraEntries == nullptr &&
                     record.Title == nullptr);
    // Whatever was loaded can be saved as a document (unless it holds a float a document cannot).
    Fuzzing::WrittenDocument(settings);
    return 0;
}
