// Long path forms and the plain paths they stand for.

#include "platform/long_path.h"

#include "platform/files.h"

namespace Quorvane::Folioprint::Platform {

namespace {

constexpr std::u16string_view kLongPrefix = u"\\\\?\\";
constexpr std::u16string_view kUncPrefix = u"UNC\\";

bool IsDriveLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Matches "UNC\" at the start of `rest` in any letter case; the backslash compares unchanged
// because only a to z are folded. "unc\srv" matches, "UNC/srv" does not.
bool HasUncPrefix(std::u16string_view rest) {
    if (rest.size() < kUncPrefix.size()) {
        return false;
    }
    for (size_t i = 0; i < kUncPrefix.size(); ++i) {
        const char16_t c = rest[i];
        const char16_t upper = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
        if (upper != kUncPrefix[i]) {
            return false;
        }
    }
    return true;
}

// Components separated by backslashes, each one the plain form reads as it stands.
bool ComponentsReadTheSame(std::u16string_view components) {
    // Each pass takes the text up to the next backslash; on the last component `end` is npos and
    // substr runs to the end. "srv\share\" fails on its empty last component, as does
    // "srv\\share".
    size_t start = 0;
    while (true) {
        const size_t end = components.find(u'\\', start);
        const std::u16string_view component = components.substr(start, end - start);
        // A trailing dot also catches "." and "..".
        if (component.empty() || component.find(u'/') != std::u16string_view::npos ||
            component.back() == u'.' || component.back() == u' ') {
            return false;
        }
        if (end == std::u16string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

}  // namespace

std::optional<std::u16string> PlainPathOfLongForm(std::u16string_view path) {
    if (path.substr(0, kLongPrefix.size()) != kLongPrefix) {
        return std::nullopt;
    }
    const std::u16string_view rest = path.substr(kLongPrefix.size());
    std::u16string plain;
    if (HasUncPrefix(rest)) {
        const std::u16string_view unc = rest.substr(kUncPrefix.size());
        if (!ComponentsReadTheSame(unc)) {
            return std::nullopt;
        }
        // "\\?\UNC\srv\share" gives "\\srv\share": the eight-unit prefix becomes two backslashes.
        plain.assign(u"\\\\").append(unc);
    } else if (rest.size() >= 3 && IsDriveLetter(rest[0]) && rest[1] == u':' && rest[2] == u'\\') {
        const std::u16string_view below = rest.substr(3);
        // "\\?\C:\" alone gives the root "C:\"; with nothing below there is no component to check.
        if (!below.empty() && !ComponentsReadTheSame(below)) {
            return std::nullopt;
        }
        plain.assign(rest);
    } else {
        return std::nullopt;
    }
    // Measured on the plain form, which is 4 units (drive) or 6 units (UNC) shorter than the long
    // one, so a long form of up to 263 or 265 units still passes.
    if (!FitsPathBuffer(plain)) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace Quorvane::Folioprint::Platform
