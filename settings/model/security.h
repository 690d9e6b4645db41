#pragma once

// The Security section.

#include <cstdint>
#include <string>

#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

struct SecurityRecord {
    std::u16string UserPassword;
    std::u16string MasterPassword;
    bool AllowCopyContent = false;
    bool AllowAccessFromScreenReader = true;
    uint32_t EditPermission = 2;
    uint32_t PrintPermission = 0;
    uint32_t Level = 4;
    bool PDF13_DisallowPrint = true;
    bool PDF13_DisallowModify = true;
    bool PDF13_DisallowCopy = true;
    bool PDF13_DisallowAnnotate = false;
};

class Security final : public Section<SecurityRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
