#pragma once

// The OpenAction record.

#include <cstdint>

namespace Quorvane::Folioprint::PrintSettings {

// How a viewer opens the PDF; a plain record owned directly by the settings object.
struct OpenAction {
    uint32_t PageLayout = 0;
    uint32_t Binding = 1;
    uint32_t PageAdjust = 0;
    uint32_t PageMode = 0;
    uint32_t StartPage = 1;
    bool FullScreen = false;
    bool ShowDocumentTitle = false;
    bool HideMenu = false;
    bool HideToolBar = false;
    bool HideWindowControl = false;
    bool FitToPage = false;
    bool CenterWindow = false;
};

}  // namespace Quorvane::Folioprint::PrintSettings
