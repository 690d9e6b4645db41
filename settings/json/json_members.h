#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

// The members of each section object of a settings document, with the rule that forces a read value into
// its field. The reader and the writer walk the same lists, so a member's name, kind and field are stated
// once. A member list is a function object called with a record (const for writing) and a visitor that
// offers Bool, Int, Unsigned, Float, Text, KeptText, FontNames and Object.
// Each list is in ascending byte order of the names, the order of the written document, so the writer
// appends every member at the end of its object. The order of reading has no visible effect.

// How a number read into an integer field is narrowed.
struct IntRule {
    enum Kind {
        kRange,        // below `low` gives `low`, above `high` gives `high`
        kLowBits,      // the field keeps the low bits it has room for
        kLow24,        // the low 24 bits (a colour); written as an unsigned number
        kJpegQuality,  // the low byte, at most 100
        kFontSize,     // 0 or less gives 0, 1 to 7 give 8, above 120 gives 120
    };
    Kind kind;
    int32_t low = 0;
    int32_t high = 0;
};

constexpr IntRule Range(int32_t low, int32_t high) {
    return {IntRule::kRange, low, high};
}
inline constexpr IntRule kLowBits{IntRule::kLowBits};
inline constexpr IntRule kLow24{IntRule::kLow24};
inline constexpr IntRule kJpegQuality{IntRule::kJpegQuality};
inline constexpr IntRule kFontSize{IntRule::kFontSize};

// A number already truncated to 32 bits, forced into a field by its rule.
template <typename Field>
Field Narrow(int32_t value, const IntRule& rule) {
    const auto clamp = [](int32_t v, int32_t low, int32_t high) { return std::min(std::max(v, low), high); };
    switch (rule.kind) {
        case IntRule::kRange:
            return static_cast<Field>(clamp(value, rule.low, rule.high));
        case IntRule::kLowBits:
            return static_cast<Field>(value);
        case IntRule::kLow24:
            return static_cast<Field>(static_cast<uint32_t>(value) & 0x00FFFFFFu);
        case IntRule::kJpegQuality:
            return static_cast<Field>(std::min<uint8_t>(static_cast<uint8_t>(value), 100));
        case IntRule::kFontSize:
            return static_cast<Field>(value <= 0 ? 0 : clamp(value, 8, 120));
    }
    return static_cast<Field>(value);
}

struct FloatRange {
    float low;
    float high;
};
inline constexpr FloatRange kPaperRange{25.4f, 3276.7f};

// Which members of a nested object the writer puts in.
enum class ObjectForm {
    kFull,           // every member; the object always
    kNonEmptyTexts,  // texts only when not empty; the object only when a text went in
};

struct GeneralMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Bool("Linearize", r.Linearize);
        v.Bool("NoOutputBlankPage", r.NoOutputBlankPage);
        v.Int("OpenPDF", r.OpenPDF, Range(0, 3));
        v.Text("OutputFolder", r.OutputFolder);
        v.Float("PaperHeight", r.PaperHeight, kPaperRange);
        v.Int("PaperName", r.PaperName, Range(1, 32767));
        v.Int("PaperOrientation", r.PaperOrientation, Range(0, 1));
        v.Int("PaperResolution", r.PaperResolution, Range(72, 3600));
        v.Int("PaperType", r.PaperType, Range(0, 1));
        v.Float("PaperWidth", r.PaperWidth, kPaperRange);
        v.Int("SaveStyle", r.SaveStyle, Range(0, 1));
        v.Int("Scale", r.Scale, Range(10, 400));
        v.Bool("URLLink", r.URLLink);
        v.Int("WhenSameName", r.WhenSameName, Range(0, 3));
    }
};

