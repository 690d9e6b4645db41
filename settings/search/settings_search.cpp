/*
 * Finds settings files in a folder one at a time. First closes any earlier search, makes the
 * folder end in one separator and starts a wildcard listing. Next steps past the last match. Both
 * resume through FindFromCurrent, which returns the first entry from the current one that probes
 * as a settings file, together with its display name.
 */
#include "settings/search/settings_search.h"

#include <utility>

#include "platform/device_path.h"
#include "platform/files.h"
#include "settings/catalog/settings_folders.h"
#include "settings/search/settings_display_name.h"

namespace Quorvane::Folioprint {

SettingsSearch::SettingsSearch(Trace trace) : trace_(std::move(trace)) {}

std::optional<SettingsFileEntry> SettingsSearch::First(std::u16string_view folder) {
    Close();
    // Anything from an embedded NUL onward is dropped, so a view taken from a zero-padded buffer
    // gives the same folder.
    folder = folder.substr(0, std::min(folder.find(u'\0'), folder.size()));
    folder_.assign(folder);
    if (folder_.empty() || folder_.back() != Platform::kPathSeparator) {
        folder_.push_back(Platform::kPathSeparator);
    }
    // The pattern and each candidate live in path buffers.
    const std::u16string pattern = folder_ + u"*.*";
    if (!Platform::FitsPathBuffer(pattern) || Platform::IsDevicePath(folder_)) {
        return std::nullopt;  // an over-long folder or a device namespace is searched for nothing
    }
    if (trace_) {
        trace_(pattern);
    }
    started_ = directory_.Start(pattern);
    return FindFromCurrent();
}

std::optional<SettingsFileEntry> SettingsSearch::Next() {
    if (!directory_.Advance()) {
        return std::nullopt;
    }
    return FindFromCurrent();
}

void SettingsSearch::Close() {
    directory_.Close();
    folder_.clear();
    started_ = false;
}

std::optional<SettingsFileEntry> SettingsSearch::FindFromCurrent() {
    // Starts at the entry the listing stands on, which is why Next advances first; a listing that
    // failed to open yields nothing.
    for (bool more = directory_.IsOpen(); more; more = directory_.Advance()) {
        std::u16string candidate = folder_ + directory_.name();
        if (trace_) {
            trace_(candidate);
        }
        if (Platform::FitsPathBuffer(candidate) && ProbeSettingsFile(candidate) != kNotSettingsFile) {
            std::u16string display_name = ReadSettingsDisplayName(candidate);
            return SettingsFileEntry{std::move(candidate), std::move(display_name)};
        }
    }
    return std::nullopt;
}

}  // namespace Quorvane::Folioprint
