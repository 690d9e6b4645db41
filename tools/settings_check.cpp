/*
 * Checks one settings file and prints what it finds. CheckSettingsFile reads the whole file, uses
 * the format probe to choose between the JSON check and the binary check, then prints each finding
 * as "shown:line:column: severity: message" and counts them by severity. For JSON, CheckJson may
 * treat the document as an administrator file; then it parses again in merge mode and adds
 * findings from WhereApplied and CheckRestrictions. All findings are sorted by position before
 * they are printed.
 */
#include "tools/settings_check.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/catalog/settings_folders.h"
#include "settings/files/administrator.h"
#include "settings/files/chunked_format.h"
#include "settings/files/indexed_format.h"
#include "settings/files/inline_format.h"
#include "settings/files/settings_file_loader.h"
#include "settings/json/json_check.h"
#include "settings/json/json_library.h"
#include "settings/json/json_string.h"
#include "settings/model/file_signatures.h"
#include "tools/binary_check.h"
#include "tools/settings_operands.h"

namespace Quorvane::Folioprint::Tools {

namespace {

using PrintSettings::Finding;
using PrintSettings::Severity;
using PrintSettings::TextPosition;
using PrintSettings::Json::DocumentCheck;
using PrintSettings::Json::KindOf;
using PrintSettings::Json::ReadMode;
using PrintSettings::Json::ValuePositions;

// All of `path`, or the reason it cannot be read.
Expected<std::string, FileProblem> ReadWholeFile(const std::u16string& path) {
    Platform::OpenError error = Platform::OpenError::kNone;
    Platform::ReadOnlyFile file = Platform::ReadOnlyFile::Open(path, &error);
    if (const FileProblem problem = ProblemOfOpen(file, error); problem != FileProblem::kNone) {
        return Unexpected{problem};
    }
    // Reads in 64 KiB chunks until Read reports zero bytes, so a file of any size is read in full;
    // an empty file gives an empty string.
    std::string bytes;
    char buffer[65536];
    for (;;) {
        size_t got = 0;
        if (!file.Read(buffer, sizeof buffer, &got)) {
            // A failed read is reported as kCannotOpen, because FileProblem has no separate code
            // for it.
            return Unexpected{FileProblem::kCannotOpen};
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, got);
    }
}

bool IsAdministratorFileName(const std::u16string& path) {
    std::u16string name(FileNameOf(path));
    // Only ASCII A to Z are lowered, so the name matches kAdministratorFileName whatever the case
    // of its Latin letters; other characters are compared as they are.
    std::transform(name.begin(), name.end(), name.begin(), [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    });
    return name == Administrator::kAdministratorFileName;
}

// Whether the driver applies the administrator file at `path`: only the one in the machine-wide product
// directory is.
Finding WhereApplied(const std::u16string& path, TextPosition at) {
    const std::u16string applied_path = Administrator::GetAdministratorFilePath();
    std::error_code error;
    if (applied_path.empty()) {
        return {at, Severity::kNote,
                "not applied: no machine-wide product directory is configured, and the administrator file is "
                "read only from there"};
    }
    // With the error_code overload, equivalent returns false when either path cannot be inspected,
    // so such a file falls through to the "not applied" note.
    if (std::filesystem::equivalent(Platform::ToFilesystemPath(path),
                                    Platform::ToFilesystemPath(applied_path), error)) {
        return {at, Severity::kNote,
                "applied: this is the administrator file of the machine product directory (" +
                    Platform::Utf16ToUtf8(applied_path) + "), read over every JSON settings document loaded"};
    }
    return {at, Severity::kNote,
            "not applied where it is: the administrator file is read only as " +
                Platform::Utf16ToUtf8(applied_path)};
}

// The file's own "Administrator" object: each member, what it restricts, and the settings file PSFile names.
void CheckRestrictions(const DocumentCheck& check, std::vector<Finding>* findings) {
    const auto add = [&](TextPosition at, Severity severity, std::string message) {
        findings->push_back({at, severity, std::move(message)});
    };
    // A root that is not an object gets no restriction findings here.
    if (!check.tree.is<picojson::object>()) {
        return;
    }
    const ValuePositions& root_at = check.positions.root;
    const std::string every_load_fails = "while this file is in place every JSON settings load fails";
    const picojson::object& root = check.tree.get<picojson::object>();
    const auto member = root.find(Administrator::kAdministratorMember);
    const ValuePositions* member_at = root_at.Member(Administrator::kAdministratorMember);
    // Both the tree member and its recorded positions are needed, because each later finding is
    // anchored at a position.
    if (member == root.end() || !member_at) {
        add(root_at.at, Severity::kError,
            std::string("no \"") + Administrator::kAdministratorMember + "\" object: " + every_load_fails);
        return;
    }
    if (!member->second.is<picojson::object>()) {
        add(member_at->at, Severity::kError,
            std::string(Administrator::kAdministratorMember) + " must be an object, not " +
                KindOf(member->second) + ": " + every_load_fails);
        return;
    }
    const picojson::object& restrictions = member->second.get<picojson::object>();
    // The accepted names are the flag member plus every text restriction; the same list goes to
    // UnknownMember, so its message can offer the valid names.
    std::vector<std::string> known = {Administrator::kNoSettingTabsMember};
    for (const char* text : Administrator::kRestrictionTextMembers) {
        known.emplace_back(text);
    }
    const std::string prefix = std::string(Administrator::kAdministratorMember) + ".";
    // Walks the recorded positions rather than the object, so findings follow the members' order
    // in the file; each child's name must also be a key of restrictions, since at() throws
    // otherwise.
    for (const ValuePositions& restriction_at : member_at->children) {
        const std::string& name = restriction_at.name;
        const picojson::value& value = restrictions.at(name);
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            findings->push_back(PrintSettings::Json::UnknownMember(
                restriction_at, Administrator::kAdministratorMember, known));
            continue;
        }
        // Only the no-setting-tabs member is a flag and must be a bool; every other known member
        // must be a string.
        const bool flag = name == Administrator::kNoSettingTabsMember;
        if (flag ? !value.is<bool>() : !value.is<std::string>()) {
            add(restriction_at.at, Severity::kWarning,
                prefix + name + ": " + (flag ? "true or false" : "a string") + " is expected, not " +
                    KindOf(value) + ": it counts as absent, so " + (flag ? "false" : "an empty text") +
                    " is used");
            continue;
        }
        // The note is placed at the member's name. A flag prints as true or false, and a string
        // prints quoted.
        add(restriction_at.name_at, Severity::kNote,
            "restricts " + prefix + name + " to " +
                (flag ? value.serialize() : PrintSettings::Json::Quoted(value.get<std::string>())));
        // An empty PSFile string gets no lookup; an empty result from ResolveSettingsPath means no
        // file was found.
        if (name == Administrator::kPSFileMember && !value.get<std::string>().empty()) {
            const std::u16string named = Platform::Utf8ToUtf16(value.get<std::string>());
            const std::u16string found = ResolveSettingsPath(named);
            if (found.empty()) {
                add(restriction_at.at, Severity::kWarning,
                    prefix + name +
                        ": names no settings file that can be found: nothing is loaded before the "
                        "user's document");
            } else {
                add(restriction_at.at, Severity::kNote,
                    "loads " + Platform::Utf16ToUtf8(found) + " before the user's document");
            }
        }
    }
}

void Write(std::ostream& out, const std::string& shown, const Finding& finding) {
    out << shown << ':' << finding.at.line << ':' << finding.at.column << ": "
        << PrintSettings::SeverityName(finding.severity) << ": " << finding.message << '\n';
}

std::vector<Finding> CheckJson(const std::u16string& path, const std::string& bytes) {
    std::vector<Finding> findings;
    // The stream starts after the mark when it is present, so the mark is not parsed as text, and
    // line and column positions refer to the text after it.
    const bool marked = bytes.starts_with(kByteOrderMark);
    // Without the mark the reader would lose the first three characters; the rest is checked as written.
    std::istringstream in(bytes.substr(marked ? kByteOrderMark.size() : 0));
    const std::vector<std::string> administrator_members = {Administrator::kAdministratorMember};
    DocumentCheck check = PrintSettings::Json::CheckJsonDocument(in, ReadMode::kPlain, administrator_members);
    // A file is an administrator file if its name matches or its root object has the Administrator
    // member; so a renamed administrator file is still recognized.
    const bool administrator =
        IsAdministratorFileName(path) ||
        (check.tree.is<picojson::object>() &&
         check.tree.get<picojson::object>().count(Administrator::kAdministratorMember));
    if (administrator) {
        // The first parse read to the end and set the stream's eof and fail flags, and seekg does
        // nothing while they are set, so clear comes first.
        in.clear();
        in.seekg(0);
        // The merge-mode result replaces the plain one, so for administrator files only the
        // merge-mode findings are reported.
        check = PrintSettings::Json::CheckJsonDocument(in, ReadMode::kMerge, administrator_members);
        findings.push_back(WhereApplied(path, check.positions.root.at));
        CheckRestrictions(check, &findings);
    }
    if (!marked) {
        // The default TextPosition places this error first after sorting, and its text depends on
        // whether the file was taken for an administrator file.
        findings.push_back(
            {TextPosition{}, Severity::kError,
             std::string("the file does not begin with the UTF-8 byte-order mark (EF BB BF): ") +
                 (administrator
                      ? "its restrictions are read, but it does not load as settings, so every JSON "
                        "settings load fails while it is in place"
                      : "the loader does not take it for a settings document")});
    }
    findings.insert(findings.end(), check.findings.begin(), check.findings.end());
    // Sorting mixes the parser's findings with the ones added here, so the output reads from top
    // to bottom of the file.
    PrintSettings::SortByPosition(findings);
    return findings;
}

bool LooksLikeJson(const std::string& bytes) {
    // Leading spaces, tabs and line ends are skipped; an empty or all-blank file is not taken for
    // JSON.
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string::npos && (bytes[first] == '{' || bytes[first] == '[');
}

}  // namespace

