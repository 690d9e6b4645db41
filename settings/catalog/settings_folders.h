#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "settings/model/file_signatures.h"

namespace Quorvane::Folioprint {

// The extensions a settings name is looked up with (after the name as given), in this order; the first is the
// JSON settings document's.
inline constexpr std::array<std::u16string_view, 3> kSettingsFileExtensions = {u".ps4", u".printSetting3",
                                                                               u".printSetting2"};
inline constexpr std::u16string_view kSettingsDocumentExtension = kSettingsFileExtensions[0];

// Format code of a settings file by its first eight bytes: kSettingsFileJson, kSettingsFileChunked, or the
// version word of an indexed file (but not of the first indexed version) or of an inline file;
// kNotSettingsFile when the path is not a readable settings file.
[[nodiscard]] SettingsFileCode ProbeSettingsFile(std::u16string_view path);

// Turns a settings name or path, held in `buffer` (capacity in units, terminator included), into the full
// path of an existing settings file. False leaves the buffer unchanged.
bool ResolveSettingsPath(char16_t* buffer, size_t capacity);

// The same over a 512-unit buffer; empty when nothing is found.
std::u16string ResolveSettingsPath(std::u16string_view name);

// Why there is no user settings folder.
enum class [[nodiscard]] UserSettingsDirFailure : uint8_t{
    kNoBase = 1,      // the base folder is empty
    kTooLong = 2,     // the folder's path would not fit 259 units
    kMissing = 3,     // it does not exist, and was not to be created
    kNotCreated = 4,  // a level could not be created
};

// base/Quorvane/Folioprint/7.5/CustomSettings/ (at most 259 units), created level by level when asked.
Expected<std::u16string, UserSettingsDirFailure> GetUserSettingsDir(std::u16string_view base, bool create);

}  // namespace Quorvane::Folioprint
