#include <windows.h>

#include <string>

#include "helper/product_dir.h"
#include "helper/registry_store.h"
#include "platform/files.h"
#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint {

namespace {

constexpr wchar_t kProductKey[] = L"SOFTWARE\\Quorvane\\Folioprint\\7.5\\";
constexpr wchar_t kProductDirValue[] = L"PdfDllPath";

std::u16string& Override() {
    static std::u16string dir;
    return dir;
}

std::u16string WithSeparator(std::u16string dir) {
    if (dir.empty() || dir.back() != Platform::kPathSeparator) {
        dir.push_back(Platform::kPathSeparator);
    }
    return dir;
}

std::u16string ReadProductDir(HKEY hive) {
    RegistryStore store;
    if (!store.Open(hive, kProductKey, kRegistryReadAccess)) {
        return {};
    }
    return Platform::FromWide(store.ReadString(kProductDirValue).c_str());
}

}  // namespace

std::u16string GetProductDir() {
    if (!Override().empty()) {
        return WithSeparator(Override());
    }
    std::u16string dir = ReadProductDir(HKEY_CURRENT_USER);
    if (dir.empty()) {
        dir = ReadProductDir(HKEY_LOCAL_MACHINE);
    }
    return WithSeparator(std::move(dir));
}

std::u16string GetMachineProductDir() {
    if (!Override().empty()) {
        return WithSeparator(Override());
    }
    std::u16string dir = ReadProductDir(HKEY_LOCAL_MACHINE);
    return dir.empty() ? dir : WithSeparator(std::move(dir));
}

void SetProductDirOverride(std::u16string dir) {
    Override() = std::move(dir);
}

}  // namespace Quorvane::Folioprint
