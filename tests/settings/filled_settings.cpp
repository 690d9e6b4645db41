// A settings set with every field away from its default.

#include "tests/settings/filled_settings.h"

namespace Quorvane::Folioprint::Testing {

using namespace PrintSettings;

void FillSettings(SettingsSet& s) {
    s.PSName = u"Press quality, A3";
    s.PSVersion = 70001;
    s.PSComment = {{0, u"Prepared for the print shop"}, {1041, u"\u5370\u5237\u7528"}};

    GeneralRecord& g = s.General.data();
    g.Linearize = false;
    g.OpenPDF = 2;
    g.WhenSameName = 3;
    g.NoOutputBlankPage = true;
    g.URLLink = true;
    g.SaveStyle = 1;
    g.OutputFolder = u"C:\\Users\\Public\\Documents\\PDF output";
    g.PaperType = 1;
    g.PaperName = 8;
    g.PaperWidth = 297.0f;
    g.PaperHeight = 420.0f;
    g.PaperOrientation = 1;
    g.PaperResolution = 1200;
    g.Scale = 200;

    CompressionRecord& c = s.Compression.data();
    for (CompressImage* image : {static_cast<CompressImage*>(&c.Color), static_cast<CompressImage*>(&c.Gray),
                                 static_cast<CompressImage*>(&c.Mono)}) {
        ImageCompressionRecord& r = image->data();
        r.MonoCompressionMethod = 3;
        r.DownSamplingMethod = 1;
        r.CompressionMethod = 4;
        r.JpegQuality = 80;
        r.ResolutionThreshold = 450;
        r.ResolutionTarget = 300;
    }
    c.ASCIIFormat = true;
    c.TextAndLineArt = false;
    c.HighCompress = false;

    FontRecord& f = s.Font.data();
    f.EmbedFontStyle = 1;
    f.WhenFailedToEmbed = 0;
    f.EmbedBase14 = false;
    f.Fonts = {u"Arial", u"Courier New", u"Georgia", u"Times New Roman", u"Verdana"};

    SummaryRecord& m = s.Summary.data();
    m.Title = u"Quarterly report";
    m.Subject = u"Results of the third quarter";
    m.Author = u"Finance department";
    m.Keywords = u"report, quarter, results";
    m.Creator = u"Folioprint";
    m.EmbedPSFileName = true;

    OpenAction& o = s.OpenAction;
    o.PageLayout = 2;
    o.Binding = 2;
    o.PageAdjust = 3;
    o.PageMode = 1;
    o.StartPage = 3;
    o.FullScreen = true;
    o.ShowDocumentTitle = true;
    o.HideMenu = true;
    o.HideToolBar = true;
    o.HideWindowControl = true;
    o.FitToPage = true;
    o.CenterWindow = true;

    PDFVersionRecord& p = s.PDFVersion.data();
    p.Version = 7;
    p.WhenErroredPDFAX = 1;
    p.UseTrimBox = true;
    p.TrimBox = {10.5f, 20.25f, 30.0f, 40.0f};
    p.UseBleedBox = true;
    p.BleedBox = {1.0f, 2.0f, 3.0f, 4.5f};
    p.ICCFileName = u"sRGB Color Space Profile.icm";

    SecurityRecord& e = s.Security.data();
    e.UserPassword = u"open sesame";
    e.MasterPassword = u"owner/secret";
    e.AllowCopyContent = true;
    e.AllowAccessFromScreenReader = false;
    e.EditPermission = 4;
    e.PrintPermission = 2;
    e.Level = 5;
    e.PDF13_DisallowPrint = false;
    e.PDF13_DisallowModify = false;
    e.PDF13_DisallowCopy = false;
    e.PDF13_DisallowAnnotate = true;

    WatermarkRecord& w = s.Watermark.data();
    w.Style = 2;
    w.PictureFileName = u"C:\\Pictures\\stamp.png";
    w.Text = u"DRAFT \"internal\"";
    w.PictureScale = 150;
    w.TextColor = 0x00FF8000;
    w.FontName = u"Segoe UI";
    w.FontSize = 48;
    w.DiagonalText = false;
    w.ZOrder = 1;
    w.VerticalPosition = 2;
    w.HorizontalPosition = 0;
    w.Transparency = 50;
    w.VisibleInPrint = false;
    w.VisibleInDisplay = false;

    Color& k = s.Color;
    k.BlackToK100 = true;
    k.GrayDecreasingMethod = 2;
    k.MonoDecreasingMethod = 1;
    k.ColorMode = 1;
    k.MonoImageThreshold = 100;
    k.MonoTextAndPassThreshold = 200;
    k.MonoImageFilter = 3;

    NotificationRecord& n = s.Notification.data();
    n.ID = 7;
    n.RegisterMessageString = u"FolioprintProgress";
    NotificationV6Record& v = n.V6.data();
    v.ID_High = 3000000000u;
    v.ID_Low = 42;
    v.PrintStart = u"PrintStart";
    v.PrintEnd = u"PrintEnd";
    v.PageStart = u"PageStart";
    v.PageEnd = u"PageEnd";

    AdditionRecord& a = s.Addition.data();
    a.Bool = {{u"DeletePSAfterPrint", true}, {u"Duplex", true}};
    a.Int = {{u"Copies", 2}, {u"Offset", -12}};
    a.Str = {{u"PaperName", u"A3"}, {u"Tray", u"Upper tray"}};
    a.Float = {{u"Gamma", 2.2f}, {u"Margin", 12.5f}};
    a.Bool_Array = {{u"Layers", {true, false, true}}};
    a.Int_Array = {{u"Pages", {1, 3, 5, 7}}};
    a.Str_Array = {{u"Recipients", {u"print shop", u"archive"}}};
    a.Float_Array = {{u"Ratios", {0.5f, 1.25f}}};
}

}  // namespace Quorvane::Folioprint::Testing
