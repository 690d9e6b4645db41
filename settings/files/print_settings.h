#pragma once

// The settings object: one complete settings set, its file operations and the handle callers hold.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "settings/model/file_signatures.h"
#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings {

// The settings object: a settings set with the operations that load it from a settings file of any format
// and save it as a JSON document. It lives with the loader because the two call each other: the loader
// reads a JSON document through the administrator's settings object, whose settings file is loaded by name.
class PrintSettings_impl : public SettingsSet {
  public:
    PrintSettings_impl() = default;
    PrintSettings_impl(const PrintSettings_impl&) = delete;
    PrintSettings_impl& operator=(const PrintSettings_impl&) = delete;

    ~PrintSettings_impl() override = default;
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