struct ImageMembers {
    bool mono;
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        if (!mono) {
            v.Int("CompressionMethod", r.CompressionMethod, Range(0, 4));
        }
        v.Int("DownSamplingMethod", r.DownSamplingMethod, Range(0, 3));
        if (mono) {
            v.Int("MonoCompressionMethod", r.MonoCompressionMethod, Range(0, 4));
        } else {
            v.Int("JpegQuality", r.JpegQuality, kJpegQuality);
        }
        v.Int("ResolutionTarget", r.ResolutionTarget, Range(10, 24000));
        v.Int("ResolutionThreshold", r.ResolutionThreshold, Range(10, 24000));
    }
};

struct CompressionMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Bool("ASCIIFormat", r.ASCIIFormat);
        v.Object("Color", r.Color.data(), ImageMembers{false});
        v.Object("Gray", r.Gray.data(), ImageMembers{false});
        v.Bool("HighCompress", r.HighCompress);
        v.Object("Mono", r.Mono.data(), ImageMembers{true});
        v.Bool("TextAndLineArt", r.TextAndLineArt);
    }
};

struct FontMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Bool("EmbedBase14", r.EmbedBase14);
        v.Int("EmbedFontStyle", r.EmbedFontStyle, Range(0, 1));
        v.FontNames("Fonts", r.Fonts);
        v.Int("WhenFailedToEmbed", r.WhenFailedToEmbed, Range(0, 1));
    }
};

struct SummaryMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Text("Author", r.Author);
        v.Text("Creator", r.Creator);
        v.Bool("EmbedPSFileName", r.EmbedPSFileName, false);
        v.Text("Keywords", r.Keywords);
        v.Text("Subject", r.Subject);
        v.Text("Title", r.Title);
    }
};

struct OpenActionMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Int("Binding", r.Binding, Range(0, 2));
        v.Bool("CenterWindow", r.CenterWindow);
        v.Bool("FitToPage", r.FitToPage);
        v.Bool("FullScreen", r.FullScreen);
        v.Bool("HideMenu", r.HideMenu);
        v.Bool("HideToolBar", r.HideToolBar);
        v.Bool("HideWindowControl", r.HideWindowControl);
        v.Int("PageAdjust", r.PageAdjust, Range(0, 4));
        v.Int("PageLayout", r.PageLayout, Range(0, 4));
        v.Int("PageMode", r.PageMode, Range(0, 3));
        v.Bool("ShowDocumentTitle", r.ShowDocumentTitle);
        v.Int("StartPage", r.StartPage, Range(-1, 1000000));
    }
};

struct BoxMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Float("bottom", r.bottom);
        v.Float("left", r.left);
        v.Float("right", r.right);
        v.Float("top", r.top);
    }
};

struct PDFVersionMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Object("BleedBox", r.BleedBox, BoxMembers{});
        v.Text("ICCFileName", r.ICCFileName);
        v.Object("TrimBox", r.TrimBox, BoxMembers{});
        v.Bool("UseBleedBox", r.UseBleedBox);
        v.Bool("UseTrimBox", r.UseTrimBox);
        v.Int("Version", r.Version, Range(0, 11));
        v.Int("WhenErroredPDFAX", r.WhenErroredPDFAX, Range(0, 1));
    }
};

struct SecurityMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Bool("AllowAccessFromScreenReader", r.AllowAccessFromScreenReader);
        v.Bool("AllowCopyContent", r.AllowCopyContent);
        v.Int("EditPermission", r.EditPermission, Range(0, 5));
        v.Int("Level", r.Level, Range(0, 5), 4);
        v.Text("MasterPassword", r.MasterPassword);
        v.Bool("PDF13_DisallowAnnotate", r.PDF13_DisallowAnnotate);
        v.Bool("PDF13_DisallowCopy", r.PDF13_DisallowCopy);
        v.Bool("PDF13_DisallowModify", r.PDF13_DisallowModify);
        v.Bool("PDF13_DisallowPrint", r.PDF13_DisallowPrint);
        v.Int("PrintPermission", r.PrintPermission, Range(0, 2));
        v.Text("UserPassword", r.UserPassword);
    }
};

