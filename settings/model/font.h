#pragma once

// The Font section.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "settings/model/member_table.h"
#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

// Sorted by UTF-16 code unit, a prefix before the longer name; one entry per name.
using FontNameSet = std::set<std::u16string>;

struct FontRecord {
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/font_members.def"
};

class Font final : public Section<FontRecord> {
  public:
    void InsertFont(const std::u16string& name) { data().Fonts.insert(name); }
    size_t FontCount() const { return data().Fonts.size(); }
    // Position in sorted order; at or past the end gives an empty text.
    std::u16string FontAt(size_t position) const;
};

}  // namespace Quorvane::Folioprint::PrintSettings
