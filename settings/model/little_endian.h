#pragma once

// Little-endian loads from bytes: every multi-byte value of the settings formats is stored this way.

#include <cstdint>

namespace Quorvane::Folioprint {

// `bytes` must hold at least as many bytes as the value has. Always inlined: a reader's item loop takes
// hundreds of them, and a call would each time spill the loop's cursor.
[[gnu::always_inline]] inline constexpr uint16_t LoadLittleEndian16(const uint8_t* bytes) noexcept {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

[[gnu::always_inline]] inline constexpr uint32_t LoadLittleEndian32(const uint8_t* bytes) noexcept {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

}  // namespace Quorvane::Folioprint
