// Manifests and callers of the native messaging host.

#include "tools/native_host/host_manifest.h"

#include <algorithm>

#include "settings/json/json_library.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

using picojson::array;
using picojson::object;
using picojson::value;

bool IsChromiumId(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) { return c >= 'a' && c <= 'p'; });
}

// Ids longer than 255 characters are rejected before either form is tried.
bool IsFirefoxId(std::string_view id) {
    if (id.empty() || id.size() > 255) {
        return false;
    }
    // The braced form needs 38 characters in all: 36 between the braces, each a hex digit in
    // either case or a hyphen. Where the hyphens sit is not checked.
    if (id.front() == '{' && id.back() == '}') {
        return id.size() == 38 && std::all_of(id.begin() + 1, id.end() - 1, [](char c) {
                   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                          c == '-';
               });
    }
    // Otherwise there must be exactly one '@', not in first place, and every character must be a
    // letter, a digit or one of ". - _ + @".
    const size_t at = id.find('@');
    return at != std::string_view::npos && at != 0 && id.find('@', at + 1) == std::string_view::npos &&
           std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '.' || c == '-' || c == '_' || c == '+' || c == '@';
           });
}

// A linear search keeps the first occurrence and its position, so repeated ids keep the order in
// which they were first given.
void AddOnce(std::vector<std::string>* list, std::string item) {
    if (std::find(list->begin(), list->end(), item) == list->end()) {
        list->push_back(std::move(item));
    }
}

// A missing member or one that is not an array gives an empty list. Items that are not strings are
// skipped without failing the read.
std::vector<std::string> Strings(const object& members, const char* name) {
    std::vector<std::string> list;
    const auto found = members.find(name);
    if (found == members.end() || !found->second.is<array>()) {
        return list;
    }
    for (const value& item : found->second.get<array>()) {
        if (item.is<std::string>()) {
            list.push_back(item.get<std::string>());
        }
    }
    return list;
}

// `list_name` is the only member that differs between the two families' documents.
// `serialize(true)` produces the indented form of the object.
std::string Manifest(std::string_view host_path, const char* list_name,
                     const std::vector<std::string>& list) {
    array items;
    for (const std::string& item : list) {
        items.emplace_back(item);
    }
    object manifest{{"name", value(std::string(kHostName))},
                    {"description", value(std::string(kHostDescription))},
                    {"path", value(std::string(host_path))},
                    {"type", value("stdio")},
                    {list_name, value(std::move(items))}};
    return value(std::move(manifest)).serialize(true);
}

}  // namespace

Expected<AllowedCallers, Problem> ParseExtensionIds(const std::vector<std::string>& ids) {
    AllowedCallers allowed;
    for (const std::string& text : ids) {
        size_t at = 0;
        while (at < text.size()) {
            // `find_first_of` gives npos when no separator is left, and the clamp makes the last
            // piece run to the end. `at` then passes `text.size()`, which ends the loop.
            const size_t end = std::min(text.find_first_of(",; \t", at), text.size());
            std::string_view id = std::string_view(text).substr(at, end - at);
            at = end + 1;
            // A run of separators such as ", " leaves empty pieces, and these are skipped.
            if (id.empty()) {
                continue;
            }
            // A given origin must still hold a valid id once its prefix and an optional trailing
            // slash are stripped. The error quotes the whole text rather than the piece.
            if (id.starts_with(kChromiumOriginPrefix)) {
                id.remove_prefix(kChromiumOriginPrefix.size());
                if (id.ends_with('/')) {
                    id.remove_suffix(1);
                }
                if (!IsChromiumId(id)) {
                    return Unexpected{Problem{"not an extension origin: " + std::string(text)}};
                }
            }
            if (IsChromiumId(id)) {
                AddOnce(&allowed.origins, std::string(kChromiumOriginPrefix) + std::string(id) + "/");
            } else if (IsFirefoxId(id)) {
                AddOnce(&allowed.extensions, std::string(id));
            } else {
                return Unexpected{Problem{"not an extension id (32 letters a to p, name@domain or {GUID}): " +
                                          std::string(id)}};
            }
        }
    }
    // Input made only of separators, or no texts at all, ends here.
    if (allowed.origins.empty() && allowed.extensions.empty()) {
        return Unexpected{Problem{"no extension id given"}};
    }
    return allowed;
}

std::string ChromiumManifest(std::string_view host_path, const std::vector<std::string>& origins) {
    return Manifest(host_path, "allowed_origins", origins);
}

std::string FirefoxManifest(std::string_view host_path, const std::vector<std::string>& extensions) {
    return Manifest(host_path, "allowed_extensions", extensions);
}

// A parse error or a top-level value that is not an object gives kNotJsonObject. An object whose
// "name" is missing, is not a string, or differs from kHostName gives kOtherHost.
Expected<AllowedCallers, ManifestFault> ReadManifest(std::string_view text) {
    value tree;
    std::string problem;
    picojson::parse(tree, text.begin(), text.end(), &problem);
    if (!problem.empty() || !tree.is<object>()) {
        return Unexpected{ManifestFault::kNotJsonObject};
    }
    const object& members = tree.get<object>();
    const auto name = members.find("name");
    if (name == members.end() || !name->second.is<std::string>() ||
        name->second.get<std::string>() != kHostName) {
        return Unexpected{ManifestFault::kOtherHost};
    }
    return AllowedCallers{Strings(members, "allowed_origins"), Strings(members, "allowed_extensions")};
}

// A first argument with the Chromium origin prefix marks a Chromium caller. Otherwise the second
// argument is taken as a Firefox extension id; if it is missing or empty, there is no caller.
std::optional<Caller> CallerFromArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    if (arguments[0].starts_with(kChromiumOriginPrefix)) {
        return Caller{false, arguments[0]};
    }
    if (arguments.size() >= 2 && !arguments[1].empty()) {
        return Caller{true, arguments[1]};
    }
    return std::nullopt;
}

// The comparison is exact, so a Chromium caller's origin must include the trailing slash, which is
// the form `ParseExtensionIds` stores.
bool IsAllowed(const Caller& caller, const AllowedCallers& allowed) {
    const auto& list = caller.firefox ? allowed.extensions : allowed.origins;
    return std::find(list.begin(), list.end(), caller.id) != list.end();
}

}  // namespace Quorvane::Folioprint::NativeMessaging
