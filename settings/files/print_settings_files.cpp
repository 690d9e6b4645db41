// The settings object's file operations: probing a file's type and loading a file into the object. They
// are members of the settings object, implemented here beside the loader they run.

#include <fstream>
#include <istream>

#include "platform/device_path.h"
#include "platform/files.h"
#include "settings/catalog/settings_folders.h"
#include "settings/files/settings_file_loader.h"
#include "settings/model/print_settings.h"
#include "settings/model/record_conversion.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

constexpr uint32_t kLow24 = 0x00FFFFFF;
constexpr uint32_t kBomWord = 0x00BFBBEF;  // EF BB BF read as the low bytes of a little-endian word

// Lowest format code that the record loader takes; 5 belongs to no format we know, but it goes there too.
constexpr uint32_t kFirstRecordFormat = 5;

bool IsChunkedHeader(uint32_t first, uint32_t second) {
    return first == kChunkedMagicLow && (second & kLow24) == (kChunkedMagicHigh & kLow24);
}

bool StartsWithBom(uint32_t first) {
    return (first & kLow24) == kBomWord;
}

// The first two little-endian words of a file; a word the file does not hold whole is 0.
bool ReadHeaderWords(const std::u16string& path, uint32_t* first, uint32_t* second) {
    Platform::ReadOnlyFile file = Platform::ReadOnlyFile::Open(path);
    if (!file.IsOpen()) {
        return false;
    }
    unsigned char bytes[8] = {};
    size_t total = 0;
    while (total < sizeof bytes) {
        size_t got = 0;
        if (!file.Read(bytes + total, sizeof bytes - total, &got) || got == 0) {
            break;
        }
        total += got;
    }
    const auto word = [&](size_t at) {
        if (total < at + 4) {
            return uint32_t{0};
        }
        return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
               uint32_t{bytes[at + 3]} << 24;
    };
    *first = word(0);
    *second = word(4);
    return true;
}

}  // namespace

// A failure of the loader is reported after the conversion, so that a file the reader could not take is not
// passed off as loaded with default values.
uint32_t PrintSettings_impl::LoadRecordFile(const std::u16string& path) {
    SettingsRecord record{};
    const int32_t loaded = SettingsFileLoader(path.c_str(), record);
    RecordToSettings(*this, record);
    ReleaseSettingsRecord(&record);
    return loaded == 0 ? kResultOk : kResultNotLoadable;
}

uint32_t PrintSettings_impl::ProbeFileType(const std::u16string& path) const {
    if (!Platform::IsUsablePath(path) || Platform::IsDevicePath(path) || !Platform::IsFile(path)) {
        return kFormatUnknown;
    }
    uint32_t first = 0;
    uint32_t second = 0;
    if (!ReadHeaderWords(path, &first, &second)) {
        return kFormatUnknown;
    }
    if (IsChunkedHeader(first, second)) {
        return kFormatChunked;
    }
    return StartsWithBom(first) ? kFormatJson : kFormatUnknown;
}

// Reads the header as text numbers, which only a stream holding digits can match; kept as the stream
// probe has always behaved.
uint32_t PrintSettings_impl::ProbeStreamType(std::istream& in) const {
    in.clear();
    in.seekg(0, std::ios::beg);
    unsigned int first = 0;
    unsigned int second = 0;
    if (!(in >> first)) {
        first = 0;
    }
    if (!(in >> second)) {
        second = 0;
    }
    if (first == kChunkedMagicLow && second == (kChunkedMagicHigh & kLow24)) {
        return kFormatChunked;
    }
    if (StartsWithBom(first)) {
        return kFormatJson;
    }
    in.clear();
    in.seekg(0, std::ios::beg);
    return kFormatUnknown;
}

uint32_t PrintSettings_impl::LoadFile(const std::u16string& path, bool merge) {
    const std::u16string resolved = ResolveSettingsPath(path);
    if (!Platform::IsUsablePath(resolved) || !Platform::IsFile(resolved)) {
        return kResultNoFile;
    }
    const uint32_t code = ProbeFileType(resolved);
    if (code < kFirstRecordFormat) {
        return kResultNotLoadable;
    }
    if (code <= kFormatChunked) {
        return LoadRecordFile(resolved);
    }
    if (code == kFormatJson) {
        std::ifstream in(Platform::ToFilesystemPath(resolved), std::ios::in | std::ios::binary);
        if (!in.is_open()) {
            return kResultNotLoadable;
        }
        return ReadJsonStream(in, merge);
    }
    return kResultNotLoadable;
}

}  // namespace Quorvane::Folioprint::PrintSettings
