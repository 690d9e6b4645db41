/*
 * Declares the Security section as one record, with a field for each row of security_members.def,
 * held by the common Section wrapper.
 */
#pragma once

// The Security section.

#include <cstdint>
#include <string>

#include "settings/model/member_table.h"
#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

struct SecurityRecord {
// Each row of the member table expands to one field declaration.
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/security_members.def"
};

class Security final : public Section<SecurityRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
