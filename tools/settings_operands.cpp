// The settings tool's FILE and FOLDER operands.

#include "tools/settings_operands.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/catalog/settings_folders.h"
#include "settings/model/file_signatures.h"
#include "settings/search/settings_search.h"
#include "tools/settings_tool.h"

namespace Quorvane::Folioprint::Tools {

using Platform::kPathSeparator;
using Platform::Utf16ToUtf8;

// An existing file wins over the settings-name lookup. A bare name such as "a.fps" is opened as
// "." plus the separator plus "a.fps" but still shown as "a.fps".
OperandFile FileOperand(const std::u16string& operand) {
    if (Platform::IsFile(operand)) {
        // A bare name gets a leading "./": the settings object looks bare names up in the settings folders.
        const bool bare = operand.find(kPathSeparator) == std::u16string::npos;
        return {bare ? std::u16string(u".") + kPathSeparator + operand : operand, Utf16ToUtf8(operand)};
    }
    const std::u16string resolved = ResolveSettingsPath(operand);
    // When the lookup finds nothing, the operand is kept as typed so that the later probe reports
    // it as missing.
    const std::u16string& path = resolved.empty() ? operand : resolved;
    return {path, Utf16ToUtf8(path)};
}

FileProblem ProblemOfOpen(const Platform::ReadOnlyFile& file, Platform::OpenError error) {
    if (file.IsOpen()) {
        return FileProblem::kNone;
    }
    // A closed file with the error `kNone`, or an error value outside the enum, ends as
    // `kCannotOpen` below.
    switch (error) {
        case Platform::OpenError::kNone:
            break;
        case Platform::OpenError::kNotFound:
            return FileProblem::kMissing;
        case Platform::OpenError::kFolder:
            return FileProblem::kFolder;
        case Platform::OpenError::kSharingViolation:
        case Platform::OpenError::kOther:
            return FileProblem::kCannotOpen;
    }
    return FileProblem::kCannotOpen;
}

FileProblem ProbeOperandFile(const std::u16string& path) {
    Platform::OpenError error = Platform::OpenError::kNone;
    Platform::ReadOnlyFile file = Platform::ReadOnlyFile::Open(path, &error);
    if (const FileProblem problem = ProblemOfOpen(file, error); problem != FileProblem::kNone) {
        return problem;
    }
    // A file shorter than eight bytes is classified on the bytes it has (`got`).
    uint8_t bytes[8] = {};
    size_t got = 0;
    if (!file.Read(bytes, sizeof bytes, &got)) {
        return FileProblem::kCannotOpen;
    }
    return ClassifyFirstBytes(bytes, got).format == kFormatUnknown ? FileProblem::kNotSettingsFile
                                                                   : FileProblem::kNone;
}

std::string_view ProblemText(FileProblem problem) {
    switch (problem) {
        case FileProblem::kNone:
            break;
        case FileProblem::kMissing:
            return "no such file";
        case FileProblem::kFolder:
            return "a folder, not a file";
        case FileProblem::kCannotOpen:
            return "cannot open";
        case FileProblem::kNotSettingsFile:
            return "not a settings file";
    }
    // Reached for `kNone`, which has no text.
    return "";
}

ExitCode ReportProblem(std::ostream& err, FileProblem problem, const std::string& shown) {
    err << "folioprint-settings: " << ProblemText(problem) << ": " << shown << '\n';
    return ExitCode::kFailed;
}

// Operands that are not folders are not opened here; their problems are found later by
// `ProbeOperandFile`.
ExpandedOperands ExpandOperands(std::span<const std::u16string> operands) {
    ExpandedOperands expanded;
    for (const std::u16string& operand : operands) {
        if (!Platform::IsDirectory(operand)) {
            expanded.files.push_back(FileOperand(operand));
            continue;
        }
        SettingsSearch search;
        std::vector<OperandFile> found;
        for (auto entry = search.First(operand); entry; entry = search.Next()) {
            found.push_back({entry->path, Utf16ToUtf8(entry->path)});
        }
        // A folder that cannot be searched is recorded, and whatever its search found still joins
        // the files.
        if (!search.started()) {
            expanded.unsearchable.push_back(Utf16ToUtf8(operand));
        }
        // The order the directory search yields differs between systems; name order reads the same anywhere.
        std::sort(found.begin(), found.end(),
                  [](const OperandFile& a, const OperandFile& b) { return a.path < b.path; });
        // Sorting is per folder: operands keep the order given, and each folder's files follow in
        // path order.
        expanded.files.insert(expanded.files.end(), found.begin(), found.end());
    }
    return expanded;
}

// E.g. `Count(1, "file")` gives "1 file", and `Count(0, "file")` gives "0 files".
std::string Count(size_t count, std::string_view thing) {
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

std::u16string_view FileNameOf(std::u16string_view path) {
    // A path that ends in a separator gives an empty name, and one with no separator is its own
    // name.
    const size_t separator = path.find_last_of(u"/\\");
    return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace Quorvane::Folioprint::Tools