Expected<CheckCounts, FileProblem> CheckSettingsFile(const std::u16string& path, const std::string& shown,
                                                     std::ostream& out, std::ostream& err) {
    const auto read = ReadWholeFile(path);
    if (!read) {
        (void)ReportProblem(err, read.error(), shown);  // said here; the caller counts it
        return Unexpected{read.error()};
    }
    const std::string& bytes = *read;
    std::vector<Finding> findings;
    const SettingsFileCode format = ProbeSettingsFile(path);
    // A file the probe does not recognize is still checked as JSON when its text begins with { or
    // [, so its JSON problems, such as a missing byte-order mark, are reported.
    if (format == kSettingsFileJson || (format == kNotSettingsFile && LooksLikeJson(bytes))) {
        findings = CheckJson(path, bytes);
    } else if (format != kNotSettingsFile) {
        findings = CheckBinaryFile(path, bytes, format);
    } else {
        (void)ReportProblem(err, FileProblem::kNotSettingsFile, shown);
        return Unexpected{FileProblem::kNotSettingsFile};
    }
    CheckCounts counts;
    for (const Finding& finding : findings) {
        Write(out, shown, finding);
        // Any finding that is neither an error nor a warning is counted as a note.
        ++(finding.severity == Severity::kError     ? counts.errors
           : finding.severity == Severity::kWarning ? counts.warnings
                                                    : counts.notes);
    }
    return counts;
}

}  // namespace Quorvane::Folioprint::Tools
