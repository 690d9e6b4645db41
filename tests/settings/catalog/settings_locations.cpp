/*
 * Gives each test its own product directory and roaming application-data folder by pointing the
 * two overrides at fresh test folders for the object's lifetime, and maps indexes 0 to 3 onto the
 * settings search folders inside them. The free functions build the first bytes of settings files
 * and paths in the device namespace.
 */
#include "tests/settings/catalog/settings_locations.h"

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "settings/catalog/product_dir.h"
#include "settings/catalog/settings_folders.h"

namespace Quorvane::Folioprint::Testing {

namespace fs = std::filesystem;
using Platform::kPathSeparator;

SettingsLocations::SettingsLocations() {
    SetProductDirOverride(product_.path());
    Platform::SetRoamingAppDataFolderOverride(appdata_.path());
}

SettingsLocations::~SettingsLocations() {
    // Empty overrides switch both redirections off again.
    SetProductDirOverride(u"");
    Platform::SetRoamingAppDataFolderOverride(u"");
}

std::u16string SettingsLocations::folder(int index) const {
    const std::u16string base = product_.path() + kPathSeparator;
    switch (index) {
        case 0:
            return base + u"Settings" + kPathSeparator;
        case 1:
            return base + u"Settings" + kPathSeparator + u"legacy" + kPathSeparator;
        case 2:
            return base + u"CustomSettings" + kPathSeparator;
        default: {
            // Any index other than 0 to 2 means the user's folder, created on demand, or an empty
            // path if it cannot be made.
            return GetUserSettingsDir(appdata_.path(), true).value_or(std::u16string());
        }
    }
}

std::u16string SettingsLocations::WriteFile(int index, const std::u16string& name,
                                            const std::string& bytes) const {
    const std::u16string full = folder(index) + name;
    // Missing parents are created, so a name containing a separator makes a subfolder.
    fs::create_directories(fs::path(full).parent_path());
    std::ofstream out(fs::path(full), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string HeaderWord(uint32_t word) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((word >> shift) & 0xFF));
    }
    // Four little-endian bytes followed by 12 zeros: 0x20003 gives 03 00 02 00 and then 12 zero
    // bytes, 16 bytes in all.
    return bytes + std::string(12, '\0');
}

std::string JsonDocument(const std::string& members) {
    // A UTF-8 byte-order mark, then the members in braces; JsonDocument("") gives the mark
    // followed by "{}".
    return "\xEF\xBB\xBF{" + members + "}";
}

std::u16string InDeviceNamespace(const std::u16string& path) {
#ifdef _WIN32
    return u"\\\\.\\" + path;
#else
    return u"//." + path;
#endif
}

}  // namespace Quorvane::Folioprint::Testing
