#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/files/print_settings.h"
#include "settings/model/settings_record.h"

// What the fuzz targets share: a scratch folder for the files they hand to the code under test, and checks
// that end the run as a finding.
namespace Quorvane::Folioprint::Fuzzing {

// Ends the run the way a sanitizer does, so libFuzzer saves the input as a finding.
[[noreturn]] void Fail(const char* what, const char* file, int line);

#define FOLIO_FUZZ_CHECK(condition)                                                \
    do {                                                                           \
        if (!(condition)) {                                                        \
            ::Quorvane::Folioprint::Fuzzing::Fail(#condition, __FILE__, __LINE__); \
        }                                                                          \
    } while (false)

// A folder of this process's own (in memory where the system has /dev/shm), removed when the process ends.
// Settings lookups in the user's folders are pointed into it, so no run reads the real ones.
const std::u16string& ScratchFolder();
// ScratchFolder() + name, where name may hold separators of its own.
std::u16string ScratchPath(std::u16string_view name);
void CreateFolders(const std::u16string& path);
// Replaces whatever is at `path` (a file or a folder) with a file holding `bytes`.
void WriteFile(const std::u16string& path, std::span<const uint8_t> bytes);
// Removes whatever is at `path`.
void Remove(const std::u16string& path);

// The document the set writes; none when it holds a float that a document cannot (result 20).
std::optional<std::string> WrittenDocument(const PrintSettings::PrintSettings_impl& settings);

// What every load must leave in a record: result-independent invariants that the record's users rely on
// (fixed texts terminated within their fields, counts backed by their arrays). Touches every owned byte,
// so the sanitizer sees an array that is shorter than its count.
void CheckRecord(const PrintSettings::SettingsRecord& record);

}  // namespace Quorvane::Folioprint::Fuzzing
