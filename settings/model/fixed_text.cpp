// Clearing fixed record texts.

#include "settings/model/fixed_text.h"

#include <cstring>

namespace Quorvane::Folioprint::PrintSettings {

void ClearUnits(char16_t* units, size_t count) noexcept {
    std::memset(units, 0, count * sizeof(char16_t));
}

}  // namespace Quorvane::Folioprint::PrintSettings
