// The settings object's JSON operations, over the JSON reader and writer, and the handle's operations.

#include "settings/files/print_settings.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/json/json_reader.h"
#include "settings/json/json_writer.h"
#include "settings/model/file_signatures.h"

namespace Quorvane::Folioprint::PrintSettings {

SettingsResult PrintSettings_impl::ReadJson(std::istream& in, bool merge) {
    return Json::ReadSettings(*this, in, merge);
}

SettingsResult PrintSettings_impl::WriteJson(std::ostream& out) const {
    return Json::WriteSettings(*this, out);
}

SettingsResult PrintSettings_impl::WriteJsonFile(const std::u16string& path) const {
    if (!Platform::IsUsablePath(path)) {
        return kResultCannotOpenOutput;
    }
    // Opened in text mode, unlike SaveToFile's binary open, so where the platform translates line
    // endings the newline bytes written can differ; trunc drops any earlier content of the file.
    std::ofstream out(Platform::ToFilesystemPath(path), std::ios::out | std::ios::trunc);
    if (!out.is_open() || !out.good()) {
        return kResultCannotOpenOutput;
    }
    return WriteJson(out);
}

SettingsResult PrintSettings_impl::ReadJsonStream(std::istream& in, bool merge) {
    try {
        // Clears eof or fail flags left by earlier reads, such as a probe that ran to the end,
        // since seekg does nothing on a failed stream.
        in.clear();
        // The seek is absolute, so the JSON read always begins kByteOrderMarkSize bytes past the
        // start, whatever position the stream was at.
        if (!in.seekg(static_cast<std::streamoff>(kByteOrderMarkSize), std::ios::beg)) {
            return kResultNotLoadable;
        }
        return ReadJson(in, merge);
    } catch (...) {
        return kResultNotLoadable;
    }
}

// The handle always owns a settings object from construction on, which is what lets impl() and
// PSName() dereference impl_ without a check.
PrintSettings::PrintSettings() : impl_(std::make_unique<PrintSettings_impl>()) {}

PrintSettings::~PrintSettings() = default;

bool PrintSettings::Save(std::ostream& out) const {
    return impl_->WriteJson(out) == kResultOk;
}

bool PrintSettings::SaveToFile(const std::u16string& path) const {
    if (!Platform::IsUsablePath(path)) {
        return false;
    }
    std::ofstream out(Platform::ToFilesystemPath(path), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        return false;
    }
    return impl_->WriteJson(out) == kResultOk;
}

// A load through the handle never merges: the document replaces the set's values.
bool PrintSettings::Load(std::istream& in) {
    return impl_->ReadJsonStream(in, false) == kResultOk;
}

bool PrintSettings::LoadFromFile(const std::u16string& path) {
    // Goes through LoadFile, so a bare settings name is resolved and any recognised format is
    // accepted, not only JSON.
    return impl_->LoadFile(path, false) == kResultOk;
}

}  // namespace Quorvane::Folioprint::PrintSettings
