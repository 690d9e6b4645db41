/*
 * Declares the Watermark section as one record, with a field for each row of
 * watermark_members.def, held by the common Section wrapper.
 */
#pragma once

// The Watermark section.

#include <cstdint>
#include <string>

#include "settings/model/member_table.h"
#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

struct WatermarkRecord {
// Each row of the member table expands to one field declaration.
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/watermark_members.def"
};

class Watermark final : public Section<WatermarkRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
