#pragma once

// A failure told in words, for operations whose reasons are many and are only ever shown to a person.

#include <string>

namespace Quorvane::Folioprint {

// What went wrong, as one line of UTF-8 for a message, a log or a reply; never parsed by a caller.
struct Problem {
    std::string message;
};

}  // namespace Quorvane::Folioprint
