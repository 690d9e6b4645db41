// The writer and the reader agree: a document that reads with 0 is written, the written document is read
// into a new set, and that set writes the same bytes (but for the one value noted below).
//
// Input: the file's bytes. The reader passes over the first three, so the lowest bit of byte 0 is free to
// choose the first read: plain into a new set (0) or merging over a set that holds a value in every field.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "settings/files/print_settings.h"
#include "tests/settings/filled_settings.h"

namespace {

using namespace Quorvane::Folioprint;
using PrintSettings::kResultOk;
using PrintSettings::PrintSettings_impl;

PrintSettings::SettingsResult Read(PrintSettings_impl& settings, const std::string& document, bool merge) {
    std::istringstream in(document);
    return settings.ReadJsonStream(in, merge);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    const bool merge = size > 0 && (data[0] & 1) != 0;

    PrintSettings_impl first;
    if (merge) {
        Testing::FillSettings(first);
    }
    if (Read(first, document, merge) != kResultOk) {
        return 0;
    }
    const auto written = Fuzzing::WrittenDocument(first);
    if (!written) {
        return 0;  // a float beyond what a document holds: nothing is written
    }

    PrintSettings_impl second;
    FOLIO_FUZZ_CHECK(Read(second, *written, false) == kResultOk);
    const auto rewritten = Fuzzing::WrittenDocument(second);
    FOLIO_FUZZ_CHECK(rewritten.has_value());
    if (*rewritten == *written) {
        return 0;
    }
    // The one value a set can hold outside what the reader lets in: the watermark's picture scale of a set
    // whose Watermark object was never read (the section's own -1), which reads back as 0. With that
    // value as it reads back, both sets write the same document.
    FOLIO_FUZZ_CHECK(first.Watermark.data().PictureScale < 0);
    first.Watermark.data().PictureScale = 0;
    FOLIO_FUZZ_CHECK(Fuzzing::WrittenDocument(first) == rewritten);
    return 0;
}
