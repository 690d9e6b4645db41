#pragma once

#include <string>

#include "tests/platform/test_folder.h"

namespace Quorvane::Folioprint::Testing {

// A product directory and a roaming application-data folder of their own, put in place through the
// overrides for the lifetime of the object and removed afterwards.
class SettingsLocations {
  public:
    SettingsLocations();
    ~SettingsLocations();
    SettingsLocations(const SettingsLocations&) = delete;
    SettingsLocations& operator=(const SettingsLocations&) = delete;

    // The four settings folders in search order, each ending in the separator; the user's is created.
    std::u16string folder(int index) const;
    const std::u16string& product() const { return product_.path(); }
    const std::u16string& appdata() const { return appdata_.path(); }
    // Writes `bytes` to folder(index) + name and answers the full path.
    std::u16string WriteFile(int index, const std::u16string& name, const std::string& bytes) const;

  private:
    TestFolder product_;
    TestFolder appdata_;
};

// First bytes of the kinds of settings files (and of one that is not).
std::string HeaderWord(uint32_t word);
std::string JsonDocument(const std::string& members);

// A path in the device namespace that leads to the same file as `path` (a full path): "\\.\C:\..." on
// Windows, "//./..." elsewhere, where the system reads it as the plain path.
std::u16string InDeviceNamespace(const std::u16string& path);

}  // namespace Quorvane::Folioprint::Testing
