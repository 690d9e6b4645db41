// Registration of the native messaging host: manifest files and the browsers' keys, per user or per machine.

#include "tools/native_host/host_registration.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/folder_security.h"
#include "platform/win32/local_app_data.h"
#include "platform/win32/registry_view.h"
#include "platform/win32/registry_writer.h"
#include "platform/win32/system_error.h"
#include "platform/win32/unique_resource.h"
#include "platform/win32/wide_text.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

using Platform::unique_hfile;
using Platform::Utf8ToWide;
using Platform::WideToUtf8;

// The largest manifest read back.
constexpr LONGLONG kManifestLimit = 1024 * 1024;

// The message reads as, for example, "cannot write C:\x\m.json (<system error text>)".
Problem ErrorText(const std::string& what, const std::wstring& name, DWORD error) {
    return {what + " " + WideToUtf8(name) + " (" + Platform::SystemErrorText(error) + ")"};
}

// Wraps a plain problem as an ordinary failure, as opposed to a refusal.
RegisterProblem Failed(Problem problem) {
    return {RegisterFailure::kFailed, std::move(problem)};
}

RegisterProblem ReparsePointRefusal(const std::wstring& path) {
    return {RegisterFailure::kRefused,
            {"refused: " + WideToUtf8(path) + " is a reparse point; remove it and register again"}};
}

// Writes `bytes` as the whole file, never through a reparse point of that name (a link there would have
// the manifest land wherever it points): such a name is refused.
Expected<void, RegisterProblem> WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    // OPEN_ALWAYS creates the file when it is missing. FILE_FLAG_OPEN_REPARSE_POINT opens a link
    // itself rather than its target, which is what lets the attribute check below see it. Share
    // mode 0 keeps other openers out while writing.
    const unique_hfile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (file && ::GetFileInformationByHandle(file.get(), &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return Unexpected{ReparsePointRefusal(path)};
    }
    DWORD written = 0;
    // The handle is at offset 0, so SetEndOfFile truncates an older and longer manifest before
    // writing, and no stale tail is left. A short write counts as a failure.
    if (!file || !::SetEndOfFile(file.get()) ||
        !::WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        return Unexpected{Failed(ErrorText("cannot write", path, ::GetLastError()))};
    }
    return {};
}

// A missing file, a failed size query, or a size over kManifestLimit gives an empty string, which
// `ReadManifest` then rejects as not a JSON object. A failed read also gives an empty string.
std::string ReadSmallFile(const std::wstring& path) {
    const unique_hfile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart > kManifestLimit) {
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
    // The search starts at index 3 to skip a drive root such as "C:\". For "C:\A\B\", it creates
    // "C:\A" and then "C:\A\B". Levels that already exist are accepted.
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
    // Left empty when the per-user folder is unknown, or when the host path has no backslash.
    std::wstring folder;  // ending in a backslash; empty when unknown
    HKEY root;
    const char* root_name;
};

// Both scopes' keys are in the 64-bit view (in the user's hive the views are one key).
constexpr auto kKeyView = Platform::RegistryView::k64Bit;

// Machine scope keeps its manifests beside the host. For "C:\P\host.exe" the folder is "C:\P\". A
// path with no backslash makes `rfind` return npos, npos + 1 wraps to 0, and the folder comes out
// empty.
Place PlaceOf(Scope scope, const std::wstring& host_path) {
    if (scope == Scope::kUser) {
        return {UserManifestFolder(), HKEY_CURRENT_USER, "HKCU\\"};
    }
    return {host_path.substr(0, host_path.rfind(L'\\') + 1), HKEY_LOCAL_MACHINE, "HKLM\\"};
}

