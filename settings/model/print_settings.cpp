#include "settings/model/print_settings.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>

#include "helper/settings_folders.h"
#include "platform/files.h"
#include "platform/text.h"
#include "settings/files/settings_file_loader.h"
#include "settings/model/record_conversion.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

constexpr uint32_t kLow24 = 0x00FFFFFF;
constexpr uint32_t kBomWord = 0x00BFBBEF;  // EF BB BF read as the low bytes of a little-endian word
constexpr std::streamoff kBomSize = 3;

// Lowest format code that the record loader takes; 5 belongs to no format we know, but it goes there too.
constexpr uint32_t kFirstRecordFormat = 5;

bool IsChunkedHeader(uint32_t first, uint32_t second) {
    return first == kChunkedMagicLow && (second & kLow24) == (kChunkedMagicHigh & kLow24);
}

bool StartsWithBom(uint32_t first) {
    return (first & kLow24) == kBomWord;
}

// A path holding a zero would open a shorter name than the one asked for.
bool UsablePath(const std::u16string& path) {
    return !path.empty() && path.find(u'\0') == std::u16string::npos;
}

// Built without a character conversion that could throw on a lone surrogate.
std::filesystem::path NativePath(const std::u16string& path) {
#ifdef _WIN32
    return std::filesystem::path(std::wstring(path.begin(), path.end()));
#else
    return std::filesystem::path(Platform::Utf16ToUtf8(path));
#endif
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
    if (!UsablePath(path) || !Platform::IsFile(path)) {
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

uint32_t PrintSettings_impl::WriteJsonFile(const std::u16string& path) const {
    if (!UsablePath(path)) {
        return kResultCannotOpenOutput;
    }
    std::ofstream out(NativePath(path), std::ios::out | std::ios::trunc);
    if (!out.is_open() || !out.good()) {
        return kResultCannotOpenOutput;
    }
    return WriteJson(out);
}

uint32_t PrintSettings_impl::ReadJsonStream(std::istream& in, bool merge) {
    try {
        in.clear();
        if (!in.seekg(kBomSize, std::ios::beg)) {
            return kResultNotLoadable;
        }
        return ReadJson(in, merge);
    } catch (...) {
        return kResultNotLoadable;
    }
}

uint32_t PrintSettings_impl::LoadFile(const std::u16string& path, bool merge) {
    const std::u16string resolved = ResolveSettingsPath(path);
    if (!UsablePath(resolved) || !Platform::IsFile(resolved)) {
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
        std::ifstream in(NativePath(resolved), std::ios::in | std::ios::binary);
        if (!in.is_open()) {
            return kResultNotLoadable;
        }
        return ReadJsonStream(in, merge);
    }
    return kResultNotLoadable;
}

PrintSettings::PrintSettings() : impl_(std::make_unique<PrintSettings_impl>()) {}

PrintSettings::~PrintSettings() = default;

bool PrintSettings::Save(std::ostream& out) const {
    return impl_->WriteJson(out) == kResultOk;
}

bool PrintSettings::SaveToFile(const std::u16string& path) const {
    if (!UsablePath(path)) {
        return false;
    }
    std::ofstream out(NativePath(path), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        return false;
    }
    return impl_->WriteJson(out) == kResultOk;
}

bool PrintSettings::Load(std::istream& in) {
    return impl_->ReadJsonStream(in, false) == kResultOk;
}

bool PrintSettings::LoadFromFile(const std::u16string& path) {
    return impl_->LoadFile(path, false) == kResultOk;
}

}  // namespace Quorvane::Folioprint::PrintSettings
