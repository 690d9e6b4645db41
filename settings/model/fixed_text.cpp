// Clearing and copying the units of fixed record texts.

#include "settings/model/fixed_text.h"

#include <cstring>

namespace Quorvane::Folioprint::PrintSettings {

void ClearUnits(char16_t* units, size_t count) noexcept {
    std::memset(units, 0, count * sizeof(char16_t));
}

void CopyUnits(char16_t* to, const void* from, size_t count) noexcept {
    if (count != 0) {
        std::memcpy(to, from, count * sizeof(char16_t));
    }
}

}  // namespace Quorvane::Folioprint::PrintSettings
