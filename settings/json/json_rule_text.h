#pragma once

// A member's reading rule in words: the one description that the check's findings, the JSON Schema and the
// reference tables of docs/settings-files.md take their text from.

#include <cstddef>
#include <string>

#include "settings/json/json_members.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

struct RuleWords {
    std::string reason;  // why the check reads a number as another: "the range is 0 to 5"
    std::string table;   // the reference tables' range on reading: "0 to 5"
    std::string schema;  // the schema's description after the meaning; empty when its bounds say it all
};

// An integer field of `field_bits` bits, narrowed by `rule`.
RuleWords DescribeRule(const IntRule& rule, size_t field_bits);
// A float field pulled into `range`.
RuleWords DescribeRule(const FloatRange& range);
// An unsigned 32-bit field.
RuleWords DescribeUnsignedRule();

}  // namespace Quorvane::Folioprint::PrintSettings::Json
