// The meaning of every member of a settings document, for the reference tables and the JSON Schema.

#include "settings/json/json_member_meanings.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "settings/model/member_table.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

namespace {

// Where nothing more is known of a number's values than that the driver reads them.
#define FOLIO_DRIVER_CODE "a code whose values the printer driver defines: passed to it unchanged"
#define FOLIO_DRIVER_FLAG "its effect is the printer driver's: passed to it unchanged"

// Watermark positions: the middle is known; which side 0 and 2 stand for is the driver's.
constexpr CodedValue kPositions[] = {
    {0, "one side: passed to the driver unchanged"},
    {1, "the middle"},
    {2, "the other side: passed to the driver unchanged"},
};

// A page box's edges.
// clang-format off
#define FOLIO_BOX_EDGES(path, box)                                                   \
    {path "bottom", "bottom edge of the " box " box; its unit is the driver's", {}}, \
    {path "left", "left edge of the " box " box; its unit is the driver's", {}},     \
    {path "right", "right edge of the " box " box; its unit is the driver's", {}},   \
    {path "top", "top edge of the " box " box; its unit is the driver's", {}}
// clang-format on

// The root's members besides the sections, the page boxes' edges and the Addition tables; the sections and
// their members come from their tables.
constexpr MemberMeaning kFixedMeanings[] = {
    {"PSName", "display name of the settings set", {}},
    {"PSVersion", "version number of the set; a new set has 70000", {}},
    {"PSComment", "comments: [key, text] pairs; required, [] will do", {}},
    {"Addition", "named values for options without a member of their own, in eight tables by kind", {}},

    FOLIO_BOX_EDGES("PDFVersion.BleedBox.", "bleed"),
    FOLIO_BOX_EDGES("PDFVersion.TrimBox.", "trim"),

    {"Addition.Bool", "named true-or-false values; DeletePSAfterPrint comes from the driver's record", {}},
    {"Addition.Bool_Array", "named lists of true-or-false values", {}},
    {"Addition.Float", "named numbers", {}},
    {"Addition.Float_Array", "named lists of numbers", {}},
    {"Addition.Int", "named whole numbers", {}},
    {"Addition.Int_Array", "named lists of whole numbers", {}},
    {"Addition.Str", "named texts; PaperName holds the paper's form name (such as \"A4\")", {}},
    {"Addition.Str_Array", "named lists of texts", {}},
};

MemberMeaning Meaning(const char* path, const char* meaning, std::span<const CodedValue> codes = {}) {
    return {path, meaning, codes};
}

std::vector<MemberMeaning> BuildMeanings() {
    std::vector<MemberMeaning> table(std::begin(kFixedMeanings), std::end(kFixedMeanings));
#define FOLIO_MEANING(type, name, initial, json, args, filled, to_settings, to_record, field, ...) \
    table.push_back(Meaning(FOLIO_PATH #name, __VA_ARGS__));
    // Each section, then its rows.
#define FOLIO_SECTION(place, meaning) table.push_back(Meaning(FOLIO_SECTION_NAME, meaning));
#define FOLIO_SECTION_MEMBER(type, name, initial, json, args, filled, to_settings, to_record, field, ...) \
    table.push_back(Meaning(FOLIO_SECTION_NAME "." #name, __VA_ARGS__));
#define FOLIO_SECTION_END
#include "settings/model/sections.def"
    // Each kind of image has the rows of its kind, the kind's name in their text.
#define FOLIO_IMAGE_MEANING(images, ...) \
    if (ImagesInclude(images, mono)) {   \
        FOLIO_MEANING(__VA_ARGS__)       \
    }
    {
        const bool mono = false;
#define FOLIO_IMAGE_MEMBER FOLIO_IMAGE_MEANING
#define FOLIO_PATH "Compression.Color."
#define FOLIO_IMAGES "colour"
#include "settings/model/image_members.def"
#undef FOLIO_PATH
#undef FOLIO_IMAGES
    }
    {
        const bool mono = false;
#define FOLIO_IMAGE_MEMBER FOLIO_IMAGE_MEANING
#define FOLIO_PATH "Compression.Gray."
#define FOLIO_IMAGES "grey"
#include "settings/model/image_members.def"
#undef FOLIO_PATH
#undef FOLIO_IMAGES
    }
    {
        const bool mono = true;
#define FOLIO_IMAGE_MEMBER FOLIO_IMAGE_MEANING
#define FOLIO_PATH "Compression.Mono."
#define FOLIO_IMAGES "monochrome"
#include "settings/model/image_members.def"
#undef FOLIO_PATH
#undef FOLIO_IMAGES
    }
#undef FOLIO_IMAGE_MEANING
#define FOLIO_MEMBER FOLIO_MEANING
#define FOLIO_PATH "Notification.V6."
#include "settings/model/notification_v6_members.def"
#undef FOLIO_PATH
#undef FOLIO_MEANING
    return table;
}

#undef FOLIO_BOX_EDGES
#undef FOLIO_DRIVER_CODE
#undef FOLIO_DRIVER_FLAG

const std::vector<MemberMeaning>& Meanings() {
    static const std::vector<MemberMeaning> table = BuildMeanings();
    return table;
}

}  // namespace

std::span<const MemberMeaning> MemberMeanings() {
    return Meanings();
}

const MemberMeaning* FindMemberMeaning(std::string_view path) {
    const std::vector<MemberMeaning>& table = Meanings();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const MemberMeaning& meaning) { return path == meaning.path; });
    return found == table.end() ? nullptr : &*found;
}

}  // namespace Quorvane::Folioprint::PrintSettings::Json
