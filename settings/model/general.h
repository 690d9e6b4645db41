#pragma once

// The General section.

#include <cstdint>
#include <string>

#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

struct GeneralRecord {
    bool Linearize = true;
    uint32_t OpenPDF = 1;
    uint32_t WhenSameName = 0;
    bool NoOutputBlankPage = false;
    bool URLLink = false;
    uint32_t SaveStyle = 0;
    std::u16string OutputFolder;
    uint32_t PaperType = 0;
    uint16_t PaperName = 9;  // a paper-size code (9 is A4); the form name lives in Addition.Str["PaperName"]
    float PaperWidth = 210.0f;
    float PaperHeight = 297.0f;
    uint32_t PaperOrientation = 0;
    uint32_t PaperResolution = 600;
    uint32_t Scale = 100;
};

class General final : public Section<GeneralRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
