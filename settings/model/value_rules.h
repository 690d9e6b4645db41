#pragma once

// The rules that force a number into a member of a settings set: what the JSON reader applies to a value it
// reads and the conversion from the flat record to what it converts. The member tables name one per member.

#include <algorithm>
#include <cstdint>

namespace Quorvane::Folioprint::PrintSettings {

// How a number read into an integer field is narrowed.
struct IntRule {
    enum Kind {
        kRange,        // below `low` gives `low`, above `high` gives `high`
        kLowBits,      // the field keeps the low bits it has room for
        kLow24,        // the low 24 bits (a colour); written as an unsigned number
        kJpegQuality,  // the low byte, at most 100
        kFontSize,     // 0 or less gives 0, 1 to 7 give 8, above 120 gives 120
    };
    Kind kind;
    int32_t low = 0;
    int32_t high = 0;
};

constexpr IntRule Range(int32_t low, int32_t high) {
    return {IntRule::kRange, low, high};
}
inline constexpr IntRule kLowBits{IntRule::kLowBits};
inline constexpr IntRule kLow24{IntRule::kLow24};
inline constexpr IntRule kJpegQuality{IntRule::kJpegQuality};
inline constexpr IntRule kFontSize{IntRule::kFontSize};

// A number already truncated to 32 bits, forced into a field by its rule.
template <typename Field>
Field Narrow(int32_t value, const IntRule& rule) {
    const auto clamp = [](int32_t v, int32_t low, int32_t high) { return std::min(std::max(v, low), high); };
    switch (rule.kind) {
        case IntRule::kRange:
            return static_cast<Field>(clamp(value, rule.low, rule.high));
        case IntRule::kLowBits:
            return static_cast<Field>(value);
        case IntRule::kLow24:
            return static_cast<Field>(static_cast<uint32_t>(value) & 0x00FFFFFFu);
        case IntRule::kJpegQuality:
            return static_cast<Field>(std::min<uint8_t>(static_cast<uint8_t>(value), 100));
        case IntRule::kFontSize:
            return static_cast<Field>(value <= 0 ? 0 : clamp(value, 8, 120));
    }
    return static_cast<Field>(value);
}

struct FloatRange {
    float low;
    float high;
};
inline constexpr FloatRange kPaperRange{25.4f, 3276.7f};

}  // namespace Quorvane::Folioprint::PrintSettings
