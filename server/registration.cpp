// The server's registry entries (a table, written and removed step by step) and type library registration.

#include "server/registration.h"

#include <oleauto.h>

#include <iterator>
#include <string_view>

#include "platform/win32/com_result.h"
#include "platform/win32/registry_writer.h"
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

HRESULT FromWritten(const Expected<void, Platform::SystemError>& written) {
    return written ? S_OK : HRESULT_FROM_WIN32(written.error().code);
}

HRESULT WriteEntry(const Entry& entry, RegistryView view, RegistrationScope scope,
                   const std::wstring& module_path) {
    const Root root = RootOf(entry.hive, scope);
    const auto key = Platform::RegistryKeyWriter::Create(root.key, PathOf(root, entry), view);
    if (!key) {
        return HRESULT_FROM_WIN32(key.error().code);
    }
    if (entry.kind == Kind::kText) {
        return FromWritten(key->WriteText(entry.value_name, Expand(entry.text, module_path)));
    }
    if (entry.kind == Kind::kNumber) {
        return FromWritten(key->WriteNumber(entry.value_name, entry.number));
    }
    return S_OK;
}

HRESULT RemoveEntry(const Entry& entry, RegistryView view, RegistrationScope scope) {
    const Root root = RootOf(entry.hive, scope);
    switch (entry.removal) {
        case Removal::kKey:
            return FromWritten(Platform::DeleteRegistryKey(root.key, PathOf(root, entry), view));
        case Removal::kTree:
            return FromWritten(Platform::DeleteRegistryTree(root.key, PathOf(root, entry), view));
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
            if (entry.removal == Removal::kTree) {
                FOLIO_RETURN_IF_FAILED(RemoveEntry(entry, view, scope));
            }
            FOLIO_RETURN_IF_FAILED(WriteEntry(entry, view, scope, module_path));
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
            FOLIO_RETURN_IF_FAILED(RemoveEntry(*entry, view, scope));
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

// The type library's keys are in the server's own view, the 64-bit one.
constexpr auto kLibraryView = Platform::RegistryView::k64Bit;

// The library is also entered for the neutral locale (see kNeutralLocale).
HRESULT WriteNeutralLocaleEntry(const TLIBATTR& attributes, const TypeLibraryBuild& build,
                                const std::wstring& build_path) {
    const auto key = Platform::RegistryKeyWriter::Create(
        HKEY_CLASSES_ROOT, PlatformKey(attributes, kNeutralLocale, build), kLibraryView);
    return key ? FromWritten(key->WriteText(nullptr, build_path)) : HRESULT_FROM_WIN32(key.error().code);
}

// The neutral locale's entry of a build, and the locale's key once no build is left under it.
void RemoveNeutralLocaleEntry(const TLIBATTR& attributes, const TypeLibraryBuild& build) {
    std::wstring key = PlatformKey(attributes, kNeutralLocale, build);
    (void)Platform::DeleteRegistryKey(HKEY_CLASSES_ROOT, key, kLibraryView);
    key.resize(key.rfind(L'\\'));
    // Fails while another build is under it.
    (void)Platform::DeleteRegistryKey(HKEY_CLASSES_ROOT, key, kLibraryView);
}

bool Registered(const TLIBATTR& attributes, const TypeLibraryBuild& build) {
    return Platform::RegistryKeyExists(
        HKEY_CLASSES_ROOT, PlatformKey(attributes, LocaleText(attributes.lcid), build), kLibraryView);
}

std::wstring BuildPath(const std::wstring& module_path, const TypeLibraryBuild& build) {
    return module_path + std::wstring(build.resource);
}

HRESULT RegisterTypeLibrary(const std::wstring& module_path, RegistrationScope scope) {
    for (const TypeLibraryBuild& build : kTypeLibraryBuilds) {
        std::wstring path = BuildPath(module_path, build);
        unique_com<ITypeLib> library;
        FOLIO_RETURN_IF_FAILED(::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put()));
        FOLIO_RETURN_IF_FAILED(scope == RegistrationScope::kPerUser
                                   ? ::RegisterTypeLibForUser(library.get(), path.data(), nullptr)
                                   : ::RegisterTypeLib(library.get(), path.data(), nullptr));
        FOLIO_RETURN_IF_FAILED(WriteNeutralLocaleEntry(LibraryAttributes(library.get()), build, path));
    }
    return S_OK;
}

HRESULT UnregisterTypeLibrary(const std::wstring& module_path, RegistrationScope scope) {
    // The 32-bit build first: the library's shared keys go with the last build that is removed.
    for (auto build = kTypeLibraryBuilds.rbegin(); build != kTypeLibraryBuilds.rend(); ++build) {
        unique_com<ITypeLib> library;
        FOLIO_RETURN_IF_FAILED(
            ::LoadTypeLibEx(BuildPath(module_path, *build).c_str(), REGKIND_NONE, library.put()));
        const TLIBATTR attributes = LibraryAttributes(library.get());
        // Ours, not RegisterTypeLib's: it goes first, so that the library's own keys go with the last build.
        RemoveNeutralLocaleEntry(attributes, *build);
        // A build that is not registered (a registration older than it) is already gone.
        if (!Registered(attributes, *build)) {
            continue;
        }
        FOLIO_RETURN_IF_FAILED(
            scope == RegistrationScope::kPerUser
                ? ::UnRegisterTypeLibForUser(attributes.guid, attributes.wMajorVerNum,
                                             attributes.wMinorVerNum, attributes.lcid, attributes.syskind)
                : ::UnRegisterTypeLib(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum,
                                      attributes.lcid, attributes.syskind));
    }
    return S_OK;
}

}  // namespace

HRESULT RegisterServer(const std::wstring& module_path, RegistrationScope scope) {
    FOLIO_RETURN_IF_FAILED(WriteStep(Step::kAppId, scope, module_path));
    FOLIO_RETURN_IF_FAILED(WriteStep(Step::kClasses, scope, module_path));
    return RegisterTypeLibrary(module_path, scope);
}

HRESULT UnregisterServer(const std::wstring& module_path, RegistrationScope scope) {
    FOLIO_RETURN_IF_FAILED(RemoveStep(Step::kClasses, scope));
    FOLIO_RETURN_IF_FAILED(UnregisterTypeLibrary(module_path, scope));
    return RemoveStep(Step::kAppId, scope);
}

}  // namespace Quorvane::Folioprint::Server
