// Conversion between the flat settings record and the settings set.

#include "settings/model/record_conversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "settings/model/fixed_text.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

// Range limits compare as signed 32-bit values, whatever the field's own type.
int32_t Limit(uint32_t value, int32_t low, int32_t high) {
    return std::clamp(static_cast<int32_t>(value), low, high);
}
int32_t Limit(int32_t value, int32_t low, int32_t high) {
    return std::clamp(value, low, high);
}

bool NonZero(uint32_t value) {
    return value != 0;
}
bool IsOne(uint32_t value) {
    return value == 1;
}

std::u16string HeapText(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

char16_t* NewHeapText(const std::u16string& text) {
    auto* copy = static_cast<char16_t*>(std::calloc(text.size() + 1, sizeof(char16_t)));
    if (copy) {
        std::copy(text.begin(), text.end(), copy);
    }
    return copy;
}

// Paper edges in millimetres as the record's decimal text: "%f", cut to 8 characters (210.0 -> "210.0000").
template <size_t N>
void StorePaperText(char16_t (&field)[N], float millimetres) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(millimetres),
                                            std::chars_format::fixed, 6);
    const size_t length = error == std::errc() ? std::min<size_t>(end - buffer, 8) : 0;
    const std::u16string text(buffer, buffer + length);
    StoreText(field, text);
}

