#pragma once

// The OpenAction record.

#include <cstdint>

#include "settings/model/member_table.h"

namespace Quorvane::Folioprint::PrintSettings {

// How a viewer opens the PDF; a plain record owned directly by the settings object.
struct OpenAction {
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/open_action_members.def"
};

}  // namespace Quorvane::Folioprint::PrintSettings
