// The product directory as configured in the registry: the user's hive first, then the machine's.

#include <string>

#include "platform/registry_value.h"
#include "settings/catalog/product_dir.h"
#include "settings/catalog/product_key.h"

namespace Quorvane::Folioprint {

std::u16string ReadConfiguredProductDir(bool machine_only) {
    using Platform::ConfigurationHive;
    std::u16string dir = machine_only ? std::u16string()
                                      : Platform::ReadConfigurationText(ConfigurationHive::kCurrentUser,
                                                                        kProductKey, kProductDirValue);
    return dir.empty() ? Platform::ReadConfigurationText(ConfigurationHive::kLocalMachine, kProductKey,
                                                         kProductDirValue)
                       : dir;
}

}  // namespace Quorvane::Folioprint
