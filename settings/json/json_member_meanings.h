#pragma once

// What each member of a settings document means: one line per member, and the meanings of coded values
// where they are known. The reference tables of docs/settings-files.md and the JSON Schema both take their
// text from here.

#include <cstdint>
#include <span>
#include <string_view>

namespace Quorvane::Folioprint::PrintSettings::Json {

struct CodedValue {
    int32_t value;
    const char* title;
};

struct MemberMeaning {
    const char* path;  // Section.Member, or Section.Object.Member for a nested object's member
    const char* meaning;
    std::span<const CodedValue> codes;  // every value of the member's range, when the values have meanings
};

// Every member's meaning, in the order of the sections' reference tables.
std::span<const MemberMeaning> MemberMeanings();

// The meaning of the member at `path`, or null when the table has none.
const MemberMeaning* FindMemberMeaning(std::string_view path);

}  // namespace Quorvane::Folioprint::PrintSettings::Json
