#pragma once

// The host's manifests and who may start it: the extension ids given at registration sorted by browser
// family, the two manifest documents, and the check of a caller against the manifests' lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "base/problem.h"

namespace Quorvane::Folioprint::NativeMessaging {

// The name the extensions connect to (runtime.connectNative) and the registry keys carry.
inline constexpr std::string_view kHostName = "com.quorvane.folioprint";
inline constexpr std::string_view kHostDescription = "Quorvane Folioprint 7.5 add-on helper";
// The manifests' file names, beside the host (per machine) or in the user's folder (per user): Chrome and
// Edge read the first, Firefox the second.
inline constexpr std::string_view kChromiumManifestName = "com.quorvane.folioprint.chromium.json";
inline constexpr std::string_view kFirefoxManifestName = "com.quorvane.folioprint.firefox.json";
inline constexpr std::string_view kChromiumOriginPrefix = "chrome-extension://";

// The registry keys (under HKCU per user, HKLM per machine) whose default value names a manifest.
struct BrowserKey {
    std::string_view key;
    bool firefox;  // names the Firefox manifest, else the Chromium one
};
inline constexpr BrowserKey kBrowserKeys[] = {
    {"Software\\Google\\Chrome\\NativeMessagingHosts\\com.quorvane.folioprint", false},
    {"Software\\Microsoft\\Edge\\NativeMessagingHosts\\com.quorvane.folioprint", false},
    {"Software\\Mozilla\\NativeMessagingHosts\\com.quorvane.folioprint", true},
};

struct AllowedCallers {
    std::vector<std::string> origins;     // Chromium: "chrome-extension://ID/"
    std::vector<std::string> extensions;  // Firefox: the add-on's id
};

// Sorts extension ids into the two lists: a Chromium id (32 letters a to p, or its whole origin) or a
// Firefox id ("name@domain" or "{GUID}"). Ids may be separated by commas, semicolons or spaces (the
// package's property holds them in one text). Fails for an id of neither form, or none at all.
[[nodiscard]] Expected<AllowedCallers, Problem> ParseExtensionIds(const std::vector<std::string>& ids);

// The manifest documents; `host_path` is the host's full path, UTF-8.
[[nodiscard]] std::string ChromiumManifest(std::string_view host_path,
                                           const std::vector<std::string>& origins);
[[nodiscard]] std::string FirefoxManifest(std::string_view host_path,
                                          const std::vector<std::string>& extensions);

// Why a text gives no callers.
enum class [[nodiscard]] ManifestFault : uint8_t {
    kNotJsonObject,
    kOtherHost,  // a manifest, but not of this host
};

// The allowed_origins and allowed_extensions a manifest names (either list may be absent).
[[nodiscard]] Expected<AllowedCallers, ManifestFault> ReadManifest(std::string_view text);

// Who started the host, from the browser's arguments (after the program name): Chromium passes the
// origin first ("chrome-extension://ID/", then maybe --parent-window=N); Firefox the manifest's path and
// then the extension's id.
struct Caller {
    bool firefox = false;
    std::string id;  // the origin (Chromium) or the extension id (Firefox)
};
[[nodiscard]] std::optional<Caller> CallerFromArguments(const std::vector<std::string>& arguments);

[[nodiscard]] bool IsAllowed(const Caller& caller, const AllowedCallers& allowed);

}  // namespace Quorvane::Folioprint::NativeMessaging
