#include "settings/catalog/product_dir.h"

#include <utility>

#include "platform/files.h"

namespace Quorvane::Folioprint {

namespace {

// Set only by the settings tool's --product-dir, before any lookup.
std::u16string& ProductDirOverride() {
    static std::u16string dir;
    return dir;
}

// Only an absolute directory is used; anything else is no product directory at all.
std::u16string Usable(std::u16string dir) {
    if (!Platform::IsAbsolutePath(dir)) {
        return std::u16string();
    }
    if (dir.back() != Platform::kPathSeparator) {
        dir.push_back(Platform::kPathSeparator);
    }
    return dir;
}

}  // namespace

std::u16string GetProductDir() {
    const std::u16string& forced = ProductDirOverride();
    return Usable(forced.empty() ? ReadConfiguredProductDir(false) : forced);
}

std::u16string GetMachineProductDir() {
    const std::u16string& forced = ProductDirOverride();
    return Usable(forced.empty() ? ReadConfiguredProductDir(true) : forced);
}

void SetProductDirOverride(std::u16string dir) {
    ProductDirOverride() = std::move(dir);
}

}  // namespace Quorvane::Folioprint
