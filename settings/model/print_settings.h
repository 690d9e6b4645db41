#pragma once

// The settings object: one complete settings set, its file operations and the handle callers hold.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "settings/model/addition.h"
#include "settings/model/compression.h"
#include "settings/model/file_signatures.h"
#include "settings/model/font.h"
#include "settings/model/general.h"
#include "settings/model/notification.h"
#include "settings/model/open_action.h"
#include "settings/model/pdf_version.h"
#include "settings/model/security.h"
#include "settings/model/summary.h"
#include "settings/model/watermark.h"

namespace Quorvane::Folioprint::PrintSettings {

// Result codes of the settings object's operations. The numbers are part of the object's interface, so the
// enum stays unscoped over uint32_t.
enum SettingsResult : uint32_t {
    kResultOk = 0,
    kResultNotLoadable = 17,       // no loadable format, or unreadable JSON
    kResultNoFile = 18,            // empty path, nothing there, or a folder
    kResultCannotOpenOutput = 19,  // output file could not be opened
    kResultNotFinite = 20,         // a float that JSON cannot hold; nothing written
};

inline constexpr uint32_t kDefaultPSVersion = 70000;

using CommentTable = std::map<int32_t, std::u16string>;

// One complete settings set. Members carry the names of the document's members; sections are reached by
// reference (`impl.General.data().PaperWidth`).
class PrintSettings_impl {
  public:
    PrintSettings_impl() = default;
    PrintSettings_impl(const PrintSettings_impl&) = delete;
    PrintSettings_impl& operator=(const PrintSettings_impl&) = delete;

    virtual ~PrintSettings_impl() = default;
    // Any settings file through the settings-file loader, converted into this set; kResultNotLoadable when
    // the loader reports a failure (the set then holds what the record held).
    [[nodiscard]] virtual SettingsResult LoadRecordFile(const std::u16string& path);
    // Reads a JSON document from the stream's position. kResultOk or kResultNotLoadable; may throw
    // (ReadJsonStream catches).
    [[nodiscard]] virtual SettingsResult ReadJson(std::istream& in, bool merge);
    // kFormatChunked, kFormatJson, or kFormatUnknown (also for no such file, and for the older binary
    // formats, which LoadFile hands to no reader).
    [[nodiscard]] virtual FileFormat ProbeFileType(const std::u16string& path) const;
    [[nodiscard]] virtual FileFormat ProbeStreamType(std::istream& in) const;
    // kResultOk, or kResultNotFinite (the stream is then untouched).
    [[nodiscard]] virtual SettingsResult WriteJson(std::ostream& out) const;
    // kResultOk, kResultCannotOpenOutput when the file cannot be opened, or WriteJson's failure.
    [[nodiscard]] virtual SettingsResult WriteJsonFile(const std::u16string& path) const;
    // Skips the byte-order mark; kResultOk or kResultNotLoadable, never throws.
    [[nodiscard]] virtual SettingsResult ReadJsonStream(std::istream& in, bool merge);
    // `path` may be a bare settings name; kResultOk, kResultNotLoadable or kResultNoFile. A binary file
    // is probed and loaded through one open.
    [[nodiscard]] virtual SettingsResult LoadFile(const std::u16string& path, bool merge);

    uint32_t PSVersion = kDefaultPSVersion;
    std::u16string PSName;
    CommentTable PSComment;
    class General General;
    class Compression Compression;
    class Font Font;
    class Summary Summary;
    struct OpenAction OpenAction;
    class PDFVersion PDFVersion;
    class Security Security;
    class Watermark Watermark;
    struct Color Color;
    class Notification Notification;
    class Addition Addition;
};

// The handle callers hold; each operation answers true exactly when the settings object answers 0.
class PrintSettings {
  public:
    PrintSettings();
    PrintSettings(const PrintSettings&) = delete;
    PrintSettings& operator=(const PrintSettings&) = delete;

    virtual ~PrintSettings();
    virtual bool Save(std::ostream& out) const;
    // Binary and truncating; false when the file cannot be opened.
    virtual bool SaveToFile(const std::u16string& path) const;
    virtual bool Load(std::istream& in);
    virtual bool LoadFromFile(const std::u16string& path);

    std::u16string PSName() const { return impl_->PSName; }
    PrintSettings_impl& impl() { return *impl_; }
    const PrintSettings_impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<PrintSettings_impl> impl_;
};

}  // namespace Quorvane::Folioprint::PrintSettings
