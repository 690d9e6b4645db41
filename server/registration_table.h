#pragma once

// The server's registry entries as data: written by /RegServer and, as package registry data, by the
// installer.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/win32/registry_view.h"

namespace Quorvane::Folioprint::Server {

// Where a key lives: the class keys, or the browser's elevation policy.
enum class RegistryHive { kClasses, kElevationPolicy };

// The registration step an entry belongs to: the AppID entries are written first and removed last.
enum class RegistrationStep { kAppId, kClasses };

enum class RegistryKind { kText, kNumber, kKeyOnly };

// The registry views of a 64-bit system. The class keys are read by the COM runtime for callers of either
// width, but a browser whose tab processes are 32-bit reads the elevation policy from the 32-bit view of the
// machine's software key: the policy is written in both views (in the user's hive they are one key).
using RegistryView = Platform::RegistryView;

inline constexpr std::array<RegistryView, 1> kClassesViews = {RegistryView::k64Bit};
inline constexpr std::array<RegistryView, 2> kElevationPolicyViews = {RegistryView::k64Bit,
                                                                      RegistryView::k32Bit};

constexpr std::span<const RegistryView> ViewsOf(RegistryHive hive) {
    return hive == RegistryHive::kClasses ? std::span<const RegistryView>(kClassesViews)
                                          : std::span<const RegistryView>(kElevationPolicyViews);
}

enum class RegistryRemoval {
    kKey,       // removed on its own at unregistration
    kTree,      // removed with everything under it, at unregistration and before being written again
    kWithTree,  // goes with the kTree entry of its key or above it
};

struct RegistryEntry {
    RegistrationStep step;
    RegistryHive hive;
    std::wstring_view key;
    const wchar_t* value_name;  // nullptr: the key's default value
    RegistryKind kind;
    std::wstring_view text;  // kModuleText and kAppIdText are replaced
    std::uint32_t number;
    RegistryRemoval removal;
};

inline constexpr std::wstring_view kAppId = L"{83046A18-4A5A-42E3-82F2-686E52C044F8}";
// Replaced by the server's full path in double quotes, and by the AppID in braces.
inline constexpr std::wstring_view kModuleText = L"%MODULE%";
inline constexpr std::wstring_view kAppIdText = L"%APPID%";

// The machine-scope roots of the two hives (per-user registration has its own, in registration.cpp).
inline constexpr std::wstring_view kMachineClassesKey = L"SOFTWARE\\Classes\\";
inline constexpr std::wstring_view kMachineElevationPolicyKey =
    L"SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\";

// In write order; removal runs backwards, so keys go before the keys that hold them.
inline constexpr std::array<RegistryEntry, 15> kRegistryEntries = {{
    {RegistrationStep::kAppId, RegistryHive::kClasses, L"AppID\\{83046A18-4A5A-42E3-82F2-686E52C044F8}",
     nullptr, RegistryKind::kText, L"zelk_AddonHelper", 0, RegistryRemoval::kKey},
    {RegistrationStep::kAppId, RegistryHive::kClasses, L"AppID\\addon_helper.EXE", L"AppID",
     RegistryKind::kText, kAppIdText, 0, RegistryRemoval::kKey},
    {RegistrationStep::kClasses, RegistryHive::kClasses, L"zelk_AddonHelper2.AddonHelper.1", nullptr,
     RegistryKind::kText, L"zelkAddonHelper2", 0, RegistryRemoval::kKey},
    {RegistrationStep::kClasses, RegistryHive::kClasses, L"zelk_AddonHelper2.AddonHelper.1\\CLSID", nullptr,
     RegistryKind::kText, L"{2A45178A-0C9B-48A7-A4FD-1A77245FED57}", 0, RegistryRemoval::kKey},
    {RegistrationStep::kClasses, RegistryHive::kClasses, L"zelk_AddonHelper2.AddonHelper", nullptr,
     RegistryKind::kText, L"zelkAddonHelper2", 0, RegistryRemoval::kKey},
    {RegistrationStep::kClasses, RegistryHive::kClasses, L"zelk_AddonHelper2.AddonHelper\\CLSID", nullptr,
     RegistryKind::kText, L"{2A45178A-0C9B-48A7-A4FD-1A77245FED57}", 0, RegistryRemoval::kKey},
    {RegistrationStep::kClasses, RegistryHive::kClasses, L"zelk_AddonHelper2.AddonHelper\\CurVer", nullptr,
     RegistryKind::kText, L"zelk_AddonHelper2.AddonHelper.1", 0, RegistryRemoval::kKey},
    {RegistrationStep::kClasses, RegistryHive::kClasses, L"CLSID\\{2A45178A-0C9B-48A7-A4FD-1A77245FED57}",
     nullptr, RegistryKind::kText, L"zelkAddonHelper2", 0, RegistryRemoval::kTree},
    {RegistrationStep::kClasses, RegistryHive::kClasses,
     L"CLSID\\{2A45178A-0C9B-48A7-A4FD-1A77245FED57}\\ProgID", nullptr, RegistryKind::kText,
     L"zelk_AddonHelper2.AddonHelper.1", 0, RegistryRemoval::kWithTree},
    {RegistrationStep::kClasses, RegistryHive::kClasses,
     L"CLSID\\{2A45178A-0C9B-48A7-A4FD-1A77245FED57}\\VersionIndependentProgID", nullptr, RegistryKind::kText,
     L"zelk_AddonHelper2.AddonHelper", 0, RegistryRemoval::kWithTree},
    {RegistrationStep::kClasses, RegistryHive::kClasses,
     L"CLSID\\{2A45178A-0C9B-48A7-A4FD-1A77245FED57}\\Programmable", nullptr, RegistryKind::kKeyOnly, L"", 0,
     RegistryRemoval::kWithTree},
    {RegistrationStep::kClasses, RegistryHive::kClasses,
     L"CLSID\\{2A45178A-0C9B-48A7-A4FD-1A77245FED57}\\LocalServer32", nullptr, RegistryKind::kText,
     kModuleText, 0, RegistryRemoval::kWithTree},
    {RegistrationStep::kClasses, RegistryHive::kClasses,
     L"CLSID\\{2A45178A-0C9B-48A7-A4FD-1A77245FED57}\\TypeLib", nullptr, RegistryKind::kText,
     L"{D23E4D5B-8D66-473F-89A2-15F0B2959B04}", 0, RegistryRemoval::kWithTree},
    {RegistrationStep::kClasses, RegistryHive::kElevationPolicy, L"{2A45178A-0C9B-48A7-A4FD-1A77245FED57}",
     L"CLSID", RegistryKind::kText, L"{2A45178A-0C9B-48A7-A4FD-1A77245FED57}", 0, RegistryRemoval::kTree},
    {RegistrationStep::kClasses, RegistryHive::kElevationPolicy, L"{2A45178A-0C9B-48A7-A4FD-1A77245FED57}",
     L"Policy", RegistryKind::kNumber, L"", 3, RegistryRemoval::kWithTree},
}};

// What RegisterTypeLib enters for the type library embedded in addon_helper.exe (sdk/addon_helper.idl):
// the installer writes the same keys as package data. Registration itself reads the library.
struct TypeLibraryRegistration {
    std::wstring_view library_id;
    std::wstring_view version;      // TypeLib\{LIBID}\<version>
    std::wstring_view description;  // the library's help string
    std::wstring_view locale;       // hexadecimal, as the key's name
    std::wstring_view flags;        // the library's flags in decimal (8: has a disk image)
    std::wstring_view interface_id;
    std::wstring_view interface_name;
    std::wstring_view proxy_stub_clsid;  // the type-library marshaller, for an oleautomation interface
};

inline constexpr TypeLibraryRegistration kTypeLibrary = {
    L"{D23E4D5B-8D66-473F-89A2-15F0B2959B04}",
    L"1.0",
    L"addon_helper2 1.0 Type Library",
    L"409",
    L"8",
    L"{873A9A41-AC53-45B3-90E4-A6C99A3E278F}",
    L"Izelk_AddonHelper2",
    L"{00020424-0000-0000-C000-000000000046}",
};

// The library is built once for each width of caller and embedded in addon_helper.exe as two resources: a
// process's type-library marshaller loads only the build registered for its own platform (a 32-bit caller
// looks under win32 and does not fall back to win64), and without it no call crosses from that process.
struct TypeLibraryBuild {
    std::wstring_view platform;  // the key below the locale: TypeLib\{LIBID}\<version>\<locale>\<platform>
    std::wstring_view resource;  // appended to the program's path to name the build; resource 1 needs none
};

inline constexpr std::array<TypeLibraryBuild, 2> kTypeLibraryBuilds = {{
    {L"win64", L""},
    {L"win32", L"\\2"},
}};

// Wine's type-library marshaller looks a library up only under the neutral locale, and ours is registered
// under 0x409: the library is also entered for locale 0, or no call could cross processes under Wine.
inline constexpr std::wstring_view kNeutralLocale = L"0";

}  // namespace Quorvane::Folioprint::Server
