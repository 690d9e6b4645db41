#pragma once

// What a check of a settings file tells the person who wrote it: findings, each at its place, with its
// weight. The JSON document's check and the binary formats' check both answer in these.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Quorvane::Folioprint::PrintSettings {

// A place in the text, 1-based; columns count characters (UTF-8 sequences), a tab counts one. A finding
// about a whole binary file stands at 1:1.
struct TextPosition {
    uint32_t line = 1;
    uint32_t column = 1;
};

enum class Severity {
    kError,    // the file, or part of it, does not load
    kWarning,  // it loads, but not as written
    kNote,     // how it acts; not a fault
};

// The word a finding's line shows for its severity.
constexpr const char* SeverityName(Severity severity) {
    switch (severity) {
        case Severity::kError:
            return "error";
        case Severity::kWarning:
            return "warning";
        case Severity::kNote:
            return "note";
    }
    return "";
}

struct Finding {
    TextPosition at;
    Severity severity;
    std::string message;
};

// Text order; findings at one place keep the order they were made in.
inline void SortByPosition(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return std::pair(a.at.line, a.at.column) < std::pair(b.at.line, b.at.column);
    });
}

}  // namespace Quorvane::Folioprint::PrintSettings
