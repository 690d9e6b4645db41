// addon_helper.exe's registration switches, run as their own processes; the entries are read back with the
// registry API.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

#include "platform/win32/unique_resource.h"
#include "server/registration_table.h"
#include "tests/server/server_process.h"

namespace Quorvane::Folioprint::Testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Optional;

constexpr wchar_t kClsid[] = L"{2A45178A-0C9B-48A7-A4FD-1A77245FED57}";
constexpr wchar_t kAppId[] = L"{83046A18-4A5A-42E3-82F2-686E52C044F8}";
constexpr GUID kLibraryId = {0xD23E4D5B, 0x8D66, 0x473F, {0x89, 0xA2, 0x15, 0xF0, 0xB2, 0x95, 0x9B, 0x04}};

// Where one kind of registration puts the class keys and the elevation policy.
struct Scope {
    const char* name;
    HKEY classes;
    std::wstring classes_prefix;
    HKEY policy;
    std::wstring policy_prefix;
};

const Scope kMachine = {"machine", HKEY_LOCAL_MACHINE, L"Software\\Classes\\", HKEY_LOCAL_MACHINE,
                        L"SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\"};
const Scope kPerUser = {"per user", HKEY_CURRENT_USER, L"Software\\Classes\\", HKEY_CURRENT_USER,
                        L"Software\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\"};

struct ExpectedKey {
    bool policy;  // under the elevation policy, else under the classes
    std::wstring path;
    std::vector<std::wstring> values;  // as ValuesOf gives them
};

std::vector<ExpectedKey> ExpectedKeys() {
    const std::wstring clsid = kClsid;
    const std::wstring clsid_key = L"CLSID\\" + clsid;
    return {
        {false, L"AppID\\" + std::wstring(kAppId), {L"@=zelk_AddonHelper"}},
        {false, L"AppID\\addon_helper.EXE", {L"AppID=" + std::wstring(kAppId)}},
        {false, L"zelk_AddonHelper2.AddonHelper.1", {L"@=zelkAddonHelper2"}},
        {false, L"zelk_AddonHelper2.AddonHelper.1\\CLSID", {L"@=" + clsid}},
        {false, L"zelk_AddonHelper2.AddonHelper", {L"@=zelkAddonHelper2"}},
        {false, L"zelk_AddonHelper2.AddonHelper\\CLSID", {L"@=" + clsid}},
        {false, L"zelk_AddonHelper2.AddonHelper\\CurVer", {L"@=zelk_AddonHelper2.AddonHelper.1"}},
        {false, clsid_key, {L"@=zelkAddonHelper2"}},
        {false, clsid_key + L"\\ProgID", {L"@=zelk_AddonHelper2.AddonHelper.1"}},
        {false, clsid_key + L"\\VersionIndependentProgID", {L"@=zelk_AddonHelper2.AddonHelper"}},
        {false, clsid_key + L"\\Programmable", {}},
        {false, clsid_key + L"\\LocalServer32", {L"@=\"" + ServerPath() + L"\""}},
        {false, clsid_key + L"\\TypeLib", {L"@={D23E4D5B-8D66-473F-89A2-15F0B2959B04}"}},
        {true, clsid, {L"CLSID=" + clsid, L"Policy=3 (REG_DWORD)"}},
    };
}

// The subkeys the table gives a key: the entries one level below it.
std::vector<std::wstring> ExpectedSubkeys(const std::vector<ExpectedKey>& keys, const ExpectedKey& parent) {
    std::vector<std::wstring> names;
    for (const ExpectedKey& key : keys) {
        if (key.policy == parent.policy && key.path.size() > parent.path.size() + 1 &&
            key.path.compare(0, parent.path.size() + 1, parent.path + L"\\") == 0 &&
            key.path.find(L'\\', parent.path.size() + 1) == std::wstring::npos) {
            names.push_back(key.path.substr(parent.path.size() + 1));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The views a key is looked at in: the class keys in the 64-bit view, the elevation policy in both, where a
// browser of either width reads it.
std::vector<REGSAM> ViewsOf(const ExpectedKey& key) {
    if (key.policy) {
        return {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
    }
    return {KEY_WOW64_64KEY};
}

std::string ViewName(REGSAM view) {
    return view == KEY_WOW64_32KEY ? " (32-bit view)" : "";
}

// Every key of the table with exactly its values and subkeys.
void ExpectRegistered(const Scope& scope) {
    const std::vector<ExpectedKey> keys = ExpectedKeys();
    for (const ExpectedKey& key : keys) {
        for (const REGSAM view : ViewsOf(key)) {
            SCOPED_TRACE(std::string(scope.name) + ": " + Narrow(key.path) + ViewName(view));
            const HKEY root = key.policy ? scope.policy : scope.classes;
            const std::wstring path = (key.policy ? scope.policy_prefix : scope.classes_prefix) + key.path;
            ASSERT_TRUE(KeyExists(root, path, view));
            EXPECT_THAT(ValuesOf(root, path, view), ElementsAreArray(key.values));
            EXPECT_THAT(SubkeyNames(root, path, view), ElementsAreArray(ExpectedSubkeys(keys, key)));
        }
    }
}

// None of the table's keys in any view, but the roots that are never removed.
void ExpectUnregistered(const Scope& scope) {
    for (const ExpectedKey& key : ExpectedKeys()) {
        for (const REGSAM view : ViewsOf(key)) {
            SCOPED_TRACE(std::string(scope.name) + ": " + Narrow(key.path) + ViewName(view));
            EXPECT_FALSE(key.policy ? KeyExists(scope.policy, scope.policy_prefix + key.path, view)
                                    : KeyExists(scope.classes, scope.classes_prefix + key.path, view));
        }
    }
    EXPECT_TRUE(KeyExists(scope.classes, scope.classes_prefix + L"AppID"));
    EXPECT_TRUE(KeyExists(scope.classes, scope.classes_prefix + L"CLSID"));
    EXPECT_TRUE(KeyExists(scope.policy, scope.policy_prefix.substr(0, scope.policy_prefix.size() - 1)));
}

void WriteText(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& text) {
    Platform::unique_hkey key;
    ASSERT_EQ(
        ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

const std::wstring kLibraryKey = L"TypeLib\\{D23E4D5B-8D66-473F-89A2-15F0B2959B04}";

// The path a build of the library is registered with, for a locale ("409", or "0" for the neutral one).
std::wstring RegisteredPath(std::wstring_view platform, std::wstring_view locale) {
    const std::vector<std::wstring> values = ValuesOf(
        HKEY_CLASSES_ROOT, kLibraryKey + L"\\1.0\\" + std::wstring(locale) + L"\\" + std::wstring(platform));
    return values.size() == 1 && values.front().starts_with(L"@=") ? values.front().substr(2)
                                                                   : std::wstring();
}

// Both builds, each under the library's locale and the neutral one, naming its resource of the program.
bool TypeLibraryRegistered() {
    Platform::unique_bstr path;
    if (::QueryPathOfRegTypeLib(kLibraryId, 1, 0, 0x409, path.put()) != S_OK ||
        std::wstring(path.get()) != ServerPath()) {
        return false;
    }
    for (const Server::TypeLibraryBuild& build : Server::kTypeLibraryBuilds) {
        for (const std::wstring_view locale : {Server::kTypeLibrary.locale, Server::kNeutralLocale}) {
            if (RegisteredPath(build.platform, locale) != ServerPath() + std::wstring(build.resource)) {
                return false;
            }
        }
    }
    return true;
}

class RegistrationTest : public ::testing::Test {
  protected:
    // Each removal needs its type library registered, and Wine keeps the per-user one in the machine's
    // hive: register before each removal so that both end clean.
    void TearDown() override {
        for (const wchar_t* step :
             {L"/RegServerPerUser", L"/UnregServerPerUser", L"/RegServer", L"/UnregServer"}) {
            RunServer(step);
        }
    }
};

TEST_F(RegistrationTest, MachineRegistrationWritesTheTableAndUnregistrationRemovesIt) {
    // Left-overs of an older registration inside the two keys that are rewritten whole.
    WriteText(kMachine.classes, kMachine.classes_prefix + L"CLSID\\" + kClsid + L"\\InprocServer32", nullptr,
              L"stale.dll");
    WriteText(kMachine.policy, kMachine.policy_prefix + kClsid, L"AppName", L"stale.exe");

    EXPECT_THAT(RunServer(L"/regserver"), Optional(DWORD{0}));
    ExpectRegistered(kMachine);
    EXPECT_TRUE(TypeLibraryRegistered());
    EXPECT_FALSE(KeyExists(kPerUser.classes, kPerUser.classes_prefix + L"CLSID\\" + kClsid));

    EXPECT_THAT(RunServer(L"-UNREGSERVER"), Optional(DWORD{0}));
    ExpectUnregistered(kMachine);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kLibraryKey));
}

// What a 32-bit add-on's marshaller does: it reads the win32 entry and loads the library from that path.
TEST_F(RegistrationTest, The32BitBuildIsRegisteredLoadableAndDescribesTheInterface) {
    ASSERT_THAT(RunServer(L"/RegServer"), Optional(DWORD{0}));
    for (const std::wstring_view locale : {Server::kTypeLibrary.locale, Server::kNeutralLocale}) {
        SCOPED_TRACE(Narrow(std::wstring(locale)));
        const std::wstring path = RegisteredPath(L"win32", locale);
        ASSERT_FALSE(path.empty());
        Platform::unique_com<ITypeLib> library;
        ASSERT_EQ(::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put()), S_OK);
        TLIBATTR* attributes = nullptr;
        ASSERT_EQ(library.get()->GetLibAttr(&attributes), S_OK);
        EXPECT_EQ(attributes->syskind, SYS_WIN32);
        EXPECT_TRUE(::IsEqualGUID(attributes->guid, kLibraryId));
        library.get()->ReleaseTLibAttr(attributes);
        Platform::unique_com<ITypeInfo> info;
        EXPECT_EQ(library.get()->GetTypeInfoOfGuid(IID_Izelk_AddonHelper2, info.put()), S_OK);
    }
}

TEST_F(RegistrationTest, PerUserRegistrationStaysInTheUsersHive) {
    EXPECT_THAT(RunServer(L"-RegServerPerUser"), Optional(DWORD{0}));
    ExpectRegistered(kPerUser);
    EXPECT_TRUE(TypeLibraryRegistered());
    EXPECT_FALSE(KeyExists(kMachine.classes, kMachine.classes_prefix + L"CLSID\\" + kClsid));
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        EXPECT_FALSE(KeyExists(kMachine.policy, kMachine.policy_prefix + kClsid, view));
    }

    // With both registered, the per-user removal must leave the machine's entries alone: the whole word is
    // compared, so it is not taken for UnregServer.
    EXPECT_THAT(RunServer(L"/RegServer"), Optional(DWORD{0}));
    EXPECT_THAT(RunServer(L"/unregserverperuser"), Optional(DWORD{0}));
    ExpectUnregistered(kPerUser);
    ExpectRegistered(kMachine);
}

TEST_F(RegistrationTest, FirstSwitchDecides) {
    EXPECT_THAT(RunServer(L"-Embedding /RegServer /UnregServer"), Optional(DWORD{0}));
    ExpectRegistered(kMachine);
}

// A volatile key where registration must create a key beneath it: the system refuses a lasting key under a
// volatile one. Registration stops at that step, exits with its HRESULT and writes nothing after it.
TEST_F(RegistrationTest, AFailingStepEndsRegistrationWithItsResultAndNothingAfterIt) {
    const std::wstring blocked = kPerUser.classes_prefix + L"zelk_AddonHelper2.AddonHelper.1";
    {
        // The keys above it are lasting ones (a fresh prefix may not have them yet).
        Platform::unique_hkey classes;
        ASSERT_EQ(::RegCreateKeyExW(kPerUser.classes, kPerUser.classes_prefix.c_str(), 0, nullptr,
                                    REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, classes.put(), nullptr),
                  ERROR_SUCCESS);
        Platform::unique_hkey key;
        ASSERT_EQ(::RegCreateKeyExW(kPerUser.classes, blocked.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                    KEY_SET_VALUE, nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
    }
    struct RemoveBlocked {
        const std::wstring& path;
        ~RemoveBlocked() { ::RegDeleteTreeW(kPerUser.classes, path.c_str()); }
    } remove_blocked{blocked};

    EXPECT_THAT(RunServer(L"/RegServerPerUser"),
                Optional(static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_CHILD_MUST_BE_VOLATILE))));
    // The AppID step came before and stands; the failing entry's key and everything after it do not.
    EXPECT_TRUE(KeyExists(kPerUser.classes, kPerUser.classes_prefix + L"AppID\\addon_helper.EXE"));
    EXPECT_FALSE(KeyExists(kPerUser.classes, blocked + L"\\CLSID"));
    EXPECT_FALSE(KeyExists(kPerUser.classes, kPerUser.classes_prefix + L"zelk_AddonHelper2.AddonHelper"));
    EXPECT_FALSE(KeyExists(kPerUser.classes, kPerUser.classes_prefix + L"CLSID\\" + kClsid));
    EXPECT_FALSE(KeyExists(kPerUser.policy, kPerUser.policy_prefix + kClsid));
    EXPECT_FALSE(TypeLibraryRegistered());
}

struct LibraryTraits {
    using pointer = HMODULE;
    static pointer Invalid() { return nullptr; }
    static bool IsValid(pointer module) { return module != nullptr; }
    static void Close(pointer module) { ::FreeLibrary(module); }
};

std::string ResourceText(HMODULE module, const wchar_t* name, const wchar_t* type) {
    HRSRC found = ::FindResourceW(module, name, type);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    return bytes ? std::string(bytes, ::SizeofResource(module, found)) : std::string();
}

TEST(ServerResourcesTest, ProgramCarriesItsNameManifestAndTypeLibrary) {
    const Platform::UniqueResource<LibraryTraits> module(::LoadLibraryExW(
        ServerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(module);
    wchar_t name[64] = {};
    EXPECT_EQ(::LoadStringW(module.get(), 100, name, 64), 12);
    EXPECT_STREQ(name, L"addon_helper");
    EXPECT_THAT(ResourceText(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)),
                ::testing::HasSubstr("level=\"asInvoker\""));
    for (const int resource : {1, 2}) {
        EXPECT_THAT(ResourceText(module.get(), MAKEINTRESOURCEW(resource), L"TYPELIB"),
                    ::testing::StartsWith("MSFT"));
    }
}

std::wstring GuidText(const GUID& guid) {
    wchar_t text[40] = {};
    ::StringFromGUID2(guid, text, 40);
    return text;
}

// The package writes the type library's keys from the registration table, where /RegServer reads the library
// itself: the table must describe the library the program carries.
void ExpectDescribedByTheTable(const std::wstring& path, SYSKIND platform) {
    const Server::TypeLibraryRegistration& expected = Server::kTypeLibrary;
    Platform::unique_com<ITypeLib> library;
    ASSERT_EQ(::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put()), S_OK);
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(library.get()->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->syskind, platform);
    wchar_t text[32] = {};
    ::wsprintfW(text, L"%u.%u", attributes->wMajorVerNum, attributes->wMinorVerNum);
    EXPECT_EQ(std::wstring(text), std::wstring(expected.version));
    ::wsprintfW(text, L"%x", attributes->lcid);
    EXPECT_EQ(std::wstring(text), std::wstring(expected.locale));
    ::wsprintfW(text, L"%u", attributes->wLibFlags);
    EXPECT_EQ(std::wstring(text), std::wstring(expected.flags));
    EXPECT_EQ(GuidText(attributes->guid), std::wstring(expected.library_id));
    library.get()->ReleaseTLibAttr(attributes);

    Platform::unique_bstr description;
    ASSERT_EQ(library.get()->GetDocumentation(-1, nullptr, description.put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(std::wstring(description.get()), std::wstring(expected.description));

    GUID interface_id = {};
    ASSERT_EQ(::CLSIDFromString(std::wstring(expected.interface_id).c_str(), &interface_id), S_OK);
    Platform::unique_com<ITypeInfo> info;
    ASSERT_EQ(library.get()->GetTypeInfoOfGuid(interface_id, info.put()), S_OK);
    Platform::unique_bstr name;
    ASSERT_EQ(info.get()->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::wstring(name.get()), std::wstring(expected.interface_name));
    // A dual or oleautomation interface is marshalled from the type library: PSOAInterface.
    TYPEATTR* type = nullptr;
    ASSERT_EQ(info.get()->GetTypeAttr(&type), S_OK);
    EXPECT_NE(type->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION), 0);
    info.get()->ReleaseTypeAttr(type);
    EXPECT_EQ(std::wstring(expected.proxy_stub_clsid), L"{00020424-0000-0000-C000-000000000046}");
}

// Each build of it, for the platform the table names.
TEST(ServerResourcesTest, RegistrationTableDescribesTheEmbeddedTypeLibrary) {
    for (const Server::TypeLibraryBuild& build : Server::kTypeLibraryBuilds) {
        SCOPED_TRACE(Narrow(std::wstring(build.platform)));
        ExpectDescribedByTheTable(ServerPath() + std::wstring(build.resource),
                                  build.platform == L"win32" ? SYS_WIN32 : SYS_WIN64);
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::Testing
