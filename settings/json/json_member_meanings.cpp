// The meaning of every member of a settings document, for the reference tables and the JSON Schema.

#include "settings/json/json_member_meanings.h"

#include <algorithm>
#include <iterator>

namespace Quorvane::Folioprint::PrintSettings::Json {

namespace {

// Where nothing more is known of a number's values than that the driver reads them.
#define FOLIO_DRIVER_CODE "a code whose values the printer driver defines: passed to it unchanged"
#define FOLIO_DRIVER_FLAG "its effect is the printer driver's: passed to it unchanged"

// Watermark positions: the middle is known; which side 0 and 2 stand for is the driver's.
constexpr CodedValue kPositions[] = {
    {0, "one side: passed to the driver unchanged"},
    {1, "the middle"},
    {2, "the other side: passed to the driver unchanged"},
};

constexpr MemberMeaning kMeanings[] = {
    {"PSName", "display name of the settings set", {}},
    {"PSVersion", "version number of the set; a new set has 70000", {}},
    {"PSComment", "comments: [key, text] pairs; required, [] will do", {}},
    {"General", "output and paper", {}},
    {"Compression", "how text, line art and images are compressed", {}},
    {"Font", "font embedding", {}},
    {"Summary", "document information", {}},
    {"OpenAction", "how a viewer opens the PDF", {}},
    {"PDFVersion", "PDF version, standards conformance and page boxes", {}},
    {"Security", "encryption and permissions", {}},
    {"Watermark", "a text or picture stamped on every page", {}},
    {"Color", "colour-conversion choices", {}},
    {"Notification", "window messages by which the driver tells a client program how a job goes", {}},
    {"Addition", "named values for options without a member of their own, in eight tables by kind", {}},

    {"General.Linearize", "write a linearised PDF", {}},
    {"General.NoOutputBlankPage", "leave blank pages out of the PDF", {}},
    {"General.OpenPDF", "open the PDF when it is finished; " FOLIO_DRIVER_CODE, {}},
    {"General.OutputFolder", "folder for the output file; at most 512 characters reach the driver", {}},
    {"General.PaperHeight", "paper height in millimetres", {}},
    {"General.PaperName",
     "paper size in the Windows paper-size numbering (9 is A4); a number despite the name: the form name "
     "(\"A4\") is Addition.Str.PaperName",
     {}},
    {"General.PaperOrientation", "paper orientation, " FOLIO_DRIVER_CODE, {}},
    {"General.PaperResolution", "resolution in dots per inch", {}},
    {"General.PaperType", "paper type, " FOLIO_DRIVER_CODE " (stored inverted in the driver's record)", {}},
    {"General.PaperWidth", "paper width in millimetres", {}},
    {"General.SaveStyle", "how the output file is named and saved, " FOLIO_DRIVER_CODE, {}},
    {"General.Scale", "scale in percent", {}},
    {"General.URLLink", "turn URLs into links", {}},
    {"General.WhenSameName", "what to do when the output file exists, " FOLIO_DRIVER_CODE, {}},

    {"Compression.ASCIIFormat", FOLIO_DRIVER_FLAG, {}},
    {"Compression.Color", "how colour images are compressed", {}},
    {"Compression.Color.CompressionMethod", "compression method of colour images, " FOLIO_DRIVER_CODE, {}},
    {"Compression.Color.DownSamplingMethod", "how colour images are down-sampled, " FOLIO_DRIVER_CODE, {}},
    {"Compression.Color.JpegQuality", "JPEG quality of colour images, 0 to 100", {}},
    {"Compression.Color.ResolutionTarget",
     "resolution (dots per inch) colour images are down-sampled to",
     {}},
    {"Compression.Color.ResolutionThreshold",
     "colour images above this resolution (dots per inch) are down-sampled",
     {}},
    {"Compression.Gray", "how grey images are compressed", {}},
    {"Compression.Gray.CompressionMethod", "compression method of grey images, " FOLIO_DRIVER_CODE, {}},
    {"Compression.Gray.DownSamplingMethod", "how grey images are down-sampled, " FOLIO_DRIVER_CODE, {}},
    {"Compression.Gray.JpegQuality", "JPEG quality of grey images, 0 to 100", {}},
    {"Compression.Gray.ResolutionTarget", "resolution (dots per inch) grey images are down-sampled to", {}},
    {"Compression.Gray.ResolutionThreshold",
     "grey images above this resolution (dots per inch) are down-sampled",
     {}},
    {"Compression.HighCompress", FOLIO_DRIVER_FLAG, {}},
    {"Compression.Mono", "how monochrome (one bit per pixel) images are compressed", {}},
    {"Compression.Mono.DownSamplingMethod", "how monochrome images are down-sampled, " FOLIO_DRIVER_CODE, {}},
    {"Compression.Mono.MonoCompressionMethod",
     "compression method of monochrome images, " FOLIO_DRIVER_CODE,
     {}},
    {"Compression.Mono.ResolutionTarget",
     "resolution (dots per inch) monochrome images are down-sampled to",
     {}},
    {"Compression.Mono.ResolutionThreshold",
     "monochrome images above this resolution (dots per inch) are down-sampled",
     {}},
    {"Compression.TextAndLineArt", "compress text and line art", {}},

    {"Font.EmbedBase14", "embed the 14 standard fonts", {}},
    {"Font.EmbedFontStyle",
     "font embedding style, " FOLIO_DRIVER_CODE " (stored inverted in the driver's record)",
     {}},
    {"Font.Fonts", "font names; at most 31 characters of each reach the driver", {}},
    {"Font.WhenFailedToEmbed", "what to do when a font cannot be embedded, " FOLIO_DRIVER_CODE, {}},

    {"Summary.Author", "document information: author", {}},
    {"Summary.Creator", "document information: creator", {}},
    {"Summary.EmbedPSFileName",
     "document information: embed the PostScript file name; " FOLIO_DRIVER_FLAG,
     {}},
    {"Summary.Keywords", "document information: keywords", {}},
    {"Summary.Subject", "document information: subject", {}},
    {"Summary.Title", "document information: title", {}},

    {"OpenAction.Binding", "binding, " FOLIO_DRIVER_CODE, {}},
    {"OpenAction.CenterWindow", "a viewer centres its window", {}},
    {"OpenAction.FitToPage", "a viewer fits the page to its window", {}},
    {"OpenAction.FullScreen", "a viewer opens the PDF full screen", {}},
    {"OpenAction.HideMenu", "a viewer hides its menu bar", {}},
    {"OpenAction.HideToolBar", "a viewer hides its tool bars", {}},
    {"OpenAction.HideWindowControl", "a viewer hides its window controls", {}},
    {"OpenAction.PageAdjust", "page adjustment a viewer opens with, " FOLIO_DRIVER_CODE, {}},
    {"OpenAction.PageLayout", "page layout a viewer opens with, " FOLIO_DRIVER_CODE, {}},
    {"OpenAction.PageMode", "page mode a viewer opens with, " FOLIO_DRIVER_CODE, {}},
    {"OpenAction.ShowDocumentTitle", "a viewer shows the document title instead of the file name", {}},
    {"OpenAction.StartPage", "page a viewer opens at", {}},

    {"PDFVersion.BleedBox", "the bleed box, written when UseBleedBox is true", {}},
    {"PDFVersion.BleedBox.bottom", "bottom edge of the bleed box; its unit is the driver's", {}},
    {"PDFVersion.BleedBox.left", "left edge of the bleed box; its unit is the driver's", {}},
    {"PDFVersion.BleedBox.right", "right edge of the bleed box; its unit is the driver's", {}},
    {"PDFVersion.BleedBox.top", "top edge of the bleed box; its unit is the driver's", {}},
    {"PDFVersion.ICCFileName", "colour profile file; at most 511 characters reach the driver", {}},
    {"PDFVersion.TrimBox", "the trim box, written when UseTrimBox is true", {}},
    {"PDFVersion.TrimBox.bottom", "bottom edge of the trim box; its unit is the driver's", {}},
    {"PDFVersion.TrimBox.left", "left edge of the trim box; its unit is the driver's", {}},
    {"PDFVersion.TrimBox.right", "right edge of the trim box; its unit is the driver's", {}},
    {"PDFVersion.TrimBox.top", "top edge of the trim box; its unit is the driver's", {}},
    {"PDFVersion.UseBleedBox", "write BleedBox", {}},
    {"PDFVersion.UseTrimBox", "write TrimBox", {}},
    {"PDFVersion.Version", "PDF version, " FOLIO_DRIVER_CODE, {}},
    {"PDFVersion.WhenErroredPDFAX", "what to do when a PDF/A or PDF/X check fails, " FOLIO_DRIVER_CODE, {}},

    {"Security.AllowAccessFromScreenReader", "allow screen readers to read the content", {}},
    {"Security.AllowCopyContent", "allow copying the content", {}},
    {"Security.EditPermission", "edit permission, " FOLIO_DRIVER_CODE, {}},
    {"Security.Level", "encryption level, " FOLIO_DRIVER_CODE, {}},
    {"Security.MasterPassword", "permissions password; at most 32 characters reach the driver", {}},
    {"Security.PDF13_DisallowAnnotate", "PDF 1.3 encryption: forbid annotating", {}},
    {"Security.PDF13_DisallowCopy", "PDF 1.3 encryption: forbid copying", {}},
    {"Security.PDF13_DisallowModify", "PDF 1.3 encryption: forbid changing", {}},
    {"Security.PDF13_DisallowPrint", "PDF 1.3 encryption: forbid printing", {}},
    {"Security.PrintPermission", "print permission, " FOLIO_DRIVER_CODE, {}},
    {"Security.UserPassword", "password to open the PDF; at most 32 characters reach the driver", {}},

    {"Watermark.DiagonalText", "set the text diagonally", {}},
    {"Watermark.FontName", "font of the text; at most 99 characters reach the driver", {}},
    {"Watermark.FontSize", "size of the text: 0, or 8 to 120 (what 0 stands for is the driver's)", {}},
    {"Watermark.HorizontalPosition", "horizontal position", kPositions},
    {"Watermark.PictureFileName",
     "picture to stamp on every page; at most 511 characters reach the driver",
     {}},
    {"Watermark.PictureScale",
     "scale of the picture: 0, or 1 to 6400 (what 0 stands for is the driver's)",
     {}},
    {"Watermark.Style", "watermark kind, " FOLIO_DRIVER_CODE, {}},
    {"Watermark.Text", "text to stamp on every page; at most 254 characters reach the driver", {}},
    {"Watermark.TextColor", "colour of the text, 0 to 16777215", {}},
    {"Watermark.Transparency", "transparency in percent", {}},
    {"Watermark.VerticalPosition", "vertical position", kPositions},
    {"Watermark.VisibleInDisplay", "show the watermark on screen", {}},
    {"Watermark.VisibleInPrint", "show the watermark when the PDF is printed", {}},
    {"Watermark.ZOrder", "stacking order of the watermark, " FOLIO_DRIVER_CODE, {}},

    {"Color.BlackToK100", "colour conversion: black to K 100; " FOLIO_DRIVER_FLAG, {}},
    {"Color.ColorMode", "colour conversion mode, " FOLIO_DRIVER_CODE, {}},
    {"Color.GrayDecreasingMethod", "how grey is reduced, " FOLIO_DRIVER_CODE, {}},
    {"Color.MonoDecreasingMethod", "how colour is reduced to monochrome, " FOLIO_DRIVER_CODE, {}},
    {"Color.MonoImageFilter", "filter for monochrome images, " FOLIO_DRIVER_CODE, {}},
    {"Color.MonoImageThreshold",
     "colour conversion: threshold for monochrome images, 0 to 255; passed to the driver unchanged",
     {}},
    {"Color.MonoTextAndPassThreshold",
     "colour conversion: threshold for monochrome text and line art, 0 to 255; passed to the driver "
     "unchanged",
     {}},

    {"Notification.ID", "notification identifier", {}},
    {"Notification.RegisterMessageString",
     "name of the window message to register; one name serves all events",
     {}},
    {"Notification.V6", "the older form: a message name per event", {}},
    {"Notification.V6.ID_High",
     "identifier of the older form, high part; passed to the driver unchanged",
     {}},
    {"Notification.V6.ID_Low", "identifier of the older form, low part; passed to the driver unchanged", {}},
    {"Notification.V6.PageEnd",
     "name of the window message sent at the end of each page; at most 63 characters reach the driver",
     {}},
    {"Notification.V6.PageStart",
     "name of the window message sent at the start of each page; at most 63 characters reach the driver",
     {}},
    {"Notification.V6.PrintEnd",
     "name of the window message sent at the end of the print; at most 63 characters reach the driver",
     {}},
    {"Notification.V6.PrintStart",
     "name of the window message sent at the start of the print; at most 63 characters reach the driver",
     {}},

    {"Addition.Bool", "named true-or-false values; DeletePSAfterPrint comes from the driver's record", {}},
    {"Addition.Bool_Array", "named lists of true-or-false values", {}},
    {"Addition.Float", "named numbers", {}},
    {"Addition.Float_Array", "named lists of numbers", {}},
    {"Addition.Int", "named whole numbers", {}},
    {"Addition.Int_Array", "named lists of whole numbers", {}},
    {"Addition.Str", "named texts; PaperName holds the paper's form name (such as \"A4\")", {}},
    {"Addition.Str_Array", "named lists of texts", {}},
};

#undef FOLIO_DRIVER_CODE
#undef FOLIO_DRIVER_FLAG

}  // namespace

std::span<const MemberMeaning> MemberMeanings() {
    return kMeanings;
}

const MemberMeaning* FindMemberMeaning(std::string_view path) {
    const auto found = std::find_if(std::begin(kMeanings), std::end(kMeanings),
                                    [&](const MemberMeaning& meaning) { return path == meaning.path; });
    return found == std::end(kMeanings) ? nullptr : &*found;
}

}  // namespace Quorvane::Folioprint::PrintSettings::Json
