// The settings object's file operations: probing a file's type and loading a file into the object. They
// are members of the settings object, implemented here beside the loader they run.

#include <istream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/files.h"
#include "settings/catalog/settings_folders.h"
#include "settings/files/print_settings.h"
#include "settings/files/settings_file_loader.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/file_signatures.h"
#include "settings/model/record_conversion.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

// The settings object's rule: it compares only the low three bytes of the chunked format's second word (the
// loader it hands the file to then checks the whole word), and it hands the older binary formats to no
// reader.
FileFormat ObjectFormat(const FileHeader& header) {
    return header.chunked_low_bytes       ? kFormatChunked
           : header.format == kFormatJson ? kFormatJson
                                          : kFormatUnknown;
}

// The format from the stream's first two words (a word the file does not hold whole is 0); the stream is
// left at its start.
FileFormat ProbeStream(SettingsFileStream& stream) {
    return ObjectFormat(stream.ReadHeader());
}

// The record loader on an open stream, converted into `settings` as LoadRecordFile does.
SettingsResult LoadRecordStream(PrintSettings_impl& settings, SettingsFileStream& stream,
                                const std::u16string& path) {
    SettingsRecord record{};
    const LoaderResult loaded = LoadSettingsStream(stream, path, record);
    RecordToSettings(settings, record);
    ReleaseSettingsRecord(&record);
    return loaded == kLoaded ? kResultOk : kResultNotLoadable;
}

}  // namespace

// A failure of the loader is reported after the conversion, so that a file the reader could not take is not
// passed off as loaded with default values.
SettingsResult PrintSettings_impl::LoadRecordFile(const std::u16string& path) {
    SettingsRecord record{};
    const LoaderResult loaded = SettingsFileLoader(path.c_str(), record);
    RecordToSettings(*this, record);
    ReleaseSettingsRecord(&record);
    return loaded == kLoaded ? kResultOk : kResultNotLoadable;
}

FileFormat PrintSettings_impl::ProbeFileType(const std::u16string& path) const {
    SettingsFileStream stream = SettingsFileStream::Open(path);
    return stream.IsOpen() ? ProbeStream(stream) : kFormatUnknown;
}

// Reads the header as text numbers, which only a stream holding digits can match; kept as the stream
// probe has always behaved.
FileFormat PrintSettings_impl::ProbeStreamType(std::istream& in) const {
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
    // A text number is compared whole with the low three bytes of the chunked second word, so its fourth
    // byte must be 0 as well.
    const FileFormat format = ObjectFormat(ClassifyHeader(first, second));
    if (format != kFormatUnknown && (format != kFormatChunked || second <= kLowThreeBytes)) {
        return format;
    }
    in.clear();
    in.seekg(0, std::ios::beg);
    return kFormatUnknown;
}

// One open serves the probe and the load of a binary file: the loader reads the bytes the probe looked at.
SettingsResult PrintSettings_impl::LoadFile(const std::u16string& path, bool merge) {
    const std::u16string resolved = ResolveSettingsPath(path);
    Platform::OpenError error = Platform::OpenError::kNone;
    SettingsFileStream stream = SettingsFileStream::Open(resolved, &error);
    if (error == Platform::OpenError::kNotFound || error == Platform::OpenError::kFolder) {
        return kResultNoFile;
    }
    if (!stream.IsOpen()) {
        return kResultNotLoadable;
    }
    switch (ProbeStream(stream)) {
        case kFormatChunked:
            return LoadRecordStream(*this, stream, resolved);
        case kFormatJson: {
            // Parsed from the bytes this open reads: the file checked is the file read.
            auto bytes = stream.ReadToEnd();
            stream.Close();
            if (!bytes) {
                return kResultNotLoadable;
            }
            std::istringstream in(std::move(*bytes));
            return ReadJsonStream(in, merge);
        }
        case kFormatIndexed:
        case kFormatInline:
        case kFormatUnknown:
            break;
    }
    return kResultNotLoadable;
}

}  // namespace Quorvane::Folioprint::PrintSettings
