#pragma once

#include <istream>
#include <string>
#include <vector>

#include "settings/json/json_library.h"
#include "settings/json/json_parse.h"
#include "settings/model/findings.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

// Explains how a settings document reads: every place where what the reader takes differs from what is
// written. The reader itself stays lenient; this is for the person who wrote the file.

enum class ReadMode {
    kPlain,  // a settings file: sections start from their defaults
    kMerge,  // the administrator file, read over the user's settings: say what it forces
};

struct DocumentCheck {
    std::vector<Finding> findings;  // in text order
    bool loads = false;             // whether the reader answers success
    picojson::value tree;           // the tree the reader works on, for checks of members it does not read
    ParsePositions positions;
};

// Reads the document from the stream's position (after the byte-order mark) as the reader does. Root
// members named in `extra_root_members` are left to the caller (the administrator file's own object).
DocumentCheck CheckJsonDocument(std::istream& in, ReadMode mode,
                                const std::vector<std::string>& extra_root_members);

// The known name nearest to `name` when it is close enough to be a likely misspelling; empty otherwise.
std::string NearestName(const std::string& name, const std::vector<std::string>& known);

// The warning for a member of the object at `path` (empty: the root) that no list names, at its name:
// "PATH: unknown member "NAME" (did you mean NEAR?): it is ignored". `known` names the object's members.
Finding UnknownMember(const ValuePositions& member, const std::string& path,
                      const std::vector<std::string>& known);

// "a string", "an object"... for messages.
std::string KindOf(const picojson::value& value);

}  // namespace Quorvane::Folioprint::PrintSettings::Json
