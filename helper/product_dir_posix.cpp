#include <cstdlib>
#include <utility>

#include "helper/product_dir.h"
#include "platform/files.h"
#include "platform/text.h"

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

std::u16string ConfiguredDir() {
    if (!ProductDirOverride().empty()) {
        return ProductDirOverride();
    }
    const char* dir = std::getenv("FOLIOPRINT_PRODUCT_DIR");
    return dir ? Platform::Utf8ToUtf16(dir) : std::u16string();
}

}  // namespace

std::u16string GetProductDir() {
    return WithSeparator(ConfiguredDir());
}

// There is no machine-wide store here: the one configured directory is the machine's as well.
std::u16string GetMachineProductDir() {
    std::u16string dir = ConfiguredDir();
    return dir.empty() ? dir : WithSeparator(std::move(dir));
}

void SetProductDirOverride(std::u16string dir) {
    ProductDirOverride() = std::move(dir);
}

}  // namespace Quorvane::Folioprint
