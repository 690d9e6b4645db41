#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "settings/json/json_library.h"
#include "settings/model/findings.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

// Deeper nesting than any settings document needs; far below what the stack can take.
inline constexpr size_t kMaxNesting = 100;

enum class [[nodiscard]] ParseOutcome : uint8_t{
    kComplete,    // one whole value was read
    kPartial,     // a syntax error: `tree` holds what was built before it
    kTooDeep,     // nested deeper than kMaxNesting: the document is refused
    kOutOfRange,  // a number beyond the double range: the document is refused
};

// Parses one JSON value from the stream's current position, reading nothing after it.
ParseOutcome ParseTree(std::istream& in, picojson::value* tree);

// Where one value of the tree starts, with its members or items in the same shape as the value.
struct ValuePositions {
    TextPosition at;                       // the value's first character
    size_t offset = 0;                     // the same, in bytes from where the parse began
    TextPosition name_at;                  // a member's name: its opening quote
    std::string name;                      // a member's name
    std::vector<ValuePositions> children;  // an object's members (named) or an array's items, in text order

    // The member of that name (the last one, when a name is given twice).
    const ValuePositions* Member(std::string_view member) const;
};

// A member name given twice in one object: the later value replaces the earlier one.
struct RepeatedName {
    std::string name;
    TextPosition at;
    TextPosition first_at;
};

// What a parse that notes positions adds to the tree.
struct ParsePositions {
    ValuePositions root;
    TextPosition stop;                   // where a syntax error or the nesting limit stopped the parse
    int stop_char = -1;                  // the byte found there; -1 at the end of the text
    std::vector<std::string> stop_path;  // member names and [index]es down to the value being parsed then
    TextPosition last_value;             // the value started last (where a number too large stops the parse)
    std::vector<RepeatedName> repeated;
    bool trailing = false;  // text follows the complete value
    TextPosition trailing_at;
};

// The same parse and the same tree, noting where each value and member name starts. After a complete value
// it looks on for trailing text, which the plain parse never reads.
ParseOutcome ParseTree(std::istream& in, picojson::value* tree, ParsePositions* positions);

}  // namespace Quorvane::Folioprint::PrintSettings::Json
