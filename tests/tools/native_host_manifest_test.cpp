// The host's manifests and callers: extension ids sorted by browser, the manifest documents, and which
// command lines name an allowed caller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/native_host/host_manifest.h"

namespace Quorvane::Folioprint::NativeMessaging {
namespace {

// Only the lower-case letters a to p, 32 of them: the cases below refuse a 'q', upper case and
// half the length; kOrigin is the same id in the origin form, with its trailing slash.
constexpr char kChrome[] = "abcdefghijklmnopabcdefghijklmnop";
constexpr char kOrigin[] = "chrome-extension://abcdefghijklmnopabcdefghijklmnop/";

// Ids may arrive in several arguments, split by ';' or ',' with spaces around them; a bare id and
// an origin both come out as origins with the trailing slash, while name@domain ids and braced
// GUIDs go to the extension list.
TEST(NativeManifestTest, ExtensionIdsAreSortedByBrowserOrRefused) {
    const auto allowed =
        ParseExtensionIds({kChrome, "folio@quorvane.com;{12345678-1234-1234-1234-123456789abc}",
                           std::string(kOrigin), " chrome-extension://ponmlkjihgfedcbaponmlkjihgfedcba , "});
    ASSERT_TRUE(allowed) << allowed.error().message;
    EXPECT_EQ(allowed->origins,
              (std::vector<std::string>{kOrigin, "chrome-extension://ponmlkjihgfedcbaponmlkjihgfedcba/"}));
    EXPECT_EQ(allowed->extensions,
              (std::vector<std::string>{"folio@quorvane.com", "{12345678-1234-1234-1234-123456789abc}"}));

    // Each fails alone and carries a message: empty or separator-only input, a wrong letter, upper
    // case, half the length, name@domain without a name or with two '@', a quote inside, a short
    // braced id, a name@domain in origin form, and a value made of JSON punctuation.
    for (const char* bad : {"", " , ", "abcdefghijklmnopabcdefghijklmnoq", "ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP",
                            "abcdefghijklmnop", "@quorvane.com", "a@b@c", "name@domain\"x", "{1234}",
                            "chrome-extension://folio@quorvane.com/", "x\"]}, \"path\": \"evil@x"}) {
        const auto refused = ParseExtensionIds({bad});
        ASSERT_FALSE(refused) << bad;
        EXPECT_FALSE(refused.error().message.empty()) << bad;
    }
}

TEST(NativeManifestTest, ManifestsReadBackTheirCallers) {
    // The path goes into a JSON string, so each backslash appears doubled in the text searched
    // below.
    const std::string chromium = ChromiumManifest("C:\\Program Files\\F\\folioprint-host.exe", {kOrigin});
    const auto read = ReadManifest(chromium);
    ASSERT_TRUE(read) << chromium;
    EXPECT_EQ(read->origins, std::vector<std::string>{kOrigin});
    EXPECT_TRUE(read->extensions.empty());
    EXPECT_NE(chromium.find("\"path\": \"C:\\\\Program Files\\\\F\\\\folioprint-host.exe\""),
              std::string::npos)
        << chromium;
    EXPECT_NE(chromium.find("\"type\": \"stdio\""), std::string::npos);
    EXPECT_NE(chromium.find("\"name\": \"com.quorvane.folioprint\""), std::string::npos);

    // A Firefox manifest reads back its ids as extensions, not origins.
    const auto firefox = ReadManifest(FirefoxManifest("C:\\h.exe", {"folio@quorvane.com"}));
    ASSERT_TRUE(firefox);
    EXPECT_EQ(firefox->extensions, std::vector<std::string>{"folio@quorvane.com"});

    // A manifest naming another host is refused as kOtherHost even though it lists an origin.
    const auto other = ReadManifest(R"({"name":"other.host","allowed_origins":["x"]})");
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error(), ManifestFault::kOtherHost);
    const auto not_json = ReadManifest("not json");
    ASSERT_FALSE(not_json);
    EXPECT_EQ(not_json.error(), ManifestFault::kNotJsonObject);
}

TEST(NativeManifestTest, OnlyCallersTheManifestsNameAreAllowed) {
    // Origins first, then extension ids.
    const AllowedCallers allowed{{kOrigin}, {"folio@quorvane.com"}};
    struct Case {
        std::vector<std::string> arguments;
        bool allowed;
    };
    // Chromium-style callers pass their origin first, possibly followed by a parent-window flag;
    // Firefox passes a manifest path and then the id. The origin must match exactly, trailing
    // slash included, and each kind of id is looked up only in its own list.
    const std::vector<Case> cases = {
        {{kOrigin}, true},
        {{kOrigin, "--parent-window=1234"}, true},
        {{"C:\\x\\com.quorvane.folioprint.firefox.json", "folio@quorvane.com"}, true},
        {{"chrome-extension://ponmlkjihgfedcbaponmlkjihgfedcba/"}, false},
        {{"chrome-extension://abcdefghijklmnopabcdefghijklmnop"}, false},
        {{"C:\\x.json", "other@quorvane.com"}, false},
        {{"C:\\x.json", kOrigin}, false},  // an origin is not a Firefox id
        {{"C:\\x.json", kChrome}, false},
        {{"chrome-extension://folio@quorvane.com/"}, false},
    };
    for (const Case& c : cases) {
        const auto caller = CallerFromArguments(c.arguments);
        // Every case here parses as a caller; only IsAllowed decides.
        ASSERT_TRUE(caller) << c.arguments[0];
        EXPECT_EQ(IsAllowed(*caller, allowed), c.allowed) << c.arguments[0] << " " << c.arguments.back();
    }
    // No arguments, a manifest path without an id, or a flag alone name no caller.
    EXPECT_FALSE(CallerFromArguments({}));
    EXPECT_FALSE(CallerFromArguments({"C:\\x.json"}));
    EXPECT_FALSE(CallerFromArguments({"--register"}));
}

}  // namespace
}  // namespace Quorvane::Folioprint::NativeMessaging
