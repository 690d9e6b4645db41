// convert: a settings file of any format as its JSON document, one on standard output or many into a folder.

#include "tools/settings_convert.h"

#include <map>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/whole_file.h"
#include "settings/catalog/settings_folders.h"
#include "settings/files/print_settings.h"
#include "tools/settings_operands.h"
#include "tools/settings_tool.h"

namespace Quorvane::Folioprint::Tools {

namespace {

using Platform::Utf16ToUtf8;

// The document's file name: the file's name without its extension, with the document extension.
std::u16string DocumentName(const std::u16string& path) {
    const std::u16string_view name = FileNameOf(path);
    const size_t dot = name.rfind(u'.');
    std::u16string document(name.substr(0, dot == 0 || dot == std::u16string_view::npos ? name.size() : dot));
    return document.append(kSettingsDocumentExtension);
}

// Names that differ only in letter case are one file on Windows, so they are one name everywhere.
std::u16string NameKey(std::u16string name) {
    for (char16_t& c : name) {
        c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    return name;
}

}  // namespace

ConvertedDocument ConvertSettingsFile(const std::u16string& path) {
    PrintSettings::PrintSettings settings;
    // Through the loader a JSON document would carry the administrator file's forced values (record shows
    // those, as the driver gets them).
    ConvertedDocument converted;
    converted.loaded = settings.impl().ProbeFileType(path) == kFormatJson
                           ? settings.LoadFromFile(path)
                           : settings.impl().LoadRecordFile(path) == PrintSettings::kResultOk;
    std::ostringstream document;
    converted.written = settings.Save(document);
    if (converted.written) {
        converted.document = std::move(document).str();
    }
    return converted;
}

ExitCode ConvertIntoFolder(const std::u16string& folder, bool replace,
                           std::span<const std::u16string> operands, std::ostream& out, std::ostream& err) {
    const std::string shown_folder = Utf16ToUtf8(folder);
    if (!Platform::IsDirectory(folder) && !Platform::CreateFolder(folder)) {
        err << "folioprint-settings: cannot create the folder: " << shown_folder << '\n';
        return ExitCode::kFailed;
    }
    const ExpandedOperands expanded = ExpandOperands(operands);
    for (const std::string& unsearchable : expanded.unsearchable) {
        err << "folioprint-settings: cannot search the folder: " << unsearchable << '\n';
    }
    std::u16string prefix = folder;
    if (prefix.back() != Platform::kPathSeparator && prefix.back() != u'/') {
        prefix.push_back(Platform::kPathSeparator);
    }
    size_t written = 0;
    size_t in_part = 0;
    std::vector<std::string> failed;              // "FILE (why)"
    std::map<std::u16string, std::string> taken;  // name key -> the file written under it
    for (const OperandFile& file : expanded.files) {
        const std::u16string name = DocumentName(file.path);
        const std::string shown_name = Utf16ToUtf8(name);
        const auto refuse = [&](const std::string& why) { failed.push_back(file.shown + " (" + why + ")"); };
        if (const FileProblem problem = ProbeOperandFile(file.path); problem != FileProblem::kNone) {
            refuse(std::string(ProblemText(problem)));
            continue;
        }
        // The first file of a name has it, even over --force: one run never overwrites its own output.
        const auto [first, fresh] = taken.emplace(NameKey(name), file.shown);
        if (!fresh) {
            refuse("same document name as " + first->second);
            continue;
        }
        const ConvertedDocument converted = ConvertSettingsFile(file.path);
        if (!converted.written) {
            refuse("holds a TrimBox or BleedBox value that is not a finite number");
            continue;
        }
        switch (
            Platform::WriteWholeFile(prefix + name, converted.document,
                                     replace ? Platform::WriteMode::kReplace : Platform::WriteMode::kKeep)) {
            case Platform::WriteResult::kWritten:
                ++written;
                if (!converted.loaded) {
                    ++in_part;
                    refuse("did not load completely: " + shown_name + " holds what was read");
                }
                break;
            case Platform::WriteResult::kExists:
                refuse(shown_name + " exists; --force replaces it");
                break;
            case Platform::WriteResult::kFailed:
                refuse("cannot write " + shown_name);
                break;
        }
    }
    out << "converted " << Count(expanded.files.size(), "file") << " into " << shown_folder << ": " << written
        << " written (" << in_part << " in part), " << expanded.files.size() - written << " not written";
    for (size_t i = 0; i < failed.size(); ++i) {
        out << (i == 0 ? "; failed: " : ", ") << failed[i];
    }
    out << '\n';
    return failed.empty() && expanded.unsearchable.empty() ? ExitCode::kSuccess : ExitCode::kFailed;
}

}  // namespace Quorvane::Folioprint::Tools
