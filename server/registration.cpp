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

HRESULT WriteEntry(const Entry& entry, RegistrationScope scope, const std::wstring& module_path) {
    const Root root = RootOf(entry.hive, scope);
    unique_hkey key;
    LSTATUS status = ::RegCreateKeyExW(root.key, PathOf(root, entry).c_str(), 0, nullptr,
                                       REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.put(), nullptr);
    if (status != ERROR_SUCCESS) {
        return FromStatus(status);
    }
    if (entry.kind == Kind::kText) {
        const std::wstring data = Expand(entry.text, module_path);
        status = ::RegSetValueExW(key.get(), entry.value_name, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(data.c_str()),
                                  static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    } else if (entry.kind == Kind::kNumber) {
        status = ::RegSetValueExW(key.get(), entry.value_name, 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&entry.number), sizeof(entry.number));
    }
    return FromStatus(status);
}

HRESULT RemoveEntry(const Entry& entry, RegistrationScope scope) {
    const Root root = RootOf(entry.hive, scope);
    switch (entry.removal) {
        case Removal::kKey:
            return FromRemovalStatus(::RegDeleteKeyW(root.key, PathOf(root, entry).c_str()));
        case Removal::kTree:
            return FromRemovalStatus(::RegDeleteTreeW(root.key, PathOf(root, entry).c_str()));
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
        // A stale class or policy key loses whatever it held before it is written again.
        HRESULT result = entry.removal == Removal::kTree ? RemoveEntry(entry, scope) : S_OK;
        if (SUCCEEDED(result)) {
            result = WriteEntry(entry, scope, module_path);
        }
        if (FAILED(result)) {
            return result;
        }
    }
    return S_OK;
}

HRESULT RemoveStep(Step step, RegistrationScope scope) {
    for (auto entry = kEntries.rbegin(); entry != kEntries.rend(); ++entry) {
        if (entry->step != step) {
            continue;
        }
        const HRESULT result = RemoveEntry(*entry, scope);
        if (FAILED(result)) {
            return result;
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

bool RunsUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Under Wine the library is also entered for the neutral locale (see kNeutralLocale).
std::wstring NeutralLocaleKey(const TLIBATTR& attributes) {
    wchar_t library_id[39] = {};  // "{8-4-4-4-12}": 38 characters and the terminating zero
    ::StringFromGUID2(attributes.guid, library_id, static_cast<int>(std::size(library_id)));
    wchar_t version[16] = {};  // "%x.%x" of two 16-bit numbers: at most 9 characters and the zero
    ::wsprintfW(version, L"%x.%x", attributes.wMajorVerNum, attributes.wMinorVerNum);
    return std::wstring(L"TypeLib\\") + library_id + L"\\" + version + L"\\" + std::wstring(kNeutralLocale);
}

HRESULT WriteNeutralLocaleEntry(const TLIBATTR& attributes, const std::wstring& module_path) {
    unique_hkey key;
    const std::wstring path = NeutralLocaleKey(attributes) + L"\\win64";
    LSTATUS status = ::RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_SET_VALUE, nullptr, key.put(), nullptr);
    if (status == ERROR_SUCCESS) {
        status = ::RegSetValueExW(key.get(), nullptr, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(module_path.c_str()),
                                  static_cast<DWORD>((module_path.size() + 1) * sizeof(wchar_t)));
    }
    return FromStatus(status);
}

HRESULT RegisterTypeLibrary(const std::wstring& module_path, RegistrationScope scope) {
    std::wstring path = module_path;
    unique_com<ITypeLib> library;
    HRESULT result = ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put());
    if (FAILED(result)) {
        return result;
    }
    result = scope == RegistrationScope::kPerUser
                 ? ::RegisterTypeLibForUser(library.get(), path.data(), nullptr)
                 : ::RegisterTypeLib(library.get(), path.data(), nullptr);
    if (SUCCEEDED(result) && RunsUnderWine()) {
        result = WriteNeutralLocaleEntry(LibraryAttributes(library.get()), module_path);
    }
    return result;
}

HRESULT UnregisterTypeLibrary(const std::wstring& module_path, RegistrationScope scope) {
    unique_com<ITypeLib> library;
    const HRESULT result = ::LoadTypeLibEx(module_path.c_str(), REGKIND_NONE, library.put());
    if (FAILED(result)) {
        return result;
    }
    const TLIBATTR attributes = LibraryAttributes(library.get());
    if (RunsUnderWine()) {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, NeutralLocaleKey(attributes).c_str());
    }
    return scope == RegistrationScope::kPerUser
               ? ::UnRegisterTypeLibForUser(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum,
                                            attributes.lcid, attributes.syskind)
               : ::UnRegisterTypeLib(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum,
                                     attributes.lcid, attributes.syskind);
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
