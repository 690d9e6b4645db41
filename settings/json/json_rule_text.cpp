// A member's reading rule in words, for the check, the JSON Schema and the reference tables.

#include "settings/json/json_rule_text.h"

#include <charconv>
#include <cstdint>
#include <iterator>

namespace Quorvane::Folioprint::PrintSettings::Json {

namespace {

// The shortest text that reads back as the same float, as the writer writes it.
std::string Number(float value) {
    // Thirty-two bytes are ample for any float's shortest text, so written.ptr marks where the
    // text ends.
    char text[32];
    // With no format given, to_chars writes the shortest text that reads back as the same float;
    // 0.1f gives "0.1".
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, written.ptr);
}

}  // namespace

// Gives the rule in three wordings, one for each use; field_bits matters only for kLowBits.
RuleWords DescribeRule(const IntRule& rule, size_t field_bits) {
    switch (rule.kind) {
        case IntRule::kRange: {
            const std::string values = std::to_string(rule.low) + " to " + std::to_string(rule.high);
            return {"the range is " + values, values,
                    values + "; a number outside is read as the nearest bound"};
        }
        case IntRule::kLowBits: {
            const std::string bits = std::to_string(field_bits);
            // A 64-bit one keeps the shift valid at 32 bits; field_bits 8 gives (1 << 8) - 1 =
            // 255, so "0 to 255".
            const uint64_t high = (uint64_t{1} << field_bits) - 1;
            return {"the field keeps the low " + bits + " bits", "low " + bits + " bits kept",
                    "0 to " + std::to_string(high) + "; the field keeps the low bits"};
        }
        case IntRule::kLow24:
            return {"the low 24 bits are kept", "low 24 bits kept",
                    "0 to 16777215 (a colour); the low 24 bits are kept"};
        case IntRule::kJpegQuality:
            return {"the low 8 bits are kept, at most 100", "low 8 bits kept, then at most 100",
                    "0 to 100; the low 8 bits are kept, at most 100"};
        case IntRule::kFontSize:
            return {"0 or 8 to 120", "0 or less gives 0, 1 to 7 give 8, above 120 gives 120",
                    "0, or 8 to 120"};
    }
    // Reached only for a kind outside the cases above, leaving every wording empty.
    return {};
}

RuleWords DescribeRule(const FloatRange& range) {
    const std::string values = Number(range.low) + " to " + Number(range.high);
    // A float range has no third wording, so that one stays empty.
    return {"the range is " + values, values, {}};
}

RuleWords DescribeUnsignedRule() {
    return {
        "a whole number from 0 to 4294967295 is expected", "0 to 4294967295; any other number gives 0", {}};
}

}  // namespace Quorvane::Folioprint::PrintSettings::Json
