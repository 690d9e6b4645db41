// The server's registry entries (a table, written and removed step by step) and type library registration.

#include "server/registration.h"

#include <oleauto.h>

#include <iterator>
#include <string_view>

#include "platform/win32/unique_resource.h"
#include "server/registration_table.h"

// Declared by the platform's SDK but not by the toolchain's oleauto.h; oleaut32 exports both.
extern "C" {
HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* full_path, OLECHAR* help_dir);
HRESULT WINAPI UnRegisterTypeLibForUser(REFGUID library_id, WORD major_version, WORD minor_version, LCID lcid,
                                        SYSKIND syskind);
}

namespace Quorvane::Folioprint::Server {

namespace {

using Platform::unique_com;
using Platform::unique_hkey;

using Hive = RegistryHive;
using Step = RegistrationStep;
using Kind = RegistryKind;
using Removal = RegistryRemoval;
using Entry = RegistryEntry;
constexpr const auto& kEntries = kRegistryEntries;

struct Root {
    HKEY key;
    std::wstring_view prefix;
};

// Per-user registration keeps the elevation policy in the user's hive too, where the browser also reads
// it: a user without administrator rights could not write the machine's.
Root RootOf(Hive hive, RegistrationScope scope) {
    const bool per_user = scope == RegistrationScope::kPerUser;
    if (hive == Hive::kClasses) {
        return per_user ? Root{HKEY_CURRENT_USER, L"Software\\Classes\\"} : Root{HKEY_CLASSES_ROOT, L""};
    }
    return per_user ? Root{HKEY_CURRENT_USER,
                           L"Software\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\"}
                    : Root{HKEY_LOCAL_MACHINE, kMachineElevationPolicyKey};
}

std::wstring PathOf(const Root& root, const Entry& entry) {
    return std::wstring(root.prefix) + std::wstring(entry.key);
}

REGSAM AccessOf(RegistryView view) {
    return view == RegistryView::k64Bit ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

std::wstring Expand(std::wstring_view text, const std::wstring& module_path) {
    if (text == kModuleText) {
        return L"\"" + module_path + L"\"";
    }
    if (text == kAppIdText) {
        return std::wstring(kAppId);
    }
    return std::wstring(text);
}

HRESULT FromStatus(LSTATUS status) {
    return HRESULT_FROM_WIN32(static_cast<DWORD>(status));
}

// Removing what is already gone succeeds.
HRESULT FromRemovalStatus(LSTATUS status) {
    return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND ? S_OK : FromStatus(status);
}

HRESULT WriteText(HKEY key, const wchar_t* name, const std::wstring& text) {
    return FromStatus(::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
}

HRESULT WriteEntry(const Entry& entry, RegistryView view, RegistrationScope scope,
                   const std::wstring& module_path) {
    const Root root = RootOf(entry.hive, scope);
    unique_hkey key;
    const LSTATUS status =
        ::RegCreateKeyExW(root.key, PathOf(root, entry).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE | AccessOf(view), nullptr, key.put(), nullptr);
    if (status != ERROR_SUCCESS) {
        return FromStatus(status);
    }
    if (entry.kind == Kind::kText) {
        return WriteText(key.get(), entry.value_name, Expand(entry.text, module_path));
    }
    if (entry.kind == Kind::kNumber) {
        return FromStatus(::RegSetValueExW(key.get(), entry.value_name, 0, REG_DWORD,
                                           reinterpret_cast<const BYTE*>(&entry.number),
                                           sizeof(entry.number)));
    }
    return S_OK;
}

// A key with everything under it, in one view.
HRESULT RemoveTree(HKEY root, const std::wstring& path, RegistryView view) {
    unique_hkey key;
    const LSTATUS status = ::RegOpenKeyExW(
        root, path.c_str(), 0,
        DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | AccessOf(view), key.put());
    if (status != ERROR_SUCCESS) {
        return FromRemovalStatus(status);
    }
    const HRESULT result = FromRemovalStatus(::RegDeleteTreeW(key.get(), nullptr));
    return FAILED(result) ? result
                          : FromRemovalStatus(::RegDeleteKeyExW(root, path.c_str(), AccessOf(view), 0));
}

HRESULT RemoveEntry(const Entry& entry, RegistryView view, RegistrationScope scope) {
    const Root root = RootOf(entry.hive, scope);
    switch (entry.removal) {
        case Removal::kKey:
            return FromRemovalStatus(
                ::RegDeleteKeyExW(root.key, PathOf(root, entry).c_str(), AccessOf(view), 0));
        case Removal::kTree:
            return RemoveTree(root.key, PathOf(root, entry), view);
        case Removal::kWithTree:
            break;
    }
    return S_OK;
}

HRESULT WriteStep(Step step, RegistrationScope scope, const std::wstring& module_path) {
    for (const Entry& entry : kEntries) {
        if (entry.step != step) {
            continue;
        }
        for (const RegistryView view : ViewsOf(entry.hive)) {
            // A stale class or policy key loses whatever it held before it is written again.
            HRESULT result = entry.removal == Removal::kTree ? RemoveEntry(entry, view, scope) : S_OK;
            if (SUCCEEDED(result)) {
                result = WriteEntry(entry, view, scope, module_path);
            }
            if (FAILED(result)) {
                return result;
            }
        }
    }
    return S_OK;
}

HRESULT RemoveStep(Step step, RegistrationScope scope) {
    for (auto entry = kEntries.rbegin(); entry != kEntries.rend(); ++entry) {
        if (entry->step != step) {
            continue;
        }
        for (const RegistryView view : ViewsOf(entry->hive)) {
            const HRESULT result = RemoveEntry(*entry, view, scope);
            if (FAILED(result)) {
                return result;
            }
        }
    }
    return S_OK;
}

TLIBATTR LibraryAttributes(ITypeLib* library) {
    TLIBATTR copy = {};
    TLIBATTR* attributes = nullptr;
    if (SUCCEEDED(library->GetLibAttr(&attributes))) {
        copy = *attributes;
        library->ReleaseTLibAttr(attributes);
    }
    return copy;
}

// TypeLib\{LIBID}\<major>.<minor>\<locale>\<platform> in hexadecimal, as RegisterTypeLib names it.
std::wstring PlatformKey(const TLIBATTR& attributes, std::wstring_view locale,
                         const TypeLibraryBuild& build) {
    wchar_t library_id[39] = {};  // "{8-4-4-4-12}": 38 characters and the terminating zero
    ::StringFromGUID2(attributes.guid, library_id, static_cast<int>(std::size(library_id)));
    wchar_t version[16] = {};  // "%x.%x" of two 16-bit numbers: at most 9 characters and the zero
    ::wsprintfW(version, L"%x.%x", attributes.wMajorVerNum, attributes.wMinorVerNum);
    return std::wstring(L"TypeLib\\") + library_id + L"\\" + version + L"\\" + std::wstring(locale) + L"\\" +
           std::wstring(build.platform);
}

std::wstring LocaleText(LCID locale) {
    wchar_t text[16] = {};
    ::wsprintfW(text, L"%lx", locale);
    return text;
}

// The library is also entered for the neutral locale (see kNeutralLocale).
HRESULT WriteNeutralLocaleEntry(const TLIBATTR& attributes, const TypeLibraryBuild& build,
                                const std::wstring& build_path) {
    unique_hkey key;
    const LSTATUS status =
        ::RegCreateKeyExW(HKEY_CLASSES_ROOT, PlatformKey(attributes, kNeutralLocale, build).c_str(), 0,
                          nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.put(), nullptr);
    return status == ERROR_SUCCESS ? WriteText(key.get(), nullptr, build_path) : FromStatus(status);
}

// The neutral locale's entry of a build, and the locale's key once no build is left under it.
void RemoveNeutralLocaleEntry(const TLIBATTR& attributes, const TypeLibraryBuild& build) {
    std::wstring key = PlatformKey(attributes, kNeutralLocale, build);
    ::RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    key.resize(key.rfind(L'\\'));
    ::RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());  // fails while another build is under it
}

bool Registered(const TLIBATTR& attributes, const TypeLibraryBuild& build) {
    unique_hkey key;
    return ::RegOpenKeyExW(HKEY_CLASSES_ROOT,
                           PlatformKey(attributes, LocaleText(attributes.lcid), build).c_str(), 0, KEY_READ,
                           key.put()) == ERROR_SUCCESS;
}

std::wstring BuildPath(const std::wstring& module_path, const TypeLibraryBuild& build) {
    return module_path + std::wstring(build.resource);
}

HRESULT RegisterTypeLibrary(const std::wstring& module_path, RegistrationScope scope) {
    for (const TypeLibraryBuild& build : kTypeLibraryBuilds) {
        std::wstring path = BuildPath(module_path, build);
        unique_com<ITypeLib> library;
        HRESULT result = ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put());
        if (SUCCEEDED(result)) {
            result = scope == RegistrationScope::kPerUser
                         ? ::RegisterTypeLibForUser(library.get(), path.data(), nullptr)
                         : ::RegisterTypeLib(library.get(), path.data(), nullptr);
        }
        if (SUCCEEDED(result)) {
            result = WriteNeutralLocaleEntry(LibraryAttributes(library.get()), build, path);
        }
        if (FAILED(result)) {
            return result;
        }
    }
    return S_OK;
}

HRESULT UnregisterTypeLibrary(const std::wstring& module_path, RegistrationScope scope) {
    // The 32-bit build first: the library's shared keys go with the last build that is removed.
    for (auto build = kTypeLibraryBuilds.rbegin(); build != kTypeLibraryBuilds.rend(); ++build) {
        unique_com<ITypeLib> library;
        HRESULT result = ::LoadTypeLibEx(BuildPath(module_path, *build).c_str(), REGKIND_NONE, library.put());
        if (FAILED(result)) {
            return result;
        }
        const TLIBATTR attributes = LibraryAttributes(library.get());
        // Ours, not RegisterTypeLib's: it goes first, so that the library's own keys go with the last build.
        RemoveNeutralLocaleEntry(attributes, *build);
        // A build that is not registered (a registration older than it) is already gone.
        if (!Registered(attributes, *build)) {
            continue;
        }
        result =
            scope == RegistrationScope::kPerUser
                ? ::UnRegisterTypeLibForUser(attributes.guid, attributes.wMajorVerNum,
                                             attributes.wMinorVerNum, attributes.lcid, attributes.syskind)
                : ::UnRegisterTypeLib(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum,
                                      attributes.lcid, attributes.syskind);
        if (FAILED(result)) {
            return result;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT RegisterServer(const std::wstring& module_path, RegistrationScope scope) {
    HRESULT result = WriteStep(Step::kAppId, scope, module_path);
    if (SUCCEEDED(result)) {
        result = WriteStep(Step::kClasses, scope, module_path);
    }
    if (SUCCEEDED(result)) {
        result = RegisterTypeLibrary(module_path, scope);
    }
    return result;
}

HRESULT UnregisterServer(const std::wstring& module_path, RegistrationScope scope) {
    HRESULT result = RemoveStep(Step::kClasses, scope);
    if (SUCCEEDED(result)) {
        result = UnregisterTypeLibrary(module_path, scope);
    }
    if (SUCCEEDED(result)) {
        result = RemoveStep(Step::kAppId, scope);
    }
    return result;
}

}  // namespace Quorvane::Folioprint::Server
