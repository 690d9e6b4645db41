#pragma once

// One complete settings set: its sections and members, and the result codes of the settings object's
// operations.

#include <cstdint>
#include <map>
#include <string>

#include "settings/model/addition.h"
#include "settings/model/compression.h"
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
enum [[nodiscard]] SettingsResult : uint32_t{
    kResultOk = 0,
    kResultNotLoadable = 17,       // no loadable format, or unreadable JSON
    kResultNoFile = 18,            // empty path, nothing there, or a folder
    kResultCannotOpenOutput = 19,  // output file could not be opened
    kResultNotFinite = 20,         // a float that JSON cannot hold; nothing written
};

inline constexpr uint32_t kDefaultPSVersion = 70000;

using CommentTable = std::map<int32_t, std::u16string>;

// The data of one complete settings set, what the JSON document and the flat record convert to and from.
// Members carry the names of the document's members, in the order they are built; sections are reached by
// reference (`set.General.data().PaperWidth`). The settings object (settings/files/print_settings.h) is a
// settings set with its file operations.
class SettingsSet {
  public:
    SettingsSet() = default;
    SettingsSet(const SettingsSet&) = delete;
    SettingsSet& operator=(const SettingsSet&) = delete;
    virtual ~SettingsSet() = default;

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

}  // namespace Quorvane::Folioprint::PrintSettings
