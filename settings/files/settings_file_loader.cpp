#include "settings/files/settings_file_loader.h"

#include "platform/color_folder.h"
#include "platform/device_path.h"
#include "platform/files.h"
#include "settings/files/administrator.h"
#include "settings/files/chunked_format.h"
#include "settings/files/indexed_format.h"
#include "settings/files/inline_format.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/fixed_text.h"
#include "settings/model/record_conversion.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

constexpr size_t kMaxPathUnits = 259;  // a path buffer of 260 with its terminator
constexpr size_t kMaxCandidateUnits = 511;

constexpr uint32_t kIndexedFirst = 0x20000;
constexpr uint32_t kIndexedLast = 0x20005;
constexpr uint32_t kInline = 0x20009;
constexpr uint32_t kChunkedFirst = 0x4C455AF0;
constexpr uint32_t kChunkedSecond = 0xF133534B;
constexpr uint32_t kByteOrderMark = 0xBFBBEF;  // EF BB BF, little-endian

// Another process may hold the file for a moment (the driver writing it): wait 100, 200, 400 ms.
SettingsFileStream OpenWithRetry(std::u16string_view path) {
    SettingsFileStream stream = SettingsFileStream::Open(path);
    for (unsigned wait = 100; !stream.IsOpen() && wait <= 500; wait *= 2) {
        Platform::SleepMilliseconds(wait);
        stream = SettingsFileStream::Open(path);
    }
    return stream;
}

enum class Format { kIndexed, kInline, kChunked, kJson, kUnknown };

Format Recognise(uint32_t d0, uint32_t d1) {
    if (d0 >= kIndexedFirst && d0 <= kIndexedLast) {
        return Format::kIndexed;
    }
    if (d0 == kInline) {
        return Format::kInline;
    }
    if (d0 == kChunkedFirst) {
        return d1 == kChunkedSecond ? Format::kChunked : Format::kUnknown;
    }
    return (d0 & 0xFFFFFF) == kByteOrderMark ? Format::kJson : Format::kUnknown;
}

// A JSON document goes through the administrator-aware settings object; a document that cannot be loaded
// leaves the record at its initial values and is reported, not passed off as a success.
int32_t LoadJsonDocument(const std::u16string& path, SettingsRecord& record) {
    PrintSettingsAdmin settings;
    if (!settings.LoadFromFile(path)) {
        return 1;
    }
    SettingsToRecord(settings.impl(), &record);
    return 0;
}

size_t BaseNameStart(std::u16string_view name) {
    const size_t separator = name.find_last_of(u"\\/");
    return separator == std::u16string_view::npos ? 0 : separator + 1;
}

}  // namespace

int32_t GetColorDirectory(std::u16string* folder) {
    const auto found = Platform::ColorProfileFolder();
    if (!found) {
        return 2;
    }
    *folder = *found;
    return 0;
}

int32_t ResolveColorProfile(std::u16string_view name, std::u16string* path) {
    if (name.empty() || !path) {
        return 1;
    }
    path->clear();
    // A name or candidate that does not fit a path buffer is never cut into a different path.
    if (Platform::PathExists(name)) {
        if (name.size() <= kMaxPathUnits) {
            path->assign(name);
        }
        return 0;
    }
    std::u16string folder;
    GetColorDirectory(&folder);
    const std::u16string base = folder + std::u16string(name.substr(BaseNameStart(name)));
    for (const char16_t* extension : {u"", u".icc", u".icm"}) {
        const std::u16string candidate = base + extension;
        if (candidate.size() <= kMaxCandidateUnits && Platform::PathExists(candidate)) {
            if (candidate.size() <= kMaxPathUnits) {
                *path = candidate;
            }
            return 0;
        }
    }
    return 0;
}

int32_t SettingsFileLoader(const char16_t* path, SettingsRecord& record) {
    if (!path) {
        return 1;
    }
    InitSettingsRecord(&record);
    const std::u16string file(path);
    if (Platform::IsDevicePath(file) || !Platform::IsFile(file)) {
        return 1;
    }
    SettingsFileStream stream = OpenWithRetry(file);
    if (!stream.IsOpen()) {
        return 1;
    }
    const uint32_t d0 = stream.ReadU32();
    const uint32_t d1 = stream.ReadU32();
    stream.Seek(0);

    int32_t result = 0;
    switch (Recognise(d0, d1)) {
        case Format::kIndexed:
            result = ReadIndexedSettings(stream, &record, d0);
            break;
        case Format::kInline:
            result = ReadInlineSettings(stream, &record);
            break;
        case Format::kChunked:
            result = ReadChunkedSettings(stream, &record);
            break;
        case Format::kJson:
            stream.Close();
            result = LoadJsonDocument(file, record);
            break;
        case Format::kUnknown:
            return 1;
    }
    stream.Close();

    if (record.ICCFileName[0] != u'\0') {
        std::u16string profile;
        ResolveColorProfile(FieldText(record.ICCFileName), &profile);
        ClearText(record.ICCFileName);
        StoreText(record.ICCFileName, profile);
    }
    // A path longer than the field is left out rather than cut into another path.
    if (file.size() < std::size(record.FilePath)) {
        StoreText(record.FilePath, file);
    }
    return result;
}

}  // namespace Quorvane::Folioprint::PrintSettings
