#pragma once

// The Watermark section.

#include <cstdint>
#include <string>

#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

struct WatermarkRecord {
    uint32_t Style = 0;
    std::u16string PictureFileName;
    std::u16string Text = u"CONFIDENTIAL";
    int32_t PictureScale = -1;
    uint32_t TextColor = 255;
    std::u16string FontName = u"Arial";
    int32_t FontSize = 0;
    bool DiagonalText = true;
    uint32_t ZOrder = 0;
    uint32_t VerticalPosition = 1;  // 1 is the middle
    uint32_t HorizontalPosition = 1;
    uint32_t Transparency = 0;
    bool VisibleInPrint = true;
    bool VisibleInDisplay = true;
};

class Watermark final : public Section<WatermarkRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