// Text that does not parse as a decimal number counts as 0; the result is kept to a printable paper.
float ParsePaperText(std::u16string_view text) {
    std::string ascii;
    for (char16_t unit : text) {
        ascii.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    const char* begin = ascii.c_str();
    while (*begin == ' ' || *begin == '\t') {
        ++begin;
    }
    if (*begin == '+') {
        ++begin;
    }
    double value = 0.0;
    const auto [ptr, error] = std::from_chars(begin, ascii.c_str() + ascii.size(), value);
    if (error != std::errc() || std::isnan(value)) {
        value = 0.0;
    }
    return static_cast<float>(std::clamp(value, 25.4, 3276.7));
}

// The single-precision product, truncated toward zero; kept inside int32 so no value is undefined.
int32_t HundredthsOf(float millimetres) {
    const float product = millimetres * 100.0f;
    if (std::isnan(product)) {
        return 0;
    }
    if (product >= 2147483520.0f) {  // largest float below 2^31
        return std::numeric_limits<int32_t>::max();
    }
    if (product <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(product);
}

uint8_t QualityFromLevel(uint32_t level) {
    switch (level) {
        case 0:
            return 60;
        case 1:
            return 70;
        case 2:
            return 80;
        case 4:
            return 100;
        default:
            return 95;
    }
}

uint32_t LevelFromQuality(uint8_t quality) {
    if (quality <= 60) {
        return 0;
    }
    if (quality <= 70) {
        return 1;
    }
    if (quality <= 80) {
        return 2;
    }
    return quality <= 95 ? 3 : 4;
}

// Watermark style codes are swapped between the record and the settings.
uint32_t SwapStyle(uint32_t style) {
    return style == 1 ? 2 : style == 2 ? 1 : 0;
}

void ImageFromBlock(const ImageBlock& block, CompressImage& image) {
    ImageCompressionRecord& r = image.data();
    r.CompressionMethod = block.Method;
    r.DownSamplingMethod = block.DownSampling;
    r.JpegQuality = QualityFromLevel(block.QualityLevel);
    r.ResolutionThreshold = Limit(block.Threshold, 10, 24000);
    r.ResolutionTarget = Limit(block.Target, 10, 24000);
}

void MonoFromBlock(const ImageBlock& block, MonoImage& image) {
    ImageCompressionRecord& r = image.data();
    r.MonoCompressionMethod = block.Method;
    r.DownSamplingMethod = block.DownSampling;
    r.ResolutionThreshold = Limit(block.Threshold, 10, 24000);
    r.ResolutionTarget = Limit(block.Target, 10, 24000);
}

ImageBlock BlockFromImage(const CompressImage& image) {
    const ImageCompressionRecord& r = image.data();
    return {r.CompressionMethod, LevelFromQuality(r.JpegQuality), r.DownSamplingMethod, r.ResolutionThreshold,
            r.ResolutionTarget};
}

ImageBlock BlockFromMono(const MonoImage& image) {
    const ImageCompressionRecord& r = image.data();
    return {r.MonoCompressionMethod, 5, r.DownSamplingMethod, r.ResolutionThreshold, r.ResolutionTarget};
}

}  // namespace

void RecordToSettings(SettingsSet& settings, const SettingsRecord& r) {
    settings.PSName = std::u16string(FieldText(r.PSName));
    settings.PSVersion = kDefaultPSVersion;
    settings.PSComment[0] = HeapText(r.Comment);

    General general;
    GeneralRecord& g = general.data();
    g.Linearize = r.Linearize != 0;
    g.OpenPDF = r.OpenPDF;
    g.WhenSameName = NonZero(r.WhenSameName);
    g.NoOutputBlankPage = r.NoOutputBlankPage != 0;
    g.URLLink = r.URLLink != 0;
    g.SaveStyle = r.SaveStyle;
    g.OutputFolder = FieldText(r.OutputFolder);
    g.PaperType = r.NotPaperType == 0 ? 1 : 0;
    g.PaperName = r.PaperSize;
    g.PaperWidth = ParsePaperText(FieldText(r.PaperWidthText));
    g.PaperHeight = ParsePaperText(FieldText(r.PaperHeightText));
    g.PaperOrientation = NonZero(r.PaperOrientation);
    g.PaperResolution = r.PaperResolution;
    g.Scale = Limit(r.Scale, 10, 400);
    settings.General.data() = g;

    PDFVersion version;
    PDFVersionRecord& v = version.data();
    v.Version = r.Version;
    v.WhenErroredPDFAX = NonZero(r.WhenErroredPDFAX);
    v.ICCFileName = FieldText(r.ICCFileName);
    v.UseTrimBox = r.UseTrimBox != 0;
    v.TrimBox = {r.TrimBox[0], r.TrimBox[1], r.TrimBox[2], r.TrimBox[3]};
    v.UseBleedBox = r.UseBleedBox != 0;
    v.BleedBox = {r.BleedBox[0], r.BleedBox[1], r.BleedBox[2], r.BleedBox[3]};
    settings.PDFVersion.data() = v;

    Compression compression;
    CompressionRecord& c = compression.data();
    ImageFromBlock(r.ColorImageBlock, c.Color);
    ImageFromBlock(r.GrayImageBlock, c.Gray);
    MonoFromBlock(r.MonoImageBlock, c.Mono);
    c.ASCIIFormat = r.ASCIIFormat != 0;
    c.TextAndLineArt = r.TextAndLineArt != 0;
    c.HighCompress = r.HighCompress != 0;
    settings.Compression.data() = c;

    Font font;
    FontRecord& f = font.data();
    f.EmbedFontStyle = r.NoEmbedFontStyle == 0 ? 1 : 0;
    f.EmbedBase14 = r.EmbedBase14 != 0;
    f.WhenFailedToEmbed = NonZero(r.WhenFailedToEmbed);
    if (r.FontCount > 0 && r.FontNames) {
        for (int32_t i = 0; i < r.FontCount; ++i) {
            f.Fonts.insert(std::u16string(FieldText(r.FontNames[i].Name)));
        }
    }
    settings.Font.data() = f;

    Security security;
    SecurityRecord& s = security.data();
    s.UserPassword = FieldText(r.UserPassword);
    s.MasterPassword = FieldText(r.MasterPassword);
    s.AllowAccessFromScreenReader = NonZero(r.AllowAccessFromScreenReader);
    s.AllowCopyContent = NonZero(r.AllowCopyContent);
    s.EditPermission = r.EditPermission;
    s.PrintPermission = r.PrintPermission;
    const int32_t level = r.SecurityLevel;
    s.Level = (level == 0 || (level >= 2 && level <= 5)) ? static_cast<uint32_t>(level) : 1;
    s.PDF13_DisallowPrint = r.PDF13_DisallowPrint != 0;
    s.PDF13_DisallowModify = r.PDF13_DisallowModify != 0;
    s.PDF13_DisallowCopy = r.PDF13_DisallowCopy != 0;
    s.PDF13_DisallowAnnotate = r.PDF13_DisallowAnnotate != 0;
    settings.Security.data() = s;

    Color color;
    color.BlackToK100 = r.BlackToK100 != 0;
    settings.Color = color;

    Watermark watermark;
    WatermarkRecord& w = watermark.data();
    w.Style = SwapStyle(r.WatermarkStyle);
    w.PictureFileName = FieldText(r.PictureFileName);
    w.PictureScale = r.PictureScale > 0 ? std::min(r.PictureScale, 6400) : 0;
    w.Text = FieldText(r.WatermarkText);
    w.FontName = FieldText(r.WatermarkFontName);
    w.FontSize = r.FontSize > 0 ? Limit(r.FontSize, 8, 120) : 0;
    w.TextColor = r.TextColor;
    w.DiagonalText = r.DiagonalText != 0;
    w.Transparency = Limit(r.Transparency, 0, 100);
    w.HorizontalPosition = r.HorizontalPosition == kHorizontalFirst  ? 0
                           : r.HorizontalPosition == kHorizontalLast ? 2
                                                                     : 1;
    w.VerticalPosition = r.VerticalPosition == kVerticalFirst  ? 0
                         : r.VerticalPosition == kVerticalLast ? 2
                                                               : 1;
    w.VisibleInPrint = r.VisibleInPrint != 0;
    w.VisibleInDisplay = r.VisibleInDisplay != 0;
    w.ZOrder = IsOne(r.ZOrder);
    settings.Watermark.data() = w;

    OpenAction open;
    open.PageLayout = r.PageLayout;
    open.PageMode = r.PageMode;
    open.PageAdjust = r.PageAdjust;
    open.StartPage = r.StartPage;
    open.Binding = r.Binding == 0 ? 1 : 2;
    open.FullScreen = r.FullScreen != 0;
    open.ShowDocumentTitle = r.ShowDocumentTitle != 0;
    open.HideMenu = r.HideMenu != 0;
    open.HideToolBar = r.HideToolBar != 0;
    open.HideWindowControl = r.HideWindowControl != 0;
    open.FitToPage = r.FitToPage != 0;
    open.CenterWindow = r.CenterWindow != 0;
    settings.OpenAction = open;

    Summary summary;
    SummaryRecord& m = summary.data();
    m.Title = HeapText(r.Title);
    m.Subject = HeapText(r.Subject);
    m.Author = HeapText(r.Author);
    m.Keywords = HeapText(r.Keywords);
    m.Creator = HeapText(r.Creator);
    m.EmbedPSFileName = r.EmbedPSFileName != 0;
    settings.Summary.data() = m;

    Notification notification;
    NotificationV6Record& n = notification.V6().data();
    n.ID_High = r.NotifyIdHigh;
    n.ID_Low = r.NotifyIdLow;
    n.PrintStart = FieldText(r.PrintStart);
    n.PrintEnd = FieldText(r.PrintEnd);
    n.PageStart = FieldText(r.PageStart);
    n.PageEnd = FieldText(r.PageEnd);
    settings.Notification.data() = notification.data();

    Addition addition;
    if (r.OptionFlags & kOptionDeletePSAfterPrint) {
        addition.data().Bool[u"DeletePSAfterPrint"] = true;
    }
    addition.data().Str[u"PaperName"] = FieldText(r.PaperFormName);
    settings.Addition.data() = addition.data();
}

void SettingsToRecord(const SettingsSet& settings, SettingsRecord* record) {
    if (!record) {
        return;
    }
    SettingsRecord& r = *record;
    const GeneralRecord& g = settings.General.data();
    const PDFVersionRecord& v = settings.PDFVersion.data();
    const CompressionRecord& c = settings.Compression.data();
    const SummaryRecord& m = settings.Summary.data();
    const SecurityRecord& s = settings.Security.data();
    const FontRecord& f = settings.Font.data();
    const WatermarkRecord& w = settings.Watermark.data();
    const OpenAction& open = settings.OpenAction;
    const Color& color = settings.Color;

#define FOLIO_RECORD_FIELD(type, name, extent, initial, from_settings) StoreTableValue(r.name, from_settings);
#include "settings/model/settings_record_fields.def"

    r.PaperResolution = g.PaperResolution;
    r.Version = v.Version;
    r.Linearize = g.Linearize;
    StorePaperText(r.PaperWidthText, g.PaperWidth);
    StorePaperText(r.PaperHeightText, g.PaperHeight);
    r.WhenSameName = IsOne(g.WhenSameName);
    r.NoOutputBlankPage = g.NoOutputBlankPage;
    r.SaveStyle = NonZero(g.SaveStyle);

    r.ASCIIFormat = c.ASCIIFormat;
    r.TextAndLineArt = c.TextAndLineArt;
    r.HighCompress = c.HighCompress;
    r.ColorImageBlock = BlockFromImage(c.Color);
    r.GrayImageBlock = BlockFromImage(c.Gray);
    r.MonoImageBlock = BlockFromMono(c.Mono);

    // Whatever the record held before is freed, not leaked, before it is replaced.
    for (auto [target, text] : {std::pair{&r.Title, &m.Title}, std::pair{&r.Subject, &m.Subject},
                                std::pair{&r.Keywords, &m.Keywords}, std::pair{&r.Author, &m.Author},
                                std::pair{&r.Creator, &m.Creator}}) {
        FreeOwned(*target);
        *target = NewHeapText(*text);
    }

    r.PDF13_DisallowPrint = s.PDF13_DisallowPrint;
    r.PDF13_DisallowModify = s.PDF13_DisallowModify;
    r.PDF13_DisallowCopy = s.PDF13_DisallowCopy;
    r.PDF13_DisallowAnnotate = s.PDF13_DisallowAnnotate;
    r.AllowAccessFromScreenReader = s.AllowAccessFromScreenReader;
    r.AllowCopyContent = s.AllowCopyContent;
    r.EditPermission = s.EditPermission;
    r.PrintPermission = s.PrintPermission;

    r.NoEmbedFontStyle = f.EmbedFontStyle == 0 ? 1 : 0;
    r.EmbedBase14 = f.EmbedBase14;
    r.WhenFailedToEmbed = IsOne(f.WhenFailedToEmbed);
    FreeOwned(r.FontNames);
    r.FontCount = 0;
    if (!f.Fonts.empty() && f.Fonts.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        r.FontNames = static_cast<FontNameEntry*>(std::calloc(f.Fonts.size(), sizeof(FontNameEntry)));
        if (r.FontNames) {
            for (const std::u16string& name : f.Fonts) {
                StoreText(r.FontNames[r.FontCount++].Name, name);
            }
        }
    }
    StoreText(r.UserPassword, s.UserPassword);
    StoreText(r.MasterPassword, s.MasterPassword);

    r.WatermarkStyle = SwapStyle(w.Style);
    StoreText(r.PictureFileName, w.PictureFileName);
    StoreText(r.WatermarkText, w.Text);
    StoreText(r.WatermarkFontName, w.FontName);
    r.PictureScale = w.PictureScale;
    r.Transparency = static_cast<int32_t>(w.Transparency);
    r.FontSize = w.FontSize;
    r.TextColor = w.TextColor;
    r.DiagonalText = w.DiagonalText;
    r.ZOrder = IsOne(w.ZOrder);
    r.HorizontalPosition =
        (w.HorizontalPosition == 1 || w.HorizontalPosition == 2) ? w.HorizontalPosition : 0;
    r.VerticalPosition = (w.VerticalPosition == 0 || w.VerticalPosition == 2) ? w.VerticalPosition : 1;
    r.EmbedPSFileName = m.EmbedPSFileName;
    r.BlackToK100 = color.BlackToK100;
    r.ColorMode = color.ColorMode;
    r.GrayDecreasingMethod = color.GrayDecreasingMethod;
    r.MonoDecreasingMethod = color.MonoDecreasingMethod;
    r.MonoImageThreshold = color.MonoImageThreshold;
    r.VisibleInPrint = w.VisibleInPrint;
    r.VisibleInDisplay = w.VisibleInDisplay;

    r.NotPaperType = g.PaperType == 0 ? 1 : 0;
    r.PaperWidthValue = HundredthsOf(g.PaperWidth);
    r.PaperHeightValue = HundredthsOf(g.PaperHeight);
    r.PaperSize = g.PaperName;
    r.PaperOrientation = NonZero(g.PaperOrientation);
    r.Scale = g.Scale;

    r.PageLayout = open.PageLayout;
    r.PageMode = open.PageMode;
    r.StartPage = open.StartPage;
    r.PageAdjust = open.PageAdjust;
    r.HideToolBar = open.HideToolBar;
    r.HideMenu = open.HideMenu;
    r.HideWindowControl = open.HideWindowControl;
    r.FitToPage = open.FitToPage;
    r.CenterWindow = open.CenterWindow;
    r.ShowDocumentTitle = open.ShowDocumentTitle;
    r.FullScreen = open.FullScreen;
    r.URLLink = g.URLLink;
    r.Binding = open.Binding;

    r.NotifyIdLow = settings.Notification.data().ID;
    StoreText(r.ICCFileName, v.ICCFileName);
    r.WhenErroredPDFAX = IsOne(v.WhenErroredPDFAX);
    r.UseTrimBox = v.UseTrimBox;
    r.TrimBox[0] = v.TrimBox.left;
    r.TrimBox[1] = v.TrimBox.top;
    r.TrimBox[2] = v.TrimBox.right;
    r.TrimBox[3] = v.TrimBox.bottom;
    r.UseBleedBox = v.UseBleedBox;
    r.BleedBox[0] = v.BleedBox.left;
    r.BleedBox[1] = v.BleedBox.top;
    r.BleedBox[2] = v.BleedBox.right;
    r.BleedBox[3] = v.BleedBox.bottom;

    StoreText(r.PSName, settings.PSName);
    const std::u16string& message = settings.Notification.data().RegisterMessageString;
    StoreText(r.PrintStart, message);
    StoreText(r.PrintEnd, message);
    StoreText(r.PageStart, message);
    StoreText(r.PageEnd, message);
    r.OpenPDF = g.OpenPDF;
    r.SecurityLevel = static_cast<int32_t>(s.Level);
    ReleaseExtraEntries(r);
}

}  // namespace Quorvane::Folioprint::PrintSettings
