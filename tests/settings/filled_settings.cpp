// A settings set with every field away from its default.

#include "tests/settings/filled_settings.h"

#include <type_traits>

namespace Quorvane::Folioprint::Testing {

using namespace PrintSettings;

namespace {

// Assigns the filled value to the field, except when the value's type is OwnRows; then the field
// keeps its value, and because the test is made at compile time the assignment is never
// instantiated for that pair of types.
template <typename T, typename V>
void Fill(T& field, const V& value) {
    if constexpr (!std::is_same_v<V, OwnRows>) {
        field = value;
    }
}

}  // namespace

void FillSettings(SettingsSet& s) {
    s.PSName = u"Press quality, A3";
    s.PSVersion = 70001;
    s.PSComment = {{0, u"Prepared for the print shop"}, {1041, u"\u5370\u5237\u7528"}};

    // Every member of every section takes its table's filled value; every image the image rows' values.
#define FOLIO_FILL(type, name, initial, json, args, filled, ...) Fill(to.name, filled);
// Each section opens a block with its own `to` bound to s.place, so the FOLIO_SECTION_MEMBER
// lines, expanding to Fill(to.name, filled), reach that section's members; FOLIO_SECTION_END
// closes the block so the next section can bind `to` again.
#define FOLIO_SECTION(place, meaning) \
    {                                 \
        auto& to = s.place;
#define FOLIO_SECTION_MEMBER FOLIO_FILL
#define FOLIO_SECTION_END }
#include "settings/model/sections.def"
    {
        // The version 6 notification members sit inside two data() holders, so they are filled
        // from their own member list rather than from the section list.
        auto& to = s.Notification.data().V6.data();
#define FOLIO_MEMBER FOLIO_FILL
#include "settings/model/notification_v6_members.def"
    }
    // The three images share one member list; each is taken as a CompressImage so one loop fills
    // colour, gray and mono alike.
    for (CompressImage* image : {static_cast<CompressImage*>(&s.Compression.data().Color),
                                 static_cast<CompressImage*>(&s.Compression.data().Gray),
                                 static_cast<CompressImage*>(&s.Compression.data().Mono)}) {
        auto& to = image->data();
// Image rows carry an images column ahead of the usual ones; dropping it lines the rest up with
// FOLIO_FILL.
#define FOLIO_IMAGE_MEMBER(images, ...) FOLIO_FILL(__VA_ARGS__)
#include "settings/model/image_members.def"
    }
#undef FOLIO_FILL

    // The addition tables are filled by hand, with a negative integer, fractional floats and
    // arrays of several elements.
    AdditionRecord& a = s.Addition.data();
    a.Bool = {{u"DeletePSAfterPrint", true}, {u"Duplex", true}};
    a.Int = {{u"Copies", 2}, {u"Offset", -12}};
    a.Str = {{u"PaperName", u"A3"}, {u"Tray", u"Upper tray"}};
    a.Float = {{u"Gamma", 2.2f}, {u"Margin", 12.5f}};
    a.Bool_Array = {{u"Layers", {true, false, true}}};
    a.Int_Array = {{u"Pages", {1, 3, 5, 7}}};
    a.Str_Array = {{u"Recipients", {u"print shop", u"archive"}}};
    a.Float_Array = {{u"Ratios", {0.5f, 1.25f}}};
}

}  // namespace Quorvane::Folioprint::Testing
