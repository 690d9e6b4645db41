#pragma once

// Reading the documents under docs/ from the tests: whole files, and the blocks between marker lines.

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace Quorvane::Folioprint::Testing {

// FOLIO_DOCS_DIR is the source tree's docs/ folder, as this build's programs see it.
inline std::optional<std::string> ReadDocFile(std::string_view relative) {
    std::ifstream in(std::string(FOLIO_DOCS_DIR) + "/" + std::string(relative), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines after the first line that begins with `begin`, up to the next line that begins with `end`;
// nothing when either is missing.
inline std::optional<std::string> BlockBetween(std::string_view text, std::string_view begin,
                                               std::string_view end) {
    size_t start = text.starts_with(begin) ? 0 : text.find("\n" + std::string(begin));
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    start = text.find('\n', start == 0 ? 0 : start + 1);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    ++start;
    const size_t stop = text.find("\n" + std::string(end), start - 1);
    if (stop == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(text.substr(start, stop + 1 - start));
}

}  // namespace Quorvane::Folioprint::Testing
