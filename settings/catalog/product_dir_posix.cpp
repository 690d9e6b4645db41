#include <cstdlib>

#include "platform/text.h"
#include "settings/catalog/product_dir.h"

namespace Quorvane::Folioprint {

// There is no machine-wide store here: the one configured directory is the machine's as well.
std::u16string ReadConfiguredProductDir(bool /*machine_only*/) {
    const char* dir = std::getenv("FOLIOPRINT_PRODUCT_DIR");
    return dir ? Platform::Utf8ToUtf16(dir) : std::u16string();
}

}  // namespace Quorvane::Folioprint
