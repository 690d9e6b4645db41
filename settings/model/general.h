/*
 * Declares the General section, whose record gets one defaulted member per row of the general
 * member table.
 */
#pragma once

// The General section.

#include <cstdint>
#include <string>

#include "settings/model/member_table.h"
#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

struct GeneralRecord {
// Each table row becomes a member with its initial value; the table undefines this macro
// afterwards.
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/general_members.def"
};

class General final : public Section<GeneralRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
