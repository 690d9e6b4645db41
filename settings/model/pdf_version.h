#pragma once

// The PDFVersion section.

#include <cstdint>
#include <string>

#include "settings/model/member_table.h"
#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

// Page box edges in the order left, top, right, bottom.
struct PageBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const PageBox&) const = default;
};

struct PDFVersionRecord {
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/pdf_version_members.def"
};

class PDFVersion final : public Section<PDFVersionRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
