#pragma once

// The Summary section.

#include <cstdint>
#include <string>

#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

struct SummaryRecord {
    std::u16string Title;
    std::u16string Subject;
    std::u16string Author;
    std::u16string Keywords;
    std::u16string Creator;
    bool EmbedPSFileName = false;
};

class Summary final : public Section<SummaryRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
