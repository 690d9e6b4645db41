/*
 * Gives every fuzz target one scratch folder per process, made on the first ScratchFolder call
 * under /dev/shm when that is a writable folder and the system temporary folder otherwise, and
 * points the platform's roaming application-data lookups into it. WriteFile, CreateFolders and
 * Remove work on paths inside it, and WriteFile, CreateFolders, WrittenDocument and CheckRecord
 * report anything unexpected through FOLIO_FUZZ_CHECK, whose Fail aborts so libFuzzer keeps the
 * input. CheckRecord reads each fixed text, font name, extra chunk byte and optional string of a
 * record, so the sanitizer sees any that lies outside its storage.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/files.h"

namespace Quorvane::Folioprint::Fuzzing {

namespace fs = std::filesystem;
using PrintSettings::SettingsRecord;

namespace {

class Scratch {
  public:
    Scratch() {
        std::error_code error;
        const fs::path shm("/dev/shm");
        const fs::path base =
            fs::is_directory(shm, error) && access("/dev/shm", W_OK) == 0 ? shm : fs::temp_directory_path();
        // The process id in the name keeps parallel fuzzing processes out of each other's folders.
        folder_ = base / ("folio-fuzz-" + std::to_string(getpid()));
        // Clears what a former process with the same id left behind before the folder is made
        // again.
        fs::remove_all(folder_, error);
        fs::create_directories(folder_);
        path_ = folder_.u16string();
        // The user's settings folder lies under the roaming application data; keep it in here.
        Platform::SetRoamingAppDataFolderOverride(path_ + u"/appdata");
    }
    // Runs only at normal process end; after Fail's std::abort static destructors do not run and
    // the folder stays.
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const std::u16string& path() const { return path_; }

  private:
    fs::path folder_;
    std::u16string path_;
};

// True only when a NUL lies within the field, so a text that fills its whole field without one
// fails CheckRecord.
bool Terminated(std::span<const char16_t> field) {
    return std::find(field.begin(), field.end(), u'\0') != field.end();
}

}  // namespace

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "==folio-fuzz== check failed: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

const std::u16string& ScratchFolder() {
    // A function-local static, so the folder is made and the override set once, on the first call,
    // however many targets ask.
    static const Scratch scratch;
    return scratch.path();
}

std::u16string ScratchPath(std::u16string_view name) {
    return ScratchFolder() + Platform::kPathSeparator + std::u16string(name);
}

void CreateFolders(const std::u16string& path) {
    std::error_code error;
    fs::create_directories(fs::path(path), error);
    FOLIO_FUZZ_CHECK(!error);
}

void WriteFile(const std::u16string& path, std::span<const uint8_t> bytes) {
    const fs::path file(path);
    std::error_code error;
    // An output stream cannot open a folder as a file, so a folder left at this path by an earlier
    // run is removed first.
    if (fs::is_directory(file, error)) {
        fs::remove_all(file, error);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    FOLIO_FUZZ_CHECK(out.good());
}

void Remove(const std::u16string& path) {
    std::error_code error;
    fs::remove_all(fs::path(path), error);
}

std::optional<std::string> WrittenDocument(const PrintSettings::PrintSettings_impl& settings) {
    std::ostringstream out;
    const PrintSettings::SettingsResult result = settings.WriteJson(out);
    // A float that the document cannot hold is the only failure allowed; any other result ends the
    // run.
    FOLIO_FUZZ_CHECK(result == PrintSettings::kResultOk || result == PrintSettings::kResultNotFinite);
    if (result != PrintSettings::kResultOk) {
        FOLIO_FUZZ_CHECK(out.str().empty());  // nothing written
        return std::nullopt;
    }
    return out.str();
}

void CheckRecord(const SettingsRecord& r) {
    const std::span<const char16_t> fixed_texts[] = {
        r.PaperWidthText,
        r.PaperHeightText,
        r.OutputFolder,
        r.UserPassword,
        r.MasterPassword,
        r.FilePath,
        r.PictureFileName,
        r.WatermarkText,
        r.WatermarkFontName,
        r.PaperFormName,
        r.ICCFileName,
        r.PSName,
        r.PrintStart,
        r.PrintEnd,
        r.PageStart,
        r.PageEnd,
        r.NotificationNameBlock,
    };
    for (const auto& text : fixed_texts) {
        FOLIO_FUZZ_CHECK(Terminated(text));
    }
    // FontCount is signed, so zero or a negative count skips both the pointer check and the loop.
    if (r.FontCount > 0) {
        FOLIO_FUZZ_CHECK(r.FontNames != nullptr);
        for (int32_t i = 0; i < r.FontCount; ++i) {
            FOLIO_FUZZ_CHECK(Terminated(r.FontNames[i].Name));
        }
    }
    if (r.ExtraCount > 0) {
        FOLIO_FUZZ_CHECK(r.ExtraEntries != nullptr);
    }
    // Sums every byte and text length read, so each read has a use.
    unsigned sum = 0;
    for (uint32_t i = 0; i < r.ExtraCount; ++i) {
        const auto& chunk = r.ExtraEntries[i];
        FOLIO_FUZZ_CHECK(chunk.Size == 0 || chunk.Data != nullptr);
        for (uint32_t b = 0; b < chunk.Size; ++b) {
            sum += chunk.Data[b];
        }
    }
    for (const char16_t* text : {r.Title, r.Subject, r.Keywords, r.Author, r.Comment, r.SummaryAuxText,
                                 r.SummaryAuxText2, r.Creator, r.ExtraText}) {
        if (text) {
            sum += static_cast<unsigned>(std::char_traits<char16_t>::length(text));
        }
    }
    // Keeps the reads above from being optimised away.
    asm volatile("" : : "r"(sum));
}

}  // namespace Quorvane::Folioprint::Fuzzing