// Creates or opens the key, then writes its default (unnamed) value. The error code comes from
// whichever of the two steps failed.
Expected<void, Problem> SetDefaultValue(const Place& place, const std::wstring& key_path,
                                        const std::wstring& data) {
    auto key = Platform::RegistryKeyWriter::Create(place.root, key_path, kKeyView);
    auto written = key ? key->WriteText(nullptr, data) : Unexpected{key.error()};
    if (!written) {
        return Unexpected{
            ErrorText(std::string("cannot write ") + place.root_name, key_path, written.error().code)};
    }
    return {};
}

Expected<void, Problem> DeleteKey(const Place& place, const std::wstring& key_path) {
    const auto deleted = Platform::DeleteRegistryKey(place.root, key_path, kKeyView);
    if (!deleted) {
        return Unexpected{
            ErrorText(std::string("cannot remove ") + place.root_name, key_path, deleted.error().code)};
    }
    return {};
}

// A file or folder that is already missing counts as removed, so removal can be repeated without
// failing.
Expected<void, Problem> DeleteManifest(const std::wstring& path) {
    if (!::DeleteFileW(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND &&
        ::GetLastError() != ERROR_PATH_NOT_FOUND) {
        return Unexpected{ErrorText("cannot remove", path, ::GetLastError())};
    }
    return {};
}

// The outcome of steps that all run: the last failure's words, refused once any step refused.
class StepOutcome {
  public:
    // Every step is noted, and a later failure's words replace earlier ones. A refusal, however,
    // stays marked: a refusal followed by an ordinary failure reports the second failure's text as
    // kRefused.
    void Note(const Expected<void, RegisterProblem>& step) {
        if (!step) {
            const bool refused = outcome_ && outcome_->failure == RegisterFailure::kRefused;
            outcome_ = step.error();
            if (refused) {
                outcome_->failure = RegisterFailure::kRefused;
            }
        }
    }
    void Note(const Expected<void, Problem>& step) {
        Note(step ? Expected<void, RegisterProblem>() : Unexpected{Failed(step.error())});
    }
    bool refused() const { return outcome_ && outcome_->failure == RegisterFailure::kRefused; }
    Expected<void, RegisterProblem> result() const {
        return outcome_ ? Expected<void, RegisterProblem>(Unexpected{*outcome_})
                        : Expected<void, RegisterProblem>();
    }

  private:
    std::optional<RegisterProblem> outcome_;
};

// Manifests that are missing, too large, not JSON, or of another host add nothing. Duplicates
// across files are appended as they are, not merged.
void AddCallers(const std::wstring& path, AllowedCallers* all) {
    const auto read = ReadManifest(ReadSmallFile(path));
    if (read) {
        all->origins.insert(all->origins.end(), read->origins.begin(), read->origins.end());
        all->extensions.insert(all->extensions.end(), read->extensions.begin(), read->extensions.end());
    }
}

}  // namespace

// A trailing backslash is added only when LocalAppData lacks one. An empty LocalAppData gives an
// empty folder, which `Register` reports as a folder it cannot create.
std::wstring UserManifestFolder() {
    const std::wstring local = Platform::LocalAppDataFolder();
    if (local.empty()) {
        return {};
    }
    return local + (local.back() == L'\\' ? L"" : L"\\") + L"Quorvane\\Folioprint\\NativeMessaging\\";
}

