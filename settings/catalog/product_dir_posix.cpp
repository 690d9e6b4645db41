#include "platform/environment.h"
#include "settings/catalog/product_dir.h"

namespace Quorvane::Folioprint {

// There is no machine-wide store here: the one configured directory is the machine's as well.
std::u16string ReadConfiguredProductDir(bool /*machine_only*/) {
    return Platform::ReadEnvironmentText("FOLIOPRINT_PRODUCT_DIR");
}

}  // namespace Quorvane::Folioprint
