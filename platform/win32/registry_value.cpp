// One registry text value read through RegistryStore, for portable callers.

#include "platform/registry_value.h"

#include "platform/text.h"
#include "platform/win32/registry_store.h"

namespace Quorvane::Folioprint::Platform {

std::u16string ReadConfigurationText(ConfigurationHive hive, std::u16string_view key,
                                     std::u16string_view value) {
    RegistryStore store;
    const HKEY root = hive == ConfigurationHive::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    if (!store.Open(root, std::wstring(key.begin(), key.end()), kRegistryReadAccess)) {
        return {};
    }
    return FromWide(store.ReadString(std::wstring(value.begin(), value.end())).c_str());
}

}  // namespace Quorvane::Folioprint::Platform
