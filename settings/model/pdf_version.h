#pragma once

// The PDFVersion section.

#include <cstdint>
#include <string>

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
    uint32_t Version = 4;
    uint32_t WhenErroredPDFAX = 0;
    bool UseTrimBox = false;
    PageBox TrimBox;
    bool UseBleedBox = false;
    PageBox BleedBox;
    std::u16string ICCFileName;
};

class PDFVersion final : public Section<PDFVersionRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
