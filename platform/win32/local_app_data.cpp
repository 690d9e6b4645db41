// The user's local application-data folder, from the known-folder API.

#include "platform/win32/local_app_data.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {

std::wstring LocalAppDataFolder() {
    unique_cotaskmem<wchar_t> folder;
    if (FAILED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, folder.put())) ||
        !folder) {
        return {};
    }
    return folder.get();
}

}  // namespace Quorvane::Folioprint::Platform
