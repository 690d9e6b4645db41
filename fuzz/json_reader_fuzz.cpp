// ReadJsonStream, plain and merging, over a set that already holds a value in every field; then the set,
// however far the read got, is written.
//
// Input: the file's bytes; the reader passes over the first three without looking at them.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "settings/files/print_settings.h"
#include "tests/settings/filled_settings.h"

namespace {

using namespace Quorvane::Folioprint;
using PrintSettings::PrintSettings_impl;

void ReadOver(const std::string& document, bool merge) {
    PrintSettings_impl settings;
    Testing::FillSettings(settings);
    std::istringstream in(document);
    const PrintSettings::SettingsResult result = settings.ReadJsonStream(in, merge);
    FOLIO_FUZZ_CHECK(result == PrintSettings::kResultOk || result == PrintSettings::kResultNotLoadable);
    Fuzzing::WrittenDocument(settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    ReadOver(document, false);
    ReadOver(document, true);
    return 0;
}
