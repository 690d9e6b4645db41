#pragma once

// One text value of the system's configuration store, read without the caller seeing the store's types.

#include <string>
#include <string_view>

namespace Quorvane::Folioprint::Platform {

enum class ConfigurationHive { kCurrentUser, kLocalMachine };

// Windows only: a REG_SZ value in the 64-bit view, up to its first zero. Empty when the key or value is
// missing, of another type or unreadable.
std::u16string ReadConfigurationText(ConfigurationHive hive, std::u16string_view key,
                                     std::u16string_view value);

}  // namespace Quorvane::Folioprint::Platform
