#pragma once

// Numbers and bytes written in hexadecimal, the one way every message, record and test spells them.

#include <cstdint>
#include <span>
#include <string>

namespace Quorvane::Folioprint {

// "0x" and the digits in capitals, at least `digits` of them: HexNumber(0x2A) "0x2A", HexNumber(hr, 8)
// "0x80070005".
inline std::string HexNumber(uint32_t value, int digits = 1) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value & 0xF]);
        value >>= 4;
        --digits;
    } while (value != 0 || digits > 0);
    return "0x" + text;
}

// Two lower-case digits a byte, nothing between: HexBytes({0x01, 0xAB}) "01ab".
inline std::string HexBytes(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

}  // namespace Quorvane::Folioprint
