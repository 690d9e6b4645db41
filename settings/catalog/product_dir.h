#pragma once

#include <string>

namespace Quorvane::Folioprint {

// The product's installation directory, ending in the path separator; empty when none is configured or the
// configured one is not an absolute path (a relative one would name a folder of the current drive that
// anyone may create). Windows: `PdfDllPath` under the product key, the user's hive first, then the
// machine's. Elsewhere: the environment variable FOLIOPRINT_PRODUCT_DIR.
std::u16string GetProductDir();

// Only the machine-wide product directory, for files that the user must not be able to redirect (the
// administrator file). Empty as above; otherwise ends in the path separator.
std::u16string GetMachineProductDir();

// The settings tool's --product-dir: when set, both functions above answer it (with a separator
// appended), under the same rule. An empty text removes the override.
void SetProductDirOverride(std::u16string dir);

// Each platform's own setting, as stored (no override, no separator added): Windows reads the user's hive
// first and then the machine's, or the machine's alone when asked; elsewhere the environment.
std::u16string ReadConfiguredProductDir(bool machine_only);

}  // namespace Quorvane::Folioprint
