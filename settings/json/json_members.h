#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "settings/model/settings_set.h"
#include "settings/model/value_rules.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

// The members of each section object of a settings document, with the rule that forces a read value into
// its field, made from the sections' member tables (settings/model/sections.def). The reader and the
// writer walk the same lists, so a member's name, kind and field are stated once. A member list is a function
// object called with a record (const for writing) and a visitor that offers Bool, Int, Unsigned, Float, Text,
// KeptText, FontNames and Object. Each list is in ascending byte order of the names, the order of the written
// document, so the writer appends every member at the end of its object. The order of reading has no visible
// effect.

// The rules live with the member tables; the visitors name them here.
using ::Quorvane::Folioprint::PrintSettings::FloatRange;
using ::Quorvane::Folioprint::PrintSettings::IntRule;
using ::Quorvane::Folioprint::PrintSettings::kPaperRange;
using ::Quorvane::Folioprint::PrintSettings::Narrow;

// Which members of a nested object the writer puts in.
enum class ObjectForm {
    kFull,           // every member; the object always
    kNonEmptyTexts,  // texts only when not empty; the object only when a text went in
};

struct BoxMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Float("bottom", r.bottom);
        v.Float("left", r.left);
        v.Float("right", r.right);
        v.Float("top", r.top);
    }
};

// One row of a member table as the visitor's call.
#define FOLIO_VISIT(visit, ...) visit(__VA_ARGS__)
#define FOLIO_JSON_Bool(v, ...) v.Bool(__VA_ARGS__)
#define FOLIO_JSON_Int(v, ...) v.Int(__VA_ARGS__)
#define FOLIO_JSON_Unsigned(v, ...) v.Unsigned(__VA_ARGS__)
#define FOLIO_JSON_Float(v, ...) v.Float(__VA_ARGS__)
#define FOLIO_JSON_Text(v, ...) v.Text(__VA_ARGS__)
#define FOLIO_JSON_KeptText(v, ...) v.KeptText(__VA_ARGS__)
#define FOLIO_JSON_FontNames(v, ...) v.FontNames(__VA_ARGS__)
#define FOLIO_JSON_Images(v, name, field, mono) v.Object(name, field.data(), ImageMembers{mono})
#define FOLIO_JSON_Box(v, name, field) v.Object(name, field, BoxMembers{})
#define FOLIO_JSON_V6(v, name, field) v.Object(name, field.data(), V6Members{}, ObjectForm::kNonEmptyTexts)
#define FOLIO_JSON_MEMBER(type, name, initial, json, args, ...) \
    FOLIO_VISIT(FOLIO_JSON_##json, v, #name, r.name FOLIO_ARGS args);

struct ImageMembers {
    bool mono;
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
#define FOLIO_IMAGE_MEMBER(images, ...) \
    if (ImagesInclude(images, mono)) {  \
        FOLIO_JSON_MEMBER(__VA_ARGS__)  \
    }
#include "settings/model/image_members.def"
    }
};

struct V6Members {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
#define FOLIO_MEMBER FOLIO_JSON_MEMBER
#include "settings/model/notification_v6_members.def"
    }
};

// The eight keyed tables of Addition, by name; the value type of each table gives its members' kind.
struct AdditionTables {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Table("Bool", r.Bool);
        v.Table("Bool_Array", r.Bool_Array);
        v.Table("Float", r.Float);
        v.Table("Float_Array", r.Float_Array);
        v.Table("Int", r.Int);
        v.Table("Int_Array", r.Int_Array);
        v.Table("Str", r.Str);
        v.Table("Str_Array", r.Str_Array);
    }
};

// The root's members besides the sections: the set's name, version and comments, and the Addition tables.
inline constexpr char kNameMember[] = "PSName";
inline constexpr char kVersionMember[] = "PSVersion";
inline constexpr char kCommentMember[] = "PSComment";
inline constexpr char kAdditionMember[] = "Addition";

// The sections with fixed members, in reading order (Addition, read last, has tables instead): each as its
// name, its record in `impl` and its member list.
template <typename Impl, typename F>
void ForEachSection(Impl& impl, F&& f) {
#define FOLIO_SECTION(place, meaning) f(FOLIO_SECTION_NAME, impl.place, [](auto& r, auto& v) {
#define FOLIO_SECTION_MEMBER FOLIO_JSON_MEMBER
#define FOLIO_SECTION_END \
    });
#include "settings/model/sections.def"
}

#undef FOLIO_VISIT
#undef FOLIO_JSON_Bool
#undef FOLIO_JSON_Int
#undef FOLIO_JSON_Unsigned
#undef FOLIO_JSON_Float
#undef FOLIO_JSON_Text
#undef FOLIO_JSON_KeptText
#undef FOLIO_JSON_FontNames
#undef FOLIO_JSON_Images
#undef FOLIO_JSON_Box
#undef FOLIO_JSON_V6
#undef FOLIO_JSON_MEMBER

}  // namespace Quorvane::Folioprint::PrintSettings::Json
