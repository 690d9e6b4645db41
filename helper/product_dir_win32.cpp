/*
 * Reads the product directory from the PdfDllPath value under the product key in the registry. A
 * key that cannot be opened reads as an empty string.
 */
#include <windows.h>

#include <string>

#include "helper/product_dir.h"
#include "helper/registry_store.h"
#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint {

namespace {

constexpr wchar_t kProductKey[] = L"SOFTWARE\\Quorvane\\Folioprint\\7.5\\";
constexpr wchar_t kProductDirValue[] = L"PdfDllPath";

std::u16string ReadProductDir(HKEY hive) {
    RegistryStore store;
    if (!store.Open(hive, kProductKey, kRegistryReadAccess)) {
        return {};
    }
    return Platform::FromWide(store.ReadString(kProductDirValue).c_str());
}

}  // namespace

std::u16string ReadConfiguredProductDir(bool machine_only) {
    // An empty user value falls back to the machine hive, and machine_only skips the user hive
    // altogether.
    std::u16string dir = machine_only ? std::u16string() : ReadProductDir(HKEY_CURRENT_USER);
    return dir.empty() ? ReadProductDir(HKEY_LOCAL_MACHINE) : dir;
}

}  // namespace Quorvane::Folioprint
