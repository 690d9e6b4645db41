// LoadRestrictions on arbitrary administrator files, and, for a file whose restrictions were read, the
// merging read of the same file as settings that a load does next.
//
// Input: the administrator file's bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_support.h"
#include "settings/files/administrator.h"
#include "tests/settings/filled_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Quorvane::Folioprint;
    static const std::u16string path = Fuzzing::ScratchPath(Administrator::kAdministratorFileName);
    Fuzzing::WriteFile(path, std::span(data, size));

    PrintSettings::PrintSettingsAdmin settings;
    if (!settings.LoadRestrictions(path)) {
        return 0;
    }
    Testing::FillSettings(settings.impl());
    const PrintSettings::SettingsResult result = settings.impl().LoadFile(path, true);
    // 18 for a file that is no settings file: the name resolves to nothing.
    FOLIO_FUZZ_CHECK(result == PrintSettings::kResultOk || result == PrintSettings::kResultNotLoadable ||
                     result == PrintSettings::kResultNoFile);
    Fuzzing::WrittenDocument(settings.impl());
    return 0;
}
