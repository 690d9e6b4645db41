// The settings-file loader: opening with retries, recognising the format, and finishing the record.

#include "settings/files/settings_file_loader.h"

#include <sstream>
#include <string>
#include <utility>

#include "platform/color_folder.h"
#include "platform/device_path.h"
#include "platform/files.h"
#include "settings/files/administrator.h"
#include "settings/files/chunked_format.h"
#include "settings/files/indexed_format.h"
#include "settings/files/inline_format.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/file_signatures.h"
#include "settings/model/fixed_text.h"
#include "settings/model/record_conversion.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

constexpr size_t kMaxCandidateUnits = 511;  // a candidate buffer of 512 with its terminator

// Another process may hold the file for a moment (the driver writing it): after the first attempt, wait
// 100, 200 and 400 ms before the next, so at most four attempts and 700 ms. Nothing at the path, or a
// folder, is not worth waiting for.
constexpr unsigned kFirstRetryWaitMs = 100;
constexpr unsigned kLastRetryWaitMs = 400;

SettingsFileStream OpenWithRetry(std::u16string_view path) {
    Platform::OpenError error = Platform::OpenError::kNone;
    SettingsFileStream stream = SettingsFileStream::Open(path, &error);
    for (unsigned wait = kFirstRetryWaitMs; !stream.IsOpen() && wait <= kLastRetryWaitMs; wait *= 2) {
        if (error == Platform::OpenError::kNotFound || error == Platform::OpenError::kFolder) {
            break;
        }
        Platform::SleepMilliseconds(wait);
        stream = SettingsFileStream::Open(path, &error);
    }
    return stream;
}

// A JSON document goes through the administrator-aware settings object, from the bytes of the open that
// recognised it; a document that cannot be loaded leaves the record at its initial values and is reported,
// not passed off as a success.
LoaderResult LoadJsonDocument(SettingsFileStream& stream, SettingsRecord& record) {
    auto bytes = stream.ReadToEnd();
    stream.Close();
    if (!bytes) {
        return kNotLoaded;
    }
    std::istringstream in(std::move(*bytes));
    PrintSettingsAdmin settings;
    if (!settings.Load(in)) {
        return kNotLoaded;
    }
    SettingsToRecord(settings.impl(), &record);
    return kLoaded;
}

size_t BaseNameStart(std::u16string_view name) {
    const size_t separator = name.find_last_of(u"\\/");
    return separator == std::u16string_view::npos ? 0 : separator + 1;
}

}  // namespace

Expected<std::u16string, ColorProfileResult> GetColorDirectory() {
    auto found = Platform::ColorProfileFolder();
    if (!found) {
        return Unexpected{kNoColorFolder};
    }
    return std::move(*found);
}

Expected<std::u16string, ColorProfileResult> ResolveColorProfile(std::u16string_view name) {
    if (name.empty()) {
        return Unexpected{kNoColorProfileName};
    }
    // The name comes from the file's contents, which anyone who can write a settings folder chooses: a
    // device path is never probed (opening a pipe to look at it takes the pipe's instance), and resolves to
    // nothing.
    if (Platform::IsDevicePath(name)) {
        return std::u16string();
    }
    // A name or candidate that does not fit a path buffer is never cut into a different path.
    if (Platform::PathExists(name)) {
        return Platform::FitsPathBuffer(name) ? std::u16string(name) : std::u16string();
    }
    // Without a colour folder the candidates are the bare names.
    const std::u16string base =
        GetColorDirectory().value_or(std::u16string()) + std::u16string(name.substr(BaseNameStart(name)));
    for (const char16_t* extension : {u"", u".icc", u".icm"}) {
        const std::u16string candidate = base + extension;
        if (candidate.size() <= kMaxCandidateUnits && Platform::PathExists(candidate)) {
            return Platform::FitsPathBuffer(candidate) ? candidate : std::u16string();
        }
    }
    return std::u16string();
}

LoaderResult SettingsFileLoader(const char16_t* path, SettingsRecord& record) {
    if (!path) {
        return kNotLoaded;
    }
    const std::u16string_view file(path);
    SettingsFileStream stream = OpenWithRetry(file);
    if (!stream.IsOpen()) {
        InitSettingsRecord(&record);
        return kNotLoaded;
    }
    return LoadSettingsStream(stream, file, record);  // resets the record first
}

LoaderResult LoadSettingsStream(SettingsFileStream& stream, std::u16string_view path,
                                SettingsRecord& record) {
    InitSettingsRecord(&record);
    // The first read fills the stream's window, which the reader then starts from.
    const FileHeader header = stream.ReadHeader();

    LoaderResult result = kLoaded;
    // The loader's rule: the formats as their whole signatures name them, every indexed version from
    // kIndexedFirstVersion included.
    switch (header.format) {
        case kFormatIndexed:
            result = ReadIndexedSettings(stream, &record, header.first);
            break;
        case kFormatInline:
            result = ReadInlineSettings(stream, &record);
            break;
        case kFormatChunked:
            result = ReadChunkedSettings(stream, &record);
            break;
        case kFormatJson:
            result = LoadJsonDocument(stream, record);
            break;
        case kFormatUnknown:
            stream.Close();
            return kNotLoaded;
    }
    stream.Close();

    if (record.ICCFileName[0] != u'\0') {
        // The name is not empty, so the profile is looked up; none found leaves the field empty.
        const std::u16string profile =
            ResolveColorProfile(FieldText(record.ICCFileName)).value_or(std::u16string());
        ClearText(record.ICCFileName);
        StoreText(record.ICCFileName, profile);
    }
    // A path longer than the field is left out rather than cut into another path.
    if (path.size() < std::size(record.FilePath)) {
        StoreText(record.FilePath, path);
    }
    return result;
}

}  // namespace Quorvane::Folioprint::PrintSettings
