#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/directory.h"

namespace Quorvane::Folioprint {

struct SettingsFileEntry {
    std::u16string path;          // search folder + file name
    std::u16string display_name;  // as ReadSettingsDisplayName gives it
};

// Lists the settings files of one folder, one at a time, in the order the directory search yields them;
// everything that is not a settings file ("." and "..", subfolders, other files) is passed over. Used by the
// helper object's PSFindFirst/PSFindNext/PSFindClose and by the settings tool.
class SettingsSearch {
  public:
    // Receives the search pattern and then each candidate path, as they are formed (the helper object writes
    // them to the debugger output).
    using Trace = std::function<void(std::u16string_view line)>;

    explicit SettingsSearch(Trace trace = {});

    // Starts a search over `folder` (with or without its trailing separator) and finds its first settings
    // file. An open search is closed first. Nothing when the folder holds no settings file.
    std::optional<SettingsFileEntry> First(std::u16string_view folder);
    // The next settings file of the open search; nothing at the end or without a search.
    std::optional<SettingsFileEntry> Next();
    void Close();

    // Whether the last First could search its folder at all.
    bool started() const { return started_; }

  private:
    std::optional<SettingsFileEntry> FindFromCurrent();

    Trace trace_;
    Platform::DirectorySearch directory_;
    std::u16string folder_;
    bool started_ = false;
};

}  // namespace Quorvane::Folioprint
