// The Font section's list of font names.

#include "settings/model/font.h"

#include <iterator>

namespace Quorvane::Folioprint::PrintSettings {

std::u16string Font::FontAt(size_t position) const {
    const FontNameSet& fonts = data().Fonts;
    if (position >= fonts.size()) {
        return {};
    }
    return *std::next(fonts.begin(), static_cast<std::ptrdiff_t>(position));
}

}  // namespace Quorvane::Folioprint::PrintSettings
