// The flat settings record's initial values and release.

#include "settings/model/settings_record.h"

#include <cstdlib>

#include "settings/model/fixed_text.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

constexpr ImageBlock kInitialImageBlock{0, 4, 0, 225, 150};
constexpr ImageBlock kInitialMonoImageBlock{0, 0, 0, 225, 150};

}  // namespace

void InitSettingsRecord(SettingsRecord* record) {
    if (!record) {
        return;
    }
    SettingsRecord& r = *record;
    r.RecordTag = kRecordTagInitial;
    r.PaperResolution = 600;
    r.Version = 3;
    r.Linearize = 1;
    r.LegacyOpenPDF = 1;
    StoreText(r.PaperWidthText, u"210");
    StoreText(r.PaperHeightText, u"297");
    r.WhenSameName = 0;
    r.NoOutputBlankPage = 0;
    r.SaveStyle = 0;
    ClearText(r.OutputFolder);
    r.ASCIIFormat = 0;
    r.ColorImageBlock = kInitialImageBlock;
    r.GrayImageBlock = kInitialImageBlock;
    r.MonoImageBlock = kInitialMonoImageBlock;
    r.TextAndLineArt = 1;
    r.HighCompress = 0;
    r.Title = nullptr;
    r.Subject = nullptr;
    r.Keywords = nullptr;
    r.Author = nullptr;
    r.Comment = nullptr;
    r.SummaryAux1 = 0;
    r.SummaryAux2 = 0;
    r.SummaryAuxText = nullptr;
    r.SummaryAux3 = 0;
    r.SummaryAuxText2 = nullptr;
    r.SecurityAuxFlag = 0;
    r.PDF13_DisallowPrint = 0;
    r.PDF13_DisallowModify = 0;
    r.PDF13_DisallowCopy = 0;
    r.PDF13_DisallowAnnotate = 0;
    r.AllowAccessFromScreenReader = 1;
    r.AllowCopyContent = 1;
    r.EditPermission = 5;
    r.PrintPermission = 2;
    r.NoEmbedFontStyle = 1;
    r.EmbedBase14 = 1;
    r.WhenFailedToEmbed = 1;
    r.FontCount = 0;
    r.FontNames = nullptr;
    ClearText(r.UserPassword);
    ClearText(r.MasterPassword);
    ClearText(r.FilePath);
    r.WatermarkStyle = 0;
    r.WatermarkTextFlag = 0;
    ClearText(r.PictureFileName);
    r.PictureScale = 0;
    r.Transparency = 70;
    r.ZOrder = 1;
    ClearText(r.WatermarkText);
    ClearText(r.WatermarkFontName);
    r.FontSize = 0;
    r.TextColor = 0;
    r.DiagonalText = 0;
    r.WatermarkAux2 = 0;
    r.HorizontalPosition = 0;
    r.WatermarkHCenterFlag = 0;
    r.EmbedPSFileName = 0;
    r.VerticalPosition = 0;
    r.WatermarkVCenterFlag = 0;
    r.BlackToK100 = 0;
    r.VisibleInPrint = 1;
    r.VisibleInDisplay = 1;
    r.NotPaperType = 1;
    r.PaperWidthValue = 210000;
    r.PaperHeightValue = 297000;
    r.PaperSize = 9;
    StoreText(r.PaperFormName, u"A4");
    r.PaperAux = 0;
    r.PaperOrientation = 0;
    r.Scale = 100;
    r.VersionFallbackFlag = 0;
    r.PageLayout = 0;
    r.PageMode = 0;
    r.HideToolBar = 0;
    r.HideMenu = 0;
    r.HideWindowControl = 0;
    r.FitToPage = 0;
    r.CenterWindow = 0;
    r.ShowDocumentTitle = 0;
    r.FullScreen = 0;
    r.URLLink = 0;
    r.Binding = 0;
    r.NotifyIdLow = 0;
    r.NotifyIdHigh = 0;
    ClearText(r.NotificationNameBlock);
    r.OptionFlags = 0;
    r.StartPage = 0;
    r.PageAdjust = 0;
    r.ColorAux = 0;
    r.ProfileAux1 = 0;
    r.ProfileAux2 = 0;
    r.ProfileAux3 = 0;
    ClearText(r.ICCFileName);
    r.WhenErroredPDFAX = 0;
    r.Creator = nullptr;
    r.UseTrimBox = 0;
    std::fill_n(r.TrimBox, 4, 0.0f);
    r.UseBleedBox = 0;
    std::fill_n(r.BleedBox, 4, 0.0f);
    StoreText(r.PSName, u"");
    StoreText(r.PrintStart, u"");
    StoreText(r.PrintEnd, u"");
    StoreText(r.PageStart, u"");
    StoreText(r.PageEnd, u"");
    r.OpenPDF = 0;
    r.ExtraText = nullptr;
    r.SecurityLevel = -1;
    std::fill_n(r.ExtraValues, 8, 0u);
    r.ExtraValue = 0;
    r.HeaderMajor = 3;
    r.HeaderMinor = 0;
    r.ExtraCount = 0;
    r.ExtraEntries = nullptr;
}

void ReleaseSettingsRecord(SettingsRecord* record) {
    if (!record) {
        return;
    }
    SettingsRecord& r = *record;
    FreeOwned(r.Title);
    FreeOwned(r.Subject);
    FreeOwned(r.Keywords);
    FreeOwned(r.Author);
    FreeOwned(r.Creator);
    FreeOwned(r.Comment);
    FreeOwned(r.SummaryAuxText);
    FreeOwned(r.SummaryAuxText2);
    FreeOwned(r.FontNames);
    FreeOwned(r.ExtraText);
    ReleaseExtraEntries(r);
}

void ReleaseExtraEntries(SettingsRecord& record) {
    if (record.ExtraEntries) {
        for (uint32_t i = 0; i < record.ExtraCount; ++i) {
            FreeOwned(record.ExtraEntries[i].Data);
        }
    }
    FreeOwned(record.ExtraEntries);
    record.ExtraCount = 0;
}

}  // namespace Quorvane::Folioprint::PrintSettings
