// One registry text value read through RegistryStore, for portable callers.

#include "platform/registry_value.h"

#include "platform/text.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/wide_text.h"

namespace Quorvane::Folioprint::Platform {

std::u16string ReadConfigurationText(ConfigurationHive hive, std::u16string_view key,
                                     std::u16string_view value) {
    RegistryStore store;
    const HKEY root = hive == ConfigurationHive::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    // A key that cannot be opened reads as empty text, the same as a missing value.
    if (!store.Open(root, ToWide(key), kRegistryReadAccess)) {
        return {};
    }
    // Names and text are converted between the portable UTF-16 type and wide strings; a value that
    // is absent or not REG_SZ gives empty text.
    return FromWide(store.ReadString(ToWide(value)).c_str());
}

}  // namespace Quorvane::Folioprint::Platform
