#pragma once

// The integers a double holds exactly, which is what a JSON number can carry between peers without loss.

#include <cstdint>

namespace Quorvane::Folioprint {

// 2^53: every integer of at most this magnitude is a double exactly; the next one up is not.
inline constexpr int64_t kExactIntegerLimit = int64_t{1} << 53;

}  // namespace Quorvane::Folioprint
