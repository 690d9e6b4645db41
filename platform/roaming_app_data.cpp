// The user's roaming application-data folder: the settings tool's override, else the platform's own.

#include <utility>

#include "platform/files.h"

namespace Quorvane::Folioprint::Platform {

namespace {

std::u16string& RoamingAppDataFolderOverride() {
    static std::u16string folder;
    return folder;
}

}  // namespace

void SetRoamingAppDataFolderOverride(std::u16string folder) {
    RoamingAppDataFolderOverride() = std::move(folder);
}

std::optional<std::u16string> RoamingAppDataFolder() {
    if (!RoamingAppDataFolderOverride().empty()) {
        return RoamingAppDataFolderOverride();
    }
    return SystemRoamingAppDataFolder();
}

}  // namespace Quorvane::Folioprint::Platform
