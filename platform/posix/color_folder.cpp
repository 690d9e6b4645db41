// The colour-profile folder on POSIX systems: the usual shared ICC folder.

#include "platform/color_folder.h"

namespace Quorvane::Folioprint::Platform {

std::optional<std::u16string> ColorProfileFolder() {
    return u"/usr/share/color/icc/";
}

}  // namespace Quorvane::Folioprint::Platform