struct WatermarkMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Bool("DiagonalText", r.DiagonalText);
        v.KeptText("FontName", r.FontName);
        v.Int("FontSize", r.FontSize, kFontSize);
        v.Int("HorizontalPosition", r.HorizontalPosition, Range(0, 2));
        v.Text("PictureFileName", r.PictureFileName);
        v.Int("PictureScale", r.PictureScale, Range(0, 6400));
        v.Int("Style", r.Style, Range(0, 2));
        v.Text("Text", r.Text);
        v.Int("TextColor", r.TextColor, kLow24);
        v.Int("Transparency", r.Transparency, Range(0, 100));
        v.Int("VerticalPosition", r.VerticalPosition, Range(0, 2));
        v.Bool("VisibleInDisplay", r.VisibleInDisplay);
        v.Bool("VisibleInPrint", r.VisibleInPrint);
        v.Int("ZOrder", r.ZOrder, Range(0, 1));
    }
};

struct ColorMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Bool("BlackToK100", r.BlackToK100);
        v.Int("ColorMode", r.ColorMode, Range(0, 2));
        v.Int("GrayDecreasingMethod", r.GrayDecreasingMethod, Range(0, 2));
        v.Int("MonoDecreasingMethod", r.MonoDecreasingMethod, Range(0, 1));
        v.Int("MonoImageFilter", r.MonoImageFilter, Range(0, 4));
        v.Int("MonoImageThreshold", r.MonoImageThreshold, Range(0, 255));
        v.Int("MonoTextAndPassThreshold", r.MonoTextAndPassThreshold, Range(0, 255));
    }
};

struct V6Members {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Unsigned("ID_High", r.ID_High);
        v.Unsigned("ID_Low", r.ID_Low);
        v.Text("PageEnd", r.PageEnd);
        v.Text("PageStart", r.PageStart);
        v.Text("PrintEnd", r.PrintEnd);
        v.Text("PrintStart", r.PrintStart);
    }
};

struct NotificationMembers {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Int("ID", r.ID, kLowBits);
        v.Text("RegisterMessageString", r.RegisterMessageString);
        v.Object("V6", r.V6.data(), V6Members{}, ObjectForm::kNonEmptyTexts);
    }
};

// The eight keyed tables of Addition, by name; the value type of each table gives its members' kind.
struct AdditionTables {
    template <typename R, typename V>
    void operator()(R& r, V& v) const {
        v.Table("Bool", r.Bool);
        v.Table("Bool_Array", r.Bool_Array);
        v.Table("Float", r.Float);
        v.Table("Float_Array", r.Float_Array);
        v.Table("Int", r.Int);
        v.Table("Int_Array", r.Int_Array);
        v.Table("Str", r.Str);
        v.Table("Str_Array", r.Str_Array);
    }
};

// The root's members besides the sections: the set's name, version and comments, and the Addition tables.
inline constexpr char kNameMember[] = "PSName";
inline constexpr char kVersionMember[] = "PSVersion";
inline constexpr char kCommentMember[] = "PSComment";
inline constexpr char kAdditionMember[] = "Addition";

// The sections with fixed members, in reading order (Addition, read last, has tables instead).
template <typename Impl, typename F>
void ForEachSection(Impl& impl, F&& f) {
    f("General", impl.General.data(), GeneralMembers{});
    f("Compression", impl.Compression.data(), CompressionMembers{});
    f("Font", impl.Font.data(), FontMembers{});
    f("Summary", impl.Summary.data(), SummaryMembers{});
    f("OpenAction", impl.OpenAction, OpenActionMembers{});
    f("PDFVersion", impl.PDFVersion.data(), PDFVersionMembers{});
    f("Security", impl.Security.data(), SecurityMembers{});
    f("Watermark", impl.Watermark.data(), WatermarkMembers{});
    f("Color", impl.Color, ColorMembers{});
    f("Notification", impl.Notification.data(), NotificationMembers{});
}

}  // namespace Quorvane::Folioprint::PrintSettings::Json
