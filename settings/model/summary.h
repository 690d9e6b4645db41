/*
 * Declares the Summary section as one record, with a field for each row of summary_members.def,
 * held by the common Section wrapper.
 */
#pragma once

// The Summary section.

#include <cstdint>
#include <string>

#include "settings/model/member_table.h"
#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

struct SummaryRecord {
// Each row of the member table expands to one field declaration.
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/summary_members.def"
};

class Summary final : public Section<SummaryRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
