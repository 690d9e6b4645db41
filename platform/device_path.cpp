// Which caller-supplied paths name a device or an object namespace rather than a file.

#include "platform/device_path.h"

#include <array>
#include <optional>

namespace Quorvane::Folioprint::Platform {

namespace {

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

bool IsDriveLetter(char16_t c) {
    return Upper(c) >= u'A' && Upper(c) <= u'Z';
}

bool EqualsIgnoringCase(std::u16string_view text, std::u16string_view upper) {
    if (text.size() != upper.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (Upper(text[i]) != upper[i]) {
            return false;
        }
    }
    return true;
}

// \\.\ and \\?\ (either separator, as the system reads them), and the object manager's \??\. Each may
// also stand alone without its last separator.
bool HasNamespacePrefix(std::u16string_view path) {
    const auto ends_prefix = [&](size_t at) { return path.size() == at || IsSeparator(path[at]); };
    const bool local_device = path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
                              (path[2] == u'.' || path[2] == u'?');
    const bool object_manager = path.size() >= 3 && path[0] == u'\\' && path[1] == u'?' && path[2] == u'?';
    return (local_device || object_manager) && ends_prefix(3);
}

// The long form of a drive path: \\?\X:\ or \??\X:\, with backslashes only, as that form takes them
// literally.
bool IsLongDrivePath(std::u16string_view path) {
    const bool long_prefix =
        path.size() >= 7 && path[0] == u'\\' &&
        ((path[1] == u'\\' && path[2] == u'?') || (path[1] == u'?' && path[2] == u'?')) && path[3] == u'\\';
    return long_prefix && IsDriveLetter(path[4]) && path[5] == u':' && path[6] == u'\\';
}

// The host and share components of a path that begins with two separators (either kind). The share is
// empty when the path ends after the host. The system drops trailing dots and spaces from a last component,
// so the share name comes without them.
struct UncParts {
    std::u16string_view host;
    std::u16string_view share;
};

std::optional<UncParts> SplitUnc(std::u16string_view path) {
    if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1])) {
        return std::nullopt;
    }
    size_t host_end = 2;
    while (host_end < path.size() && !IsSeparator(path[host_end])) {
        ++host_end;
    }
    UncParts parts{path.substr(2, host_end - 2), {}};
    if (host_end < path.size()) {
        size_t share_end = host_end + 1;
        while (share_end < path.size() && !IsSeparator(path[share_end])) {
            ++share_end;
        }
        parts.share = path.substr(host_end + 1, share_end - host_end - 1);
        while (!parts.share.empty() && (parts.share.back() == u' ' || parts.share.back() == u'.')) {
            parts.share.remove_suffix(1);
        }
    }
    return parts;
}

// \\host\PIPE\..., \\host\MAILSLOT\... and \\host\IPC$\... (any host, any case): the redirector takes them
// to the named pipes and mailslots of that host, the local one included; no disk share can have these names.
bool IsPipeShare(const UncParts& unc) {
    return EqualsIgnoringCase(unc.share, u"PIPE") || EqualsIgnoringCase(unc.share, u"MAILSLOT") ||
           EqualsIgnoringCase(unc.share, u"IPC$");
}

// UNC forms that are not a plain server's share: an empty host (\\\share, \\), a provider's own form
// (\\;LanmanRedirector\host\share, which reaches the pipes of any host under another share name), and
// WebDAV (a host carrying @SSL or @port, the DavWWWRoot share), through which an open speaks HTTP to
// another machine with the user's credentials.
bool IsRedirectorForm(const UncParts& unc) {
    if (unc.host.empty() || unc.host[0] == u';' || EqualsIgnoringCase(unc.share, u"DAVWWWROOT")) {
        return true;
    }
    for (size_t at = unc.host.find(u'@'); at != std::u16string_view::npos; at = unc.host.find(u'@', at + 1)) {
        const std::u16string_view marker = unc.host.substr(at + 1);
        if ((!marker.empty() && marker[0] >= u'0' && marker[0] <= u'9') ||
            EqualsIgnoringCase(marker.substr(0, 3), u"SSL")) {
            return true;
        }
    }
    return false;
}

// COM and LPT take the digits 1 to 9 and the superscripts 1, 2 and 3.
bool IsPortDigit(char16_t c) {
    return (c >= u'1' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

bool IsReservedName(std::u16string_view component) {
    // A drive-relative "X:NAME" names NAME.
    if (component.size() >= 2 && IsDriveLetter(component[0]) && component[1] == u':') {
        component.remove_prefix(2);
    }
    // The name before its first dot (or stream colon), without the trailing spaces the system ignores.
    std::u16string_view base = component.substr(0, component.find_first_of(u".:"));
    while (!base.empty() && base.back() == u' ') {
        base.remove_suffix(1);
    }
    static constexpr std::array<std::u16string_view, 6> kNames = {u"CON", u"PRN",    u"AUX",
                                                                  u"NUL", u"CONIN$", u"CONOUT$"};
    for (const std::u16string_view name : kNames) {
        if (EqualsIgnoringCase(base, name)) {
            return true;
        }
    }
    return base.size() == 4 &&
           (EqualsIgnoringCase(base.substr(0, 3), u"COM") || EqualsIgnoringCase(base.substr(0, 3), u"LPT")) &&
           IsPortDigit(base[3]);
}

}  // namespace

bool IsDevicePath(std::u16string_view path) {
    // A zero would end the path early for the system, naming whatever comes before it.
    if (path.find(u'\0') != std::u16string_view::npos) {
        return true;
    }
    if (HasNamespacePrefix(path) && !IsLongDrivePath(path)) {
        return true;
    }
    if (const std::optional<UncParts> unc = SplitUnc(path);
        unc && (IsPipeShare(*unc) || IsRedirectorForm(*unc))) {
        return true;
    }
    size_t last = path.size();
    while (last > 0 && !IsSeparator(path[last - 1])) {
        --last;
    }
    return IsReservedName(path.substr(last));
}

}  // namespace Quorvane::Folioprint::Platform
