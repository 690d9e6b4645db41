#pragma once

// Which registry keys and values the add-on may touch through the helper.

#include <string>

namespace Quorvane::Folioprint {

// The add-on's keys: inside the maker's key (Software\Quorvane\) under the user's hive, whole non-empty
// components, letter case ignored.
[[nodiscard]] bool IsAddonKey(const std::wstring& key);

// `PdfDllPath` under the product key (settings/catalog/product_key.h), letter case ignored: the product
// directory is not the add-on's to move.
[[nodiscard]] bool IsProductDirValue(const std::wstring& key, const std::wstring& name);

}  // namespace Quorvane::Folioprint
