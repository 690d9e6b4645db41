// The administrator file's path and restrictions, and the settings object that applies them.

#include "settings/files/administrator.h"

#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/catalog/product_dir.h"
#include "settings/files/settings_file_stream.h"
#include "settings/json/json_library.h"
#include "settings/json/json_parse.h"
#include "settings/model/file_signatures.h"

namespace Quorvane::Folioprint::Administrator {

std::u16string GetAdministratorFilePath() {
    const std::u16string folder = GetMachineProductDir();
    return folder.empty() ? std::u16string() : folder + kAdministratorFileName;
}

}  // namespace Quorvane::Folioprint::Administrator

namespace Quorvane::Folioprint::PrintSettings {

namespace {

bool AdministratorFileApplies(const std::u16string& path) {
    return Platform::IsFile(path);
}

enum class [[nodiscard]] WholeFileFailure : uint8_t{kNotOpened = 1, kNotRead = 2};

// The file's bytes through the file layer's safe open (no device path, nothing but a disk file, shared
// with readers only), read once.
Expected<std::string, WholeFileFailure> ReadWholeFile(const std::u16string& path) {
    SettingsFileStream stream = SettingsFileStream::Open(path);
    if (!stream.IsOpen()) {
        return Unexpected{WholeFileFailure::kNotOpened};
    }
    auto bytes = stream.ReadToEnd();
    if (!bytes) {
        return Unexpected{WholeFileFailure::kNotRead};
    }
    return std::move(*bytes);
}

// A member of the wrong kind counts as absent.
std::u16string TextMember(const picojson::object& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->second.is<std::string>()
               ? Platform::Utf8ToUtf16(it->second.get<std::string>())
               : std::u16string();
}

}  // namespace

bool PrintSettingsAdmin::LoadFromFile(const std::u16string& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes) {
        return false;
    }
    std::istringstream in(std::move(*bytes));
    return Load(in);
}

bool PrintSettingsAdmin::Load(std::istream& in) {
    const std::u16string administrator_path = Administrator::GetAdministratorFilePath();
    const bool administered = AdministratorFileApplies(administrator_path);
    if (administered && !LoadRestrictions(administrator_path)) {
        return false;
    }
    if (!restriction_.PSFile.empty()) {
        PrintSettings::LoadFromFile(restriction_.PSFile);  // a missing file changes nothing
    }
    if (impl().ReadJsonStream(in, false) != kResultOk) {
        return false;
    }
    return !administered || impl().LoadFile(administrator_path, true) == kResultOk;
}

bool PrintSettingsAdmin::LoadRestrictions(const std::u16string& path) {
    auto bytes = ReadWholeFile(path.empty() ? Administrator::GetAdministratorFilePath() : path);
    if (!bytes) {
        return false;
    }
    bytes->erase(0, kByteOrderMarkSize);  // the byte-order mark is passed over, unchecked
    std::istringstream in(std::move(*bytes));
    picojson::value root;
    // A syntax error is not fatal: what was built before it is used. Nesting beyond the limit is refused, as
    // in any settings document (the library's own parser would recurse until the stack runs out), and so is
    // a number beyond the double range.
    if (const auto parsed = Json::ParseTree(in, &root);
        parsed == Json::ParseOutcome::kTooDeep || parsed == Json::ParseOutcome::kOutOfRange) {
        return false;
    }
    if (!root.is<picojson::object>()) {
        return false;
    }
    const picojson::object& object = root.get<picojson::object>();
    const auto member = object.find(Administrator::kAdministratorMember);
    if (member == object.end() || !member->second.is<picojson::object>()) {
        return false;
    }
    const picojson::object& admin = member->second.get<picojson::object>();
    const auto tabs = admin.find(Administrator::kNoSettingTabsMember);
    restriction_.NoSettingTabs = tabs != admin.end() && tabs->second.is<bool>() && tabs->second.get<bool>();
    restriction_.PSFile = TextMember(admin, Administrator::kPSFileMember);
    restriction_.PDFFileName = TextMember(admin, Administrator::kPDFFileNameMember);
    restriction_.OutputFolder = TextMember(admin, Administrator::kOutputFolderMember);
    return true;
}

}  // namespace Quorvane::Folioprint::PrintSettings
