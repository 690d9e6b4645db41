// Registration of the native messaging host: manifest files and the browsers' keys, per user or per machine.

#include "tools/native_host/host_registration.h"

#include <windows.h>

#include <vector>

#include "platform/text.h"
#include "platform/win32/folder_security.h"
#include "platform/win32/local_app_data.h"
#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

using Platform::unique_hfile;
using Platform::unique_hkey;

std::wstring Wide(std::string_view utf8) {
    const std::u16string text = Platform::Utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(const std::wstring& text) {
    return Platform::Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

std::string ErrorText(const char* what, const std::wstring& name, DWORD error) {
    return std::string(what) + " " + Utf8(name) + " (error " + std::to_string(error) + ")";
}

std::string ReparsePointRefusal(const std::wstring& path) {
    return "refused: " + Utf8(path) + " is a reparse point; remove it and register again";
}

// Writes `bytes` as the whole file, never through a reparse point of that name (a link there would have
// the manifest land wherever it points): such a name is refused.
RegisterResult WriteWholeFile(const std::wstring& path, const std::string& bytes, std::string* problem) {
    const unique_hfile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (file && ::GetFileInformationByHandle(file.get(), &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        *problem = ReparsePointRefusal(path);
        return RegisterResult::kRefused;
    }
    DWORD written = 0;
    if (!file || !::SetEndOfFile(file.get()) ||
        !::WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        *problem = ErrorText("cannot write", path, ::GetLastError());
        return RegisterResult::kFailed;
    }
    return RegisterResult::kDone;
}

std::string ReadSmallFile(const std::wstring& path) {
    const unique_hfile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart > 1024 * 1024) {
        return bytes;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes.data(), DWORD(bytes.size()), &read, nullptr)) {
        read = 0;
    }
    bytes.resize(read);
    return bytes;
}

// Creates each missing level of `folder` (ending in a backslash).
bool CreateFolders(const std::wstring& folder) {
    for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1)) {
        const std::wstring level = folder.substr(0, at);
        if (!::CreateDirectoryW(level.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    return true;
}

// Where a scope keeps its manifests and keys.
struct Place {
    std::wstring folder;  // ending in a backslash; empty when unknown
    HKEY root;
    REGSAM view;
    const char* root_name;
};

Place PlaceOf(Scope scope, const std::wstring& host_path) {
    if (scope == Scope::kUser) {
        return {UserManifestFolder(), HKEY_CURRENT_USER, 0, "HKCU\\"};
    }
    return {host_path.substr(0, host_path.rfind(L'\\') + 1), HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "HKLM\\"};
}

bool SetDefaultValue(const Place& place, const std::wstring& key_path, const std::wstring& data,
                     std::string* problem) {
    unique_hkey key;
    LSTATUS status = ::RegCreateKeyExW(place.root, key_path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_SET_VALUE | place.view, nullptr, key.put(), nullptr);
    if (status == ERROR_SUCCESS) {
        status = ::RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                  DWORD((data.size() + 1) * sizeof(wchar_t)));
    }
    if (status != ERROR_SUCCESS) {
        *problem =
            ErrorText((std::string("cannot write ") + place.root_name).c_str(), key_path, DWORD(status));
        return false;
    }
    return true;
}

bool DeleteKey(const Place& place, const std::wstring& key_path, std::string* problem) {
    const LSTATUS status = ::RegDeleteKeyExW(place.root, key_path.c_str(), place.view, 0);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        *problem =
            ErrorText((std::string("cannot remove ") + place.root_name).c_str(), key_path, DWORD(status));
        return false;
    }
    return true;
}

bool DeleteManifest(const std::wstring& path, std::string* problem) {
    if (!::DeleteFileW(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND &&
        ::GetLastError() != ERROR_PATH_NOT_FOUND) {
        *problem = ErrorText("cannot remove", path, ::GetLastError());
        return false;
    }
    return true;
}

void AddCallers(const std::wstring& path, AllowedCallers* all) {
    const auto read = ReadManifest(ReadSmallFile(path));
    if (read) {
        all->origins.insert(all->origins.end(), read->origins.begin(), read->origins.end());
        all->extensions.insert(all->extensions.end(), read->extensions.begin(), read->extensions.end());
    }
}

}  // namespace

