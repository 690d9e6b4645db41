#pragma once

// The settings tool's FILE and FOLDER operands: the file each names, why it cannot be worked on, and the
// settings files a folder holds.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "tools/settings_tool.h"

namespace Quorvane::Folioprint::Tools {

// One file to work on: the path to open, and the name its messages and findings give it.
struct OperandFile {
    std::u16string path;
    std::string shown;
};

// A FILE operand: the file of that name when one exists (a path, or a name in the current folder), else the
// settings name looked up in the settings folders. Shown as given when it was a file, else as found.
OperandFile FileOperand(const std::u16string& operand);

// Why a file is not worked on, found before anything of it is read.
enum class [[nodiscard]] FileProblem : uint8_t {
    kNone,
    kMissing,
    kFolder,
    kCannotOpen,
    kNotSettingsFile,  // its first bytes are no settings format the loader reads
};

// Why the open of `file` failed (`error` as the open answered it), as the tool says it; kNone when it is
// open.
[[nodiscard]] FileProblem ProblemOfOpen(const Platform::ReadOnlyFile& file, Platform::OpenError error);
// Opens `path` and looks at its first eight bytes, as the loader recognises a file.
[[nodiscard]] FileProblem ProbeOperandFile(const std::u16string& path);
// "no such file", "a folder, not a file", ...
std::string_view ProblemText(FileProblem problem);
// "folioprint-settings: TEXT: SHOWN" on `err`; answers the exit code 1.
ExitCode ReportProblem(std::ostream& err, FileProblem problem, const std::string& shown);

// FILE|FOLDER operands, in order: an existing folder stands for its settings files as list finds them (in
// name order; its other files and subfolders are passed over), any other operand for the file FileOperand
// gives. `unsearchable` holds the folders that could not be searched.
struct ExpandedOperands {
    std::vector<OperandFile> files;
    std::vector<std::string> unsearchable;
};
ExpandedOperands ExpandOperands(std::span<const std::u16string> operands);

// "1 file", "2 files": the counts of the summaries that end check and convert over many files.
std::string Count(size_t count, std::string_view thing);

// The part of `path` after its last separator (either separator, as typed on Windows).
std::u16string_view FileNameOf(std::u16string_view path);

}  // namespace Quorvane::Folioprint::Tools
