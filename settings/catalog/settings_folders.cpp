#include "settings/catalog/settings_folders.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/device_path.h"
#include "platform/files.h"
#include "settings/catalog/product_dir.h"
#include "settings/model/file_signatures.h"

namespace Quorvane::Folioprint {

namespace {

using Platform::kPathSeparator;

using Platform::kPathCapacity;

// Fixed buffers of the settings lookup beside the path buffer, in units with the terminating zero: the
// user's folder is created when it fits one unit more than a path (before its separator is appended), and
// a name is resolved from a buffer of 512.
constexpr size_t kUserFolderCapacity = kPathCapacity + 1;
constexpr size_t kResolveCapacity = 512;

// The extensions tried, each over all folders before the next.
constexpr std::array<std::u16string_view, 4> kExtensions = {
    u"", kSettingsFileExtensions[0], kSettingsFileExtensions[1], kSettingsFileExtensions[2]};

bool Fits(const std::u16string& text, size_t capacity) {
    return text.size() < capacity;
}

// A C string held in a buffer: the units before the first zero.
std::u16string_view UpToZero(std::u16string_view text) {
    return text.substr(0, std::min(text.find(u'\0'), text.size()));
}

// The probe's rule: it has never counted the first indexed version (kIndexedFirstVersion) as a settings
// file. The loader reads such a file when it is named directly, but it is neither listed nor found by name.
SettingsFileCode ProbeCode(const FileHeader& header) {
    return header.first == kIndexedFirstVersion ? kNotSettingsFile : SettingsFileCodeOf(header);
}

// The folders searched, in order: the product's three only when a product directory is configured, the
// user's only when it already exists.
std::vector<std::u16string> SettingsFolders() {
    const std::u16string product = GetProductDir();
    std::vector<std::u16string> folders;
    if (!product.empty()) {
        folders = {
            product + u"Settings" + kPathSeparator,
            product + u"Settings" + kPathSeparator + u"legacy" + kPathSeparator,
            product + u"CustomSettings" + kPathSeparator,
        };
    }
    if (const auto appdata = Platform::RoamingAppDataFolder()) {
        if (auto user = GetUserSettingsDir(*appdata, false)) {
            folders.push_back(std::move(*user));
        }
    }
    return folders;
}

// The full path of the settings file `name` stands for, fitting `capacity`; nothing when none is found.
std::optional<std::u16string> FindSettingsFile(std::u16string_view name, size_t capacity) {
    if (name.find(kPathSeparator) != std::u16string_view::npos &&
        ProbeSettingsFile(name) != kNotSettingsFile) {
        return std::u16string(name);
    }
    const size_t limit = std::min(capacity, kPathCapacity);
    for (const std::u16string_view extension : kExtensions) {
        for (const std::u16string& folder : SettingsFolders()) {
            std::u16string candidate = folder;
            candidate.append(name).append(extension);
            if (Fits(candidate, limit) && ProbeSettingsFile(candidate) != kNotSettingsFile) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

SettingsFileCode ProbeSettingsFile(std::u16string_view path) {
    if (Platform::IsDevicePath(path) || !Platform::IsFile(path)) {
        return kNotSettingsFile;
    }
    Platform::ReadOnlyFile file = Platform::ReadOnlyFile::Open(path);
    if (!file.IsOpen()) {
        return kNotSettingsFile;
    }
    uint8_t bytes[8] = {};
    size_t got = 0;
    return file.Read(bytes, sizeof bytes, &got) ? ProbeCode(ClassifyFirstBytes(bytes, got))
                                                : kNotSettingsFile;
}

bool ResolveSettingsPath(char16_t* buffer, size_t capacity) {
    if (buffer == nullptr || capacity == 0) {
        return false;
    }
    const std::u16string_view held(buffer, capacity);
    const size_t length = held.find(u'\0');
    if (length == std::u16string_view::npos) {
        return false;  // no terminator inside the buffer: not a name we can read
    }
    const auto found = FindSettingsFile(held.substr(0, length), capacity);
    if (!found) {
        return false;
    }
    std::copy(found->begin(), found->end(), buffer);
    buffer[found->size()] = u'\0';
    return true;
}

std::u16string ResolveSettingsPath(std::u16string_view name) {
    const std::u16string_view held = UpToZero(name);
    if (held.size() >= kResolveCapacity) {
        return {};
    }
    return FindSettingsFile(held, kResolveCapacity).value_or(std::u16string());
}

Expected<std::u16string, UserSettingsDirFailure> GetUserSettingsDir(std::u16string_view base, bool create) {
    base = UpToZero(base);
    if (base.empty()) {
        return Unexpected{UserSettingsDirFailure::kNoBase};
    }
    static constexpr std::array<std::u16string_view, 4> kLevels = {u"Quorvane", u"Folioprint", u"7.5",
                                                                   u"CustomSettings"};
    std::u16string path(base);
    for (const std::u16string_view level : kLevels) {
        path.append(1, kPathSeparator).append(level);
    }
    if (!Fits(path, kUserFolderCapacity)) {
        return Unexpected{UserSettingsDirFailure::kTooLong};
    }
    if (!Platform::IsDirectory(path)) {
        if (!create) {
            return Unexpected{UserSettingsDirFailure::kMissing};
        }
        std::u16string level_path(base);
        for (const std::u16string_view level : kLevels) {
            level_path.append(1, kPathSeparator).append(level);
            if (!Platform::IsDirectory(level_path) && !Platform::CreateFolder(level_path)) {
                return Unexpected{UserSettingsDirFailure::kNotCreated};
            }
        }
    }
    path.push_back(kPathSeparator);
    if (!Fits(path, kPathCapacity)) {
        return Unexpected{UserSettingsDirFailure::kTooLong};
    }
    return path;
}

}  // namespace Quorvane::Folioprint
