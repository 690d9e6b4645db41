// Which registry keys and values the add-on may reach, as a function over a table of keys.

#include "helper/registry_key_policy.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/wide_text.h"
#include "settings/catalog/product_key.h"

namespace {

using Quorvane::Folioprint::IsAddonKey;
using Quorvane::Folioprint::IsProductDirValue;
using Quorvane::Folioprint::kProductDirValue;
using Quorvane::Folioprint::kProductKey;
using Quorvane::Folioprint::Platform::ToWide;

TEST(RegistryKeyPolicyTest, AddonKeysAreWholeComponentsInsideTheMakersKey) {
    const struct {
        std::wstring key;
        bool allowed;
    } cases[] = {
        {L"Software\\Quorvane\\Addon", true},
        {L"SOFTWARE\\quorvane\\Folioprint\\7.5", true},
        {L"Software\\Quorvane\\a\\b\\c", true},
        {L"Software\\Quorvane", false},          // the maker's key itself
        {L"Software\\Quorvane\\", false},        // empty last component
        {L"Software\\Quorvane\\\\x", false},     // empty middle component
        {L"Software\\QuorvaneX\\Addon", false},  // a prefix is not the component
        {L"Software\\Microsoft\\Windows", false},
        {L"\\Software\\Quorvane\\Addon", false},  // leading separator
        {L"Environment", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.allowed, IsAddonKey(c.key)) << std::string(c.key.begin(), c.key.end());
    }
}

TEST(RegistryKeyPolicyTest, OnlyTheProductDirectoryValueIsProtected) {
    EXPECT_TRUE(IsProductDirValue(L"Software\\Quorvane\\Folioprint\\7.5", L"PdfDllPath"));
    EXPECT_TRUE(IsProductDirValue(L"software\\QUORVANE\\folioprint\\7.5", L"pdfdllpath"));
    EXPECT_FALSE(IsProductDirValue(L"Software\\Quorvane\\Folioprint\\7.5", L"Other"));
    EXPECT_FALSE(IsProductDirValue(L"Software\\Quorvane\\Folioprint\\7.6", L"PdfDllPath"));
    EXPECT_FALSE(IsProductDirValue(L"Software\\Quorvane\\Folioprint\\7.5\\Sub", L"PdfDllPath"));
}

// The value the helper protects is the one the catalog reads and the installer writes, inside the add-on's
// own keys.
TEST(RegistryKeyPolicyTest, TheProtectedValueIsTheProductDirectorysOwn) {
    const std::wstring key = ToWide(kProductKey);
    EXPECT_TRUE(IsAddonKey(key));
    EXPECT_TRUE(IsProductDirValue(key, ToWide(kProductDirValue)));
    EXPECT_FALSE(IsProductDirValue(L"Software\\Other\\Folioprint\\7.5", ToWide(kProductDirValue)));
}

}  // namespace