// The order of checks matters. The host's permissions are checked first (machine scope only), then
// the folder is created, then links are refused, all before anything is written. After that, the
// manifests are written or removed, and the keys are set or deleted. Every step from the manifests
// onward runs, and the result is `StepOutcome`'s.
Expected<void, RegisterProblem> Register(Scope scope, const AllowedCallers& allowed,
                                         const std::wstring& host_path) {
    if (scope == Scope::kMachine) {
        // Refuses when any part of the host's path can be changed by non-administrators, before
        // any file or key is touched.
        if (const auto changeable = Platform::FirstChangeableByOthers(host_path)) {
            return Unexpected{RegisterProblem{
                RegisterFailure::kRefused,
                {"refused: " + WideToUtf8(changeable->path) +
                 " can be changed by others than the administrators (" + WideToUtf8(changeable->reason) +
                 "); install the host where only administrators can change it"}}};
        }
    }
    const Place place = PlaceOf(scope, host_path);
    if (place.folder.empty() || !CreateFolders(place.folder)) {
        return Unexpected{Failed({"cannot create the folder " + WideToUtf8(place.folder)})};
    }
    const std::string path = WideToUtf8(host_path);
    const std::wstring chromium = place.folder + Utf8ToWide(kChromiumManifestName);
    const std::wstring firefox = place.folder + Utf8ToWide(kFirefoxManifestName);
    // Both names are checked before either is written, so a link at one name stops registration
    // with no file changed.
    for (const std::wstring& file : {chromium, firefox}) {
        const DWORD attributes = ::GetFileAttributesW(file.c_str());  // of a link itself, not its target
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return Unexpected{ReparsePointRefusal(file)};
        }
    }
    StepOutcome outcome;
    // A family with no ids has its manifest deleted, so the list from an earlier registration does
    // not linger.
    const auto manifest = [&](const std::wstring& file, bool wanted, const std::string& text) {
        if (wanted) {
            outcome.Note(WriteWholeFile(file, text));
        } else {
            outcome.Note(DeleteManifest(file));
        }
    };
    manifest(chromium, !allowed.origins.empty(), ChromiumManifest(path, allowed.origins));
    manifest(firefox, !allowed.extensions.empty(), FirefoxManifest(path, allowed.extensions));
    // A manifest refused at write time leaves the keys untouched.
    if (outcome.refused()) {
        return outcome.result();  // a link put there since: no key names a manifest that was not written
    }
    // Keys use the same test as the manifests, so a key names only a manifest that this call
    // wrote. The Chrome and Edge keys share the Chromium manifest.
    for (const BrowserKey& browser : kBrowserKeys) {
        const bool wanted = browser.firefox ? !allowed.extensions.empty() : !allowed.origins.empty();
        const std::wstring key = Utf8ToWide(browser.key);
        outcome.Note(wanted ? SetDefaultValue(place, key, browser.firefox ? firefox : chromium)
                            : DeleteKey(place, key));
    }
    return outcome.result();
}

// Every key and manifest removal is attempted, and only the last error is returned.
Expected<void, Problem> Unregister(Scope scope, const std::wstring& host_path) {
    const Place place = PlaceOf(scope, host_path);
    std::optional<Problem> last;
    const auto note = [&](const Expected<void, Problem>& step) {
        if (!step) {
            last = step.error();
        }
    };
    for (const BrowserKey& browser : kBrowserKeys) {
        note(DeleteKey(place, Utf8ToWide(browser.key)));
    }
    if (!place.folder.empty()) {
        note(DeleteManifest(place.folder + Utf8ToWide(kChromiumManifestName)));
        note(DeleteManifest(place.folder + Utf8ToWide(kFirefoxManifestName)));
        // Only the per-user folder is removed. RemoveDirectoryW fails on a folder that is not
        // empty, and its result is ignored. The machine folder is the host's own folder.
        if (scope == Scope::kUser) {
            ::RemoveDirectoryW(place.folder.c_str());  // only when nothing else is in it
        }
    }
    if (last) {
        return Unexpected{*last};
    }
    return {};
}

// Gathers the callers named by the per-user manifests first, then those in `host_folder`. A folder
// that is empty is skipped.
AllowedCallers KnownCallers(const std::wstring& host_folder) {
    AllowedCallers all;
    for (const std::wstring& folder : {UserManifestFolder(), host_folder}) {
        if (!folder.empty()) {
            AddCallers(folder + Utf8ToWide(kChromiumManifestName), &all);
            AddCallers(folder + Utf8ToWide(kFirefoxManifestName), &all);
        }
    }
    return all;
}

}  // namespace Quorvane::Folioprint::NativeMessaging
