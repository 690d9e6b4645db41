#pragma once

// The two registry views of a 64-bit Windows, named where keys are written (plain C++: the package's registry
// data is written from the same table on the build machine).

#include <cstdint>

namespace Quorvane::Folioprint::Platform {

enum class RegistryView : uint8_t {
    k64Bit,  // the system's own view (KEY_WOW64_64KEY)
    k32Bit,  // the view 32-bit programs see (KEY_WOW64_32KEY)
};

}  // namespace Quorvane::Folioprint::Platform
