#pragma once

// convert: a settings file of any format as its JSON document, one on standard output or many into a folder.

#include <iosfwd>
#include <span>
#include <string>

#include "tools/settings_tool.h"

namespace Quorvane::Folioprint::Tools {

// The JSON document of the settings a file holds.
struct ConvertedDocument {
    bool loaded = false;   // the whole file was read; otherwise the document holds what was read
    bool written = false;  // false: the set holds a value no document can (nothing in `document`)
    std::string document;
};

// Reads a JSON document as it stands (the administrator file is not applied) and a binary file through the
// loader.
ConvertedDocument ConvertSettingsFile(const std::u16string& path);

// convert --out FOLDER [--force] FILE|FOLDER...: each file's document into `folder` (created when missing,
// one level) as its name with the document extension; a file already there is kept unless `replace`. A last
// line on `out` counts the files and names each that was not written or was written in part, with why.
// Answers 1 when one was, or when a folder operand or `folder` cannot be used (said on `err`).
ExitCode ConvertIntoFolder(const std::u16string& folder, bool replace,
                           std::span<const std::u16string> operands, std::ostream& out, std::ostream& err);

}  // namespace Quorvane::Folioprint::Tools
