#pragma once

#include <cstddef>
#include <istream>

#include "picojson.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

// Deeper nesting than any settings document needs; far below what the stack can take.
inline constexpr size_t kMaxNesting = 100;

enum class ParseOutcome {
    kComplete,  // one whole value was read
    kPartial,   // a syntax error: `tree` holds what was built before it
    kTooDeep,   // nested deeper than kMaxNesting: the document is refused
};

// Parses one JSON value from the stream's current position, reading nothing after it. A number beyond the
// double range throws std::overflow_error.
ParseOutcome ParseTree(std::istream& in, picojson::value* tree);

}  // namespace Quorvane::Folioprint::PrintSettings::Json
