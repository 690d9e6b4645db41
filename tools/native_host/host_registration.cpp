// Registration of the native messaging host: manifest files and the browsers' keys, per user or per machine.

#include "tools/native_host/host_registration.h"

#include <windows.h>

#include <vector>

#include "platform/text.h"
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

bool WriteWholeFile(const std::wstring& path, const std::string& bytes, std::string* problem) {
    const unique_hfile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !::WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        *problem = ErrorText("cannot write", path, ::GetLastError());
        return false;
    }
    return true;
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
    wchar_t local[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    std::wstring folder(local, length);
    if (folder.back() != L'\\') {
        folder += L'\\';
    }
    return folder + L"Quorvane\\Folioprint\\NativeMessaging\\";
}

bool Register(Scope scope, const AllowedCallers& allowed, const std::wstring& host_path,
              std::string* problem) {
    const Place place = PlaceOf(scope, host_path);
    if (place.folder.empty() || !CreateFolders(place.folder)) {
        *problem = "cannot create the folder " + Utf8(place.folder);
        return false;
    }
    const std::string path = Utf8(host_path);
    const std::wstring chromium = place.folder + Wide(kChromiumManifestName);
    const std::wstring firefox = place.folder + Wide(kFirefoxManifestName);
    bool ok = true;
    ok = (allowed.origins.empty()
              ? DeleteManifest(chromium, problem)
              : WriteWholeFile(chromium, ChromiumManifest(path, allowed.origins), problem)) &&
         ok;
    ok = (allowed.extensions.empty()
              ? DeleteManifest(firefox, problem)
              : WriteWholeFile(firefox, FirefoxManifest(path, allowed.extensions), problem)) &&
         ok;
    for (const BrowserKey& browser : kBrowserKeys) {
        const bool wanted = browser.firefox ? !allowed.extensions.empty() : !allowed.origins.empty();
        const std::wstring key = Wide(browser.key);
        ok = (wanted ? SetDefaultValue(place, key, browser.firefox ? firefox : chromium, problem)
                     : DeleteKey(place, key, problem)) &&
             ok;
    }
    return ok;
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
