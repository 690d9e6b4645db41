#pragma once

// The product's registry key, the value under it that names the product directory, and the maker's key.

#include <cstddef>
#include <string_view>

namespace Quorvane::Folioprint {

// Below a hive (the user's or the machine's, 64-bit view). The installer writes the machine's value, the
// catalog reads it, and the helper keeps the add-on from moving it.
inline constexpr std::u16string_view kProductKey = u"SOFTWARE\\Quorvane\\Folioprint\\7.5";
inline constexpr std::u16string_view kProductDirValue = u"PdfDllPath";

// The maker's key, under which the add-on keeps its own keys: the product key's first two components.
inline constexpr size_t kMakerKeyComponents = 2;

}  // namespace Quorvane::Folioprint
