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

std::u16string WithSeparator(std::u16string dir) {
    if (dir.empty() || dir.back() != Platform::kPathSeparator) {
        dir.push_back(Platform::kPathSeparator);
    }
    return dir;
}

}  // namespace

std::u16string GetProductDir() {
    const std::u16string& forced = ProductDirOverride();
    return WithSeparator(forced.empty() ? ReadConfiguredProductDir(false) : forced);
}

std::u16string GetMachineProductDir() {
    const std::u16string& forced = ProductDirOverride();
    std::u16string dir = forced.empty() ? ReadConfiguredProductDir(true) : forced;
    return dir.empty() ? dir : WithSeparator(std::move(dir));
}

void SetProductDirOverride(std::u16string dir) {
    ProductDirOverride() = std::move(dir);
}

}  // namespace Quorvane::Folioprint