std::wstring UserManifestFolder() {
    const std::wstring local = Platform::LocalAppDataFolder();
    if (local.empty()) {
        return {};
    }
    return local + (local.back() == L'\\' ? L"" : L"\\") + L"Quorvane\\Folioprint\\NativeMessaging\\";
}

RegisterResult Register(Scope scope, const AllowedCallers& allowed, const std::wstring& host_path,
                        std::string* problem) {
    if (scope == Scope::kMachine) {
        if (const auto changeable = Platform::FirstChangeableByOthers(host_path)) {
            *problem = "refused: " + Utf8(changeable->path) +
                       " can be changed by others than the administrators (" + Utf8(changeable->reason) +
                       "); install the host where only administrators can change it";
            return RegisterResult::kRefused;
        }
    }
    const Place place = PlaceOf(scope, host_path);
    if (place.folder.empty() || !CreateFolders(place.folder)) {
        *problem = "cannot create the folder " + Utf8(place.folder);
        return RegisterResult::kFailed;
    }
    const std::string path = Utf8(host_path);
    const std::wstring chromium = place.folder + Wide(kChromiumManifestName);
    const std::wstring firefox = place.folder + Wide(kFirefoxManifestName);
    for (const std::wstring& file : {chromium, firefox}) {
        const DWORD attributes = ::GetFileAttributesW(file.c_str());  // of a link itself, not its target
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            *problem = ReparsePointRefusal(file);
            return RegisterResult::kRefused;
        }
    }
    RegisterResult result = RegisterResult::kDone;
    const auto note = [&](RegisterResult step) {
        if (step != RegisterResult::kDone && result != RegisterResult::kRefused) {
            result = step;
        }
    };
    const auto manifest = [&](const std::wstring& file, bool wanted, const std::string& text) {
        return wanted ? WriteWholeFile(file, text, problem)
                      : (DeleteManifest(file, problem) ? RegisterResult::kDone : RegisterResult::kFailed);
    };
    note(manifest(chromium, !allowed.origins.empty(), ChromiumManifest(path, allowed.origins)));
    note(manifest(firefox, !allowed.extensions.empty(), FirefoxManifest(path, allowed.extensions)));
    if (result == RegisterResult::kRefused) {
        return result;  // a link put there since: no key names a manifest that was not written
    }
    for (const BrowserKey& browser : kBrowserKeys) {
        const bool wanted = browser.firefox ? !allowed.extensions.empty() : !allowed.origins.empty();
        const std::wstring key = Wide(browser.key);
        note((wanted ? SetDefaultValue(place, key, browser.firefox ? firefox : chromium, problem)
                     : DeleteKey(place, key, problem))
                 ? RegisterResult::kDone
                 : RegisterResult::kFailed);
    }
    return result;
}

bool Unregister(Scope scope, const std::wstring& host_path, std::string* problem) {
    const Place place = PlaceOf(scope, host_path);
    bool ok = true;
    for (const BrowserKey& browser : kBrowserKeys) {
        ok = DeleteKey(place, Wide(browser.key), problem) && ok;
    }
    if (!place.folder.empty()) {
        ok = DeleteManifest(place.folder + Wide(kChromiumManifestName), problem) && ok;
        ok = DeleteManifest(place.folder + Wide(kFirefoxManifestName), problem) && ok;
        if (scope == Scope::kUser) {
            ::RemoveDirectoryW(place.folder.c_str());  // only when nothing else is in it
        }
    }
    return ok;
}

AllowedCallers KnownCallers(const std::wstring& host_folder) {
    AllowedCallers all;
    for (const std::wstring& folder : {UserManifestFolder(), host_folder}) {
        if (!folder.empty()) {
            AddCallers(folder + Wide(kChromiumManifestName), &all);
            AddCallers(folder + Wide(kFirefoxManifestName), &all);
        }
    }
    return all;
}

}  // namespace Quorvane::Folioprint::NativeMessaging
