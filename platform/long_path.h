#pragma once

// The long (extended-length) forms of paths the system answers, and the plain paths they stand for.

#include <optional>
#include <string>
#include <string_view>

namespace Quorvane::Folioprint::Platform {

// The plain path a long form names: \\?\X:\... gives X:\..., \\?\UNC\server\share\... gives
// \\server\share\.... None for any other form (a volume GUID, \\?\GLOBALROOT\...), for a path that would
// not fit a path buffer (kPathCapacity), and for a component the plain form would read differently: empty,
// holding a forward slash, or ending in a dot or a space (which the plain form may drop, naming another file;
// "." and ".." among them). Pure text: the same answer on every platform.
[[nodiscard]] std::optional<std::u16string> PlainPathOfLongForm(std::u16string_view path);

}  // namespace Quorvane::Folioprint::Platform
