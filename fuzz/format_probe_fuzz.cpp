// ProbeStreamType and ProbeFileType (and the settings folders' ProbeSettingsFile) on arbitrary bytes.
//
// Input: the file's bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "settings/catalog/settings_folders.h"
#include "settings/files/print_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Quorvane::Folioprint;
    using namespace Quorvane::Folioprint::PrintSettings;
    // Made once per process; each run overwrites the file.
    static const std::u16string path = Fuzzing::ScratchPath(u"probed.ps4");
    PrintSettings_impl settings;

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // The stream is probed first, from an in-memory copy of the input.
    const FileFormat stream_type = settings.ProbeStreamType(in);
    FOLIO_FUZZ_CHECK(stream_type == kFormatUnknown || stream_type == kFormatChunked ||
                     stream_type == kFormatJson);
    if (stream_type == kFormatUnknown) {
        FOLIO_FUZZ_CHECK(in.tellg() == 0);  // back at the start for whoever reads next
    }

    // The same bytes go to disk, so the file probes see what the stream probe saw.
    Fuzzing::WriteFile(path, std::span(data, size));
    const FileFormat file_type = settings.ProbeFileType(path);
    FOLIO_FUZZ_CHECK(file_type == kFormatUnknown || file_type == kFormatChunked || file_type == kFormatJson);
    const SettingsFileCode code = ProbeSettingsFile(path);
    // The indexed range excludes kIndexedFirstVersion itself and includes kIndexedLastVersion.
    FOLIO_FUZZ_CHECK(code == kNotSettingsFile || code == kSettingsFileJson || code == kSettingsFileChunked ||
                     (code > kIndexedFirstVersion && code <= kIndexedLastVersion) || code == kInlineVersion);
    return 0;
}
