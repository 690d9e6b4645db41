// Every item of each binary format's table lands in its own named record field. Each format is read
// several times with its flags in distinct 0/1 patterns, so that two flag items read into each other's
// fields fail as surely as two values do.

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/text.h"
#include "settings/files/chunked_format.h"
#include "settings/files/indexed_format.h"
#include "settings/files/inline_format.h"
#include "settings/model/fixed_text.h"
#include "tests/settings/format_fixtures.h"
#include "tests/settings/record_helpers.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using R = SettingsRecord;
using Testing::LoadedRecord;
using Testing::StreamOf;

// A record field shown as text: numbers in decimal, texts as UTF-8 ("<null>" for no heap text), arrays
// joined by commas.
template <typename T>
std::string Show(const T& value) {
    // Only char16_t arrays are fixed text buffers, and this branch has to be tested before the
    // generic array branch below. Otherwise a text field would print as its UTF-16 code units
    // joined by commas, and no stored text such as "s4" could ever match it.
    if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char16_t>) {
        return Platform::Utf16ToUtf8(FieldText(value));
    } else if constexpr (std::is_same_v<T, char16_t*>) {
        // A null heap text shows as "<null>" and never as an empty string. So a reader that fails
        // to allocate a stored 'h' text fails the comparison against, say, "h36" instead of
        // passing quietly.
        return value ? Platform::Utf16ToUtf8(value) : std::string("<null>");
    } else if constexpr (std::is_array_v<T>) {
        // Every other array is printed element by element, and std::extent_v gives the element
        // count of its first dimension. This output must be joined the same way Stored joins its
        // 'b' and 'x' values: comma-separated, with no spaces.
        std::ostringstream out;
        for (size_t i = 0; i < std::extent_v<T>; ++i) {
            // Unary plus promotes char-sized elements to int, so they print as numbers rather than
            // characters. Float elements print with the default ostream format, as Stored's floats
            // do, so 3.25 shows as "3.25" on both sides.
            out << (i ? "," : "") << +value[i];
        }
        return out.str();
    } else {
        // Widening to long long keeps unsigned 32-bit values from wrapping. 0xFFFFFFFF shows as
        // "4294967295", which is what std::to_string(0xFFFFFFFFu) gives in the indexed test's
        // derived map. The static_cast also covers scoped enum fields.
        return std::to_string(static_cast<long long>(value));
    }
}

// The member pointer is a template argument rather than a runtime value. Each instantiation is
// then a captureless function whose address fits Item::get, and one table row stays a single
// constant.
template <auto Member>
std::string Field(const R& record) {
    return Show(record.*Member);
}

// Block points to an ImageBlock member of the record, and Value points to a member within
// ImageBlock. record.*Block.*Value groups left to right: first the block is selected, then its
// value.
template <auto Block, auto Value>
std::string Image(const R& record) {
    return Show(record.*Block.*Value);
}

// The result is the count, a colon, then the names joined by commas. FontCount alone bounds the
// loop, so a count of 0 gives "0:". A count of 2 with Arial and Courier New gives "2:Arial,Courier
// New", the fixed expectation of the 'n' kind.
std::string Fonts(const R& record) {
    std::string names = std::to_string(record.FontCount) + ":";
    for (int32_t i = 0; i < record.FontCount; ++i) {
        names += (i ? "," : "") + Platform::Utf16ToUtf8(FieldText(record.FontNames[i].Name));
    }
    return names;
}

// The name serves two purposes: it labels a failing item in the EXPECT message, and it is the key
// CheckTable looks up in the derived map. Two rows with the same name would share one derived
// override.
struct Item {
    const char* name;
    std::string (*get)(const R&);
};

// What the fixtures store for an item of `kind` numbered `number` (its place in the sequential formats, its
// offset in the indexed one), with a flag set or clear. Texts read "<kind><number>", or
// "<text_prefix><number>" when a prefix is given.
std::string Stored(char kind, uint32_t number, char text_prefix, bool flag_set) {
    // The kind character selects how the expected text is built from the number. Unknown kinds,
    // including 'u', fall to the default and expect the bare number.
    switch (kind) {
        case 'f':
            // StoreFlags and the indexed writer store a set flag as its own non-zero number, yet
            // the expected text here is "1". So the check also requires the reader to turn any
            // non-zero flag into 1, and a clear flag stored as 0 into "0".
            return flag_set ? "1" : "0";
        case 's':
        case 'h':
            // 's' and 'h' texts differ only in storage, not in expected value. Sequential item 4
            // of kind 's' expects "s4". With the indexed test's prefix 't', the slot at offset 152
            // expects "t152" whether it is 's' or 'h'.
            return std::string(1, text_prefix == 0 ? kind : text_prefix) + std::to_string(number);
        case 'n':
            // The number plays no part here: wherever a font list appears, the fixtures hold these
            // same two names.
            return "2:Arial,Courier New";
        case 'b': {
            std::ostringstream out;
            for (int k = 0; k < 4; ++k) {
                // Four floats step by quarters from the number. Number 7 gives "7,7.25,7.5,7.75".
                // Quarters are exact in binary, so the default formatting prints them without
                // rounding noise.
                out << (k ? "," : "") << static_cast<float>(number) + static_cast<float>(k) / 4;
            }
            return out.str();
        }
        case 'x': {
            std::string words;
            for (uint32_t k = 0; k < 8; ++k) {
                // Eight words, each 100 times the number plus its place. Number 3 gives
                // "300,301,302,303,304,305,306,307", so the words stay distinct from those of
                // neighbouring items.
                words += (k ? "," : "") + std::to_string(100 * number + k);
            }
            return words;
        }
        default:
            // Plain values expect their number: sequential item 2 expects "2", and the indexed
            // slot at offset 4 expects "4".
            return std::to_string(number);
    }
}

// The flag patterns: flag j (counted from 1) is set in pass p when bit p of j is, and a last pass clears
// them all. Any two flags differ in some pass; every flag is set in one pass and clear in another.
int PassCount(int flags) {
    // bit_width counts the passes that set some flag, and the +1 adds the all-clear pass. With 5
    // flags, bit_width(5) is 3, so there are 4 passes (0 to 3). In pass 3 no flag up to 5 has bit
    // 3 set. With 0 flags there is a single pass that sets nothing.
    return std::bit_width(static_cast<unsigned>(flags)) + 1;
}

// Counting flags from 1 matters: a flag numbered 0 would never be set. Example: flag 6 (binary
// 110) among up to 7 flags is clear in pass 0, set in passes 1 and 2, and clear in pass 3.
bool FlagSet(int flag, int pass) {
    return (flag >> pass) & 1;
}

// The inline format's items in file order (item n is the nth entry).
const Item kInlineTable[] = {
    {"RecordTag", Field<&R::RecordTag>},
    {"PaperResolution", Field<&R::PaperResolution>},
    {"Version", Field<&R::Version>},
    {"PaperWidthText", Field<&R::PaperWidthText>},
    {"PaperHeightText", Field<&R::PaperHeightText>},
    {"LegacyOpenPDF", Field<&R::LegacyOpenPDF>},
    {"WhenSameName", Field<&R::WhenSameName>},
    {"ColorAux", Field<&R::ColorAux>},
    {"PaperWidthValue", Field<&R::PaperWidthValue>},
    {"PaperHeightValue", Field<&R::PaperHeightValue>},
    {"PaperSize", Field<&R::PaperSize>},
    {"PaperFormName", Field<&R::PaperFormName>},
    {"NotPaperType", Field<&R::NotPaperType>},
    {"PaperAux", Field<&R::PaperAux>},
    {"PaperOrientation", Field<&R::PaperOrientation>},
    {"Scale", Field<&R::Scale>},
    {"VersionFallbackFlag", Field<&R::VersionFallbackFlag>},
    {"ASCIIFormat", Field<&R::ASCIIFormat>},
    {"ColorImageBlock.Method", Image<&R::ColorImageBlock, &ImageBlock::Method>},
    {"ColorImageBlock.QualityLevel", Image<&R::ColorImageBlock, &ImageBlock::QualityLevel>},
    {"ColorImageBlock.DownSampling", Image<&R::ColorImageBlock, &ImageBlock::DownSampling>},
    {"ColorImageBlock.Target", Image<&R::ColorImageBlock, &ImageBlock::Target>},
    {"ColorImageBlock.Threshold", Image<&R::ColorImageBlock, &ImageBlock::Threshold>},
    {"GrayImageBlock.Method", Image<&R::GrayImageBlock, &ImageBlock::Method>},
    {"GrayImageBlock.QualityLevel", Image<&R::GrayImageBlock, &ImageBlock::QualityLevel>},
    {"GrayImageBlock.DownSampling", Image<&R::GrayImageBlock, &ImageBlock::DownSampling>},
    {"GrayImageBlock.Target", Image<&R::GrayImageBlock, &ImageBlock::Target>},
    {"GrayImageBlock.Threshold", Image<&R::GrayImageBlock, &ImageBlock::Threshold>},
    {"MonoImageBlock.Method", Image<&R::MonoImageBlock, &ImageBlock::Method>},
    {"MonoImageBlock.QualityLevel", Image<&R::MonoImageBlock, &ImageBlock::QualityLevel>},
    {"MonoImageBlock.DownSampling", Image<&R::MonoImageBlock, &ImageBlock::DownSampling>},
    {"MonoImageBlock.Target", Image<&R::MonoImageBlock, &ImageBlock::Target>},
    {"MonoImageBlock.Threshold", Image<&R::MonoImageBlock, &ImageBlock::Threshold>},
    {"TextAndLineArt", Field<&R::TextAndLineArt>},
    {"HighCompress", Field<&R::HighCompress>},
    {"Title", Field<&R::Title>},
    {"Subject", Field<&R::Subject>},
    {"Keywords", Field<&R::Keywords>},
    {"Author", Field<&R::Author>},
    {"Creator", Field<&R::Creator>},
    {"Comment", Field<&R::Comment>},
    {"SummaryAux1", Field<&R::SummaryAux1>},
    {"SummaryAux2", Field<&R::SummaryAux2>},
    {"SummaryAuxText", Field<&R::SummaryAuxText>},
    {"SummaryAuxText2", Field<&R::SummaryAuxText2>},
    {"UserPassword", Field<&R::UserPassword>},
    {"MasterPassword", Field<&R::MasterPassword>},
    {"SecurityAuxFlag", Field<&R::SecurityAuxFlag>},
    {"PDF13_DisallowPrint", Field<&R::PDF13_DisallowPrint>},
    {"PDF13_DisallowModify", Field<&R::PDF13_DisallowModify>},
    {"PDF13_DisallowCopy", Field<&R::PDF13_DisallowCopy>},
    {"PDF13_DisallowAnnotate", Field<&R::PDF13_DisallowAnnotate>},
    {"AllowAccessFromScreenReader", Field<&R::AllowAccessFromScreenReader>},
    {"AllowCopyContent", Field<&R::AllowCopyContent>},
    {"EditPermission", Field<&R::EditPermission>},
    {"PrintPermission", Field<&R::PrintPermission>},
    {"NoEmbedFontStyle", Field<&R::NoEmbedFontStyle>},
    {"EmbedBase14", Field<&R::EmbedBase14>},
    {"WhenFailedToEmbed", Field<&R::WhenFailedToEmbed>},
    {"FontNames", Fonts},
    {"WatermarkStyle", Field<&R::WatermarkStyle>},
    {"WatermarkTextFlag", Field<&R::WatermarkTextFlag>},
    {"PictureFileName", Field<&R::PictureFileName>},
    {"PictureScale", Field<&R::PictureScale>},
    {"WatermarkPictureFlag", Field<&R::WatermarkPictureFlag>},
    {"WatermarkText", Field<&R::WatermarkText>},
    {"WatermarkFontName", Field<&R::WatermarkFontName>},
    {"FontSize", Field<&R::FontSize>},
    {"TextColor", Field<&R::TextColor>},
    {"DiagonalText", Field<&R::DiagonalText>},
    {"WatermarkAux2", Field<&R::WatermarkAux2>},
    {"ZOrder", Field<&R::ZOrder>},
    {"WatermarkAux1", Field<&R::WatermarkAux1>},
    {"HorizontalPosition", Field<&R::HorizontalPosition>},
    {"WatermarkHCenterFlag", Field<&R::WatermarkHCenterFlag>},
    {"EmbedPSFileName", Field<&R::EmbedPSFileName>},
    {"VerticalPosition", Field<&R::VerticalPosition>},
    {"WatermarkVCenterFlag", Field<&R::WatermarkVCenterFlag>},
    {"BlackToK100", Field<&R::BlackToK100>},
    {"Transparency", Field<&R::Transparency>},
    {"VisibleInPrint", Field<&R::VisibleInPrint>},
    {"VisibleInDisplay", Field<&R::VisibleInDisplay>},
    {"PageLayout", Field<&R::PageLayout>},
    {"PageMode", Field<&R::PageMode>},
    {"HideToolBar", Field<&R::HideToolBar>},
    {"HideMenu", Field<&R::HideMenu>},
    {"HideWindowControl", Field<&R::HideWindowControl>},
    {"FitToPage", Field<&R::FitToPage>},
    {"CenterWindow", Field<&R::CenterWindow>},
    {"ShowDocumentTitle", Field<&R::ShowDocumentTitle>},
    {"FullScreen", Field<&R::FullScreen>},
    {"URLLink", Field<&R::URLLink>},
    {"Binding", Field<&R::Binding>},
    {"NotifyIdLow", Field<&R::NotifyIdLow>},
    {"NotifyIdHigh", Field<&R::NotifyIdHigh>},
    {"NotificationNameBlock", Field<&R::NotificationNameBlock>},
    {"OptionFlags", Field<&R::OptionFlags>},
    {"ProfileAux1", Field<&R::ProfileAux1>},
    {"ProfileAux2", Field<&R::ProfileAux2>},
    {"ProfileAux3", Field<&R::ProfileAux3>},
    {"ICCFileName", Field<&R::ICCFileName>},
    {"WhenErroredPDFAX", Field<&R::WhenErroredPDFAX>},
    {"StartPage", Field<&R::StartPage>},
    {"PageAdjust", Field<&R::PageAdjust>},
    {"Linearize", Field<&R::Linearize>},
    {"NoOutputBlankPage", Field<&R::NoOutputBlankPage>},
    {"SaveStyle", Field<&R::SaveStyle>},
    {"OutputFolder", Field<&R::OutputFolder>},
};

// A DAT3 payload's items in order.
const Item kChunkedTable[] = {
    {"PaperResolution", Field<&R::PaperResolution>},
    {"Version", Field<&R::Version>},
    {"PaperWidthText", Field<&R::PaperWidthText>},
    {"PaperHeightText", Field<&R::PaperHeightText>},
    {"WhenSameName", Field<&R::WhenSameName>},
    {"ColorAux", Field<&R::ColorAux>},
    {"PaperWidthValue", Field<&R::PaperWidthValue>},
    {"PaperHeightValue", Field<&R::PaperHeightValue>},
    {"PaperSize", Field<&R::PaperSize>},
    {"PaperFormName", Field<&R::PaperFormName>},
    {"NotPaperType", Field<&R::NotPaperType>},
    {"PaperAux", Field<&R::PaperAux>},
    {"PaperOrientation", Field<&R::PaperOrientation>},
    {"Scale", Field<&R::Scale>},
    {"VersionFallbackFlag", Field<&R::VersionFallbackFlag>},
    {"ASCIIFormat", Field<&R::ASCIIFormat>},
    {"ColorImageBlock.Method", Image<&R::ColorImageBlock, &ImageBlock::Method>},
    {"ColorImageBlock.QualityLevel", Image<&R::ColorImageBlock, &ImageBlock::QualityLevel>},
    {"ColorImageBlock.DownSampling", Image<&R::ColorImageBlock, &ImageBlock::DownSampling>},
    {"ColorImageBlock.Target", Image<&R::ColorImageBlock, &ImageBlock::Target>},
    {"ColorImageBlock.Threshold", Image<&R::ColorImageBlock, &ImageBlock::Threshold>},
    {"GrayImageBlock.Method", Image<&R::GrayImageBlock, &ImageBlock::Method>},
    {"GrayImageBlock.QualityLevel", Image<&R::GrayImageBlock, &ImageBlock::QualityLevel>},
    {"GrayImageBlock.DownSampling", Image<&R::GrayImageBlock, &ImageBlock::DownSampling>},
    {"GrayImageBlock.Target", Image<&R::GrayImageBlock, &ImageBlock::Target>},
    {"GrayImageBlock.Threshold", Image<&R::GrayImageBlock, &ImageBlock::Threshold>},
    {"MonoImageBlock.Method", Image<&R::MonoImageBlock, &ImageBlock::Method>},
    {"MonoImageBlock.QualityLevel", Image<&R::MonoImageBlock, &ImageBlock::QualityLevel>},
    {"MonoImageBlock.DownSampling", Image<&R::MonoImageBlock, &ImageBlock::DownSampling>},
    {"MonoImageBlock.Target", Image<&R::MonoImageBlock, &ImageBlock::Target>},
    {"MonoImageBlock.Threshold", Image<&R::MonoImageBlock, &ImageBlock::Threshold>},
    {"TextAndLineArt", Field<&R::TextAndLineArt>},
    {"HighCompress", Field<&R::HighCompress>},
    {"Title", Field<&R::Title>},
    {"Subject", Field<&R::Subject>},
    {"Keywords", Field<&R::Keywords>},
    {"Author", Field<&R::Author>},
    {"Creator", Field<&R::Creator>},
    {"Comment", Field<&R::Comment>},
    {"SummaryAux1", Field<&R::SummaryAux1>},
    {"SummaryAux2", Field<&R::SummaryAux2>},
    {"SummaryAuxText", Field<&R::SummaryAuxText>},
    {"SummaryAuxText2", Field<&R::SummaryAuxText2>},
    {"UserPassword", Field<&R::UserPassword>},
    {"MasterPassword", Field<&R::MasterPassword>},
    {"PDF13_DisallowPrint", Field<&R::PDF13_DisallowPrint>},
    {"PDF13_DisallowModify", Field<&R::PDF13_DisallowModify>},
    {"PDF13_DisallowCopy", Field<&R::PDF13_DisallowCopy>},
    {"PDF13_DisallowAnnotate", Field<&R::PDF13_DisallowAnnotate>},
    {"AllowAccessFromScreenReader", Field<&R::AllowAccessFromScreenReader>},
    {"AllowCopyContent", Field<&R::AllowCopyContent>},
    {"EditPermission", Field<&R::EditPermission>},
    {"PrintPermission", Field<&R::PrintPermission>},
    {"NoEmbedFontStyle", Field<&R::NoEmbedFontStyle>},
    {"EmbedBase14", Field<&R::EmbedBase14>},
    {"WhenFailedToEmbed", Field<&R::WhenFailedToEmbed>},
    {"FontNames", Fonts},
    {"WatermarkStyle", Field<&R::WatermarkStyle>},
    {"WatermarkTextFlag", Field<&R::WatermarkTextFlag>},
    {"PictureFileName", Field<&R::PictureFileName>},
    {"PictureScale", Field<&R::PictureScale>},
    {"WatermarkPictureFlag", Field<&R::WatermarkPictureFlag>},
    {"WatermarkText", Field<&R::WatermarkText>},
    {"WatermarkFontName", Field<&R::WatermarkFontName>},
    {"FontSize", Field<&R::FontSize>},
    {"TextColor", Field<&R::TextColor>},
    {"DiagonalText", Field<&R::DiagonalText>},
    {"WatermarkAux2", Field<&R::WatermarkAux2>},
    {"ZOrder", Field<&R::ZOrder>},
    {"WatermarkAux1", Field<&R::WatermarkAux1>},
    {"HorizontalPosition", Field<&R::HorizontalPosition>},
    {"WatermarkHCenterFlag", Field<&R::WatermarkHCenterFlag>},
    {"EmbedPSFileName", Field<&R::EmbedPSFileName>},
    {"VerticalPosition", Field<&R::VerticalPosition>},
    {"WatermarkVCenterFlag", Field<&R::WatermarkVCenterFlag>},
    {"BlackToK100", Field<&R::BlackToK100>},
    {"Transparency", Field<&R::Transparency>},
    {"VisibleInPrint", Field<&R::VisibleInPrint>},
    {"VisibleInDisplay", Field<&R::VisibleInDisplay>},
    {"PageLayout", Field<&R::PageLayout>},
    {"PageMode", Field<&R::PageMode>},
    {"HideToolBar", Field<&R::HideToolBar>},
    {"HideMenu", Field<&R::HideMenu>},
    {"HideWindowControl", Field<&R::HideWindowControl>},
    {"FitToPage", Field<&R::FitToPage>},
    {"CenterWindow", Field<&R::CenterWindow>},
    {"ShowDocumentTitle", Field<&R::ShowDocumentTitle>},
    {"FullScreen", Field<&R::FullScreen>},
    {"URLLink", Field<&R::URLLink>},
    {"Binding", Field<&R::Binding>},
    {"NotifyIdLow", Field<&R::NotifyIdLow>},
    {"NotifyIdHigh", Field<&R::NotifyIdHigh>},
    {"OptionFlags", Field<&R::OptionFlags>},
    {"ProfileAux3", Field<&R::ProfileAux3>},
    {"ICCFileName", Field<&R::ICCFileName>},
    {"WhenErroredPDFAX", Field<&R::WhenErroredPDFAX>},
    {"StartPage", Field<&R::StartPage>},
    {"PageAdjust", Field<&R::PageAdjust>},
    {"Linearize", Field<&R::Linearize>},
    {"NoOutputBlankPage", Field<&R::NoOutputBlankPage>},
    {"SaveStyle", Field<&R::SaveStyle>},
    {"OutputFolder", Field<&R::OutputFolder>},
    {"UseTrimBox", Field<&R::UseTrimBox>},
    {"TrimBox", Field<&R::TrimBox>},
    {"UseBleedBox", Field<&R::UseBleedBox>},
    {"BleedBox", Field<&R::BleedBox>},
    {"PSName", Field<&R::PSName>},
    {"PrintStart", Field<&R::PrintStart>},
    {"PrintEnd", Field<&R::PrintEnd>},
    {"PageStart", Field<&R::PageStart>},
    {"PageEnd", Field<&R::PageEnd>},
    {"OpenPDF", Field<&R::OpenPDF>},
    {"ExtraText", Field<&R::ExtraText>},
    {"SecurityLevel", Field<&R::SecurityLevel>},
    {"ExtraValues", Field<&R::ExtraValues>},
    {"ExtraValue", Field<&R::ExtraValue>},
};

// Slot bundles each indexed item with its offset and kind. The indexed test rebuilds from these
// the parallel table, number list and kind string that the sequential tests take from the fixtures
// and Numbered.
struct Slot {
    uint32_t offset;  // in the newest version, which holds every slot
    char kind;        // as the item kinds of the sequential formats
    // This Item is copied unchanged into the table handed to CheckTable, so its name also keys the
    // derived map.
    Item item;
};

// The indexed format's fixed part in version 0x20005.
const Slot kIndexedTable[] = {
    {0, 'u', {"RecordTag", Field<&R::RecordTag>}},
    {4, 'u', {"PaperResolution", Field<&R::PaperResolution>}},
    {8, 'u', {"Version", Field<&R::Version>}},
    {12, 's', {"PaperWidthText", Field<&R::PaperWidthText>}},
    {20, 's', {"PaperHeightText", Field<&R::PaperHeightText>}},
    {28, 'u', {"LegacyOpenPDF", Field<&R::LegacyOpenPDF>}},
    {32, 'f', {"WhenSameName", Field<&R::WhenSameName>}},
    {36, 'u', {"ColorAux", Field<&R::ColorAux>}},
    {40, 'u', {"PaperWidthValue", Field<&R::PaperWidthValue>}},
    {44, 'u', {"PaperHeightValue", Field<&R::PaperHeightValue>}},
    {48, 'u', {"PaperSize", Field<&R::PaperSize>}},
    {52, 's', {"PaperFormName", Field<&R::PaperFormName>}},
    {60, 'u', {"NotPaperType", Field<&R::NotPaperType>}},
    {64, 'u', {"PaperAux", Field<&R::PaperAux>}},
    {68, 'u', {"PaperOrientation", Field<&R::PaperOrientation>}},
    {72, 'u', {"Scale", Field<&R::Scale>}},
    {76, 'u', {"VersionFallbackFlag", Field<&R::VersionFallbackFlag>}},
    {80, 'f', {"ASCIIFormat", Field<&R::ASCIIFormat>}},
    {84, 'u', {"ColorImageBlock.Method", Image<&R::ColorImageBlock, &ImageBlock::Method>}},
    {88, 'u', {"ColorImageBlock.QualityLevel", Image<&R::ColorImageBlock, &ImageBlock::QualityLevel>}},
    {92, 'u', {"ColorImageBlock.DownSampling", Image<&R::ColorImageBlock, &ImageBlock::DownSampling>}},
    {96, 'u', {"ColorImageBlock.Target", Image<&R::ColorImageBlock, &ImageBlock::Target>}},
    {100, 'u', {"ColorImageBlock.Threshold", Image<&R::ColorImageBlock, &ImageBlock::Threshold>}},
    {104, 'u', {"GrayImageBlock.Method", Image<&R::GrayImageBlock, &ImageBlock::Method>}},
    {108, 'u', {"GrayImageBlock.QualityLevel", Image<&R::GrayImageBlock, &ImageBlock::QualityLevel>}},
    {112, 'u', {"GrayImageBlock.DownSampling", Image<&R::GrayImageBlock, &ImageBlock::DownSampling>}},
    {116, 'u', {"GrayImageBlock.Target", Image<&R::GrayImageBlock, &ImageBlock::Target>}},
    {120, 'u', {"GrayImageBlock.Threshold", Image<&R::GrayImageBlock, &ImageBlock::Threshold>}},
    {124, 'u', {"MonoImageBlock.Method", Image<&R::MonoImageBlock, &ImageBlock::Method>}},
    {128, 'u', {"MonoImageBlock.QualityLevel", Image<&R::MonoImageBlock, &ImageBlock::QualityLevel>}},
    {132, 'u', {"MonoImageBlock.DownSampling", Image<&R::MonoImageBlock, &ImageBlock::DownSampling>}},
    {136, 'u', {"MonoImageBlock.Target", Image<&R::MonoImageBlock, &ImageBlock::Target>}},
    {140, 'u', {"MonoImageBlock.Threshold", Image<&R::MonoImageBlock, &ImageBlock::Threshold>}},
    {144, 'f', {"TextAndLineArt", Field<&R::TextAndLineArt>}},
    {148, 'f', {"HighCompress", Field<&R::HighCompress>}},
    {152, 'h', {"Title", Field<&R::Title>}},
    {160, 'h', {"Subject", Field<&R::Subject>}},
    {168, 'h', {"Keywords", Field<&R::Keywords>}},
    {176, 'h', {"Author", Field<&R::Author>}},
    {184, 'h', {"Comment", Field<&R::Comment>}},
    {192, 'u', {"SummaryAux1", Field<&R::SummaryAux1>}},
    {196, 'u', {"SummaryAux2", Field<&R::SummaryAux2>}},
    {200, 'h', {"SummaryAuxText", Field<&R::SummaryAuxText>}},
    {208, 'u', {"SummaryAux3", Field<&R::SummaryAux3>}},
    {212, 'h', {"SummaryAuxText2", Field<&R::SummaryAuxText2>}},
    {220, 's', {"UserPassword", Field<&R::UserPassword>}},
    {228, 's', {"MasterPassword", Field<&R::MasterPassword>}},
    {236, 'f', {"SecurityAuxFlag", Field<&R::SecurityAuxFlag>}},
    {240, 'f', {"PDF13_DisallowPrint", Field<&R::PDF13_DisallowPrint>}},
    {244, 'f', {"PDF13_DisallowModify", Field<&R::PDF13_DisallowModify>}},
    {248, 'f', {"PDF13_DisallowCopy", Field<&R::PDF13_DisallowCopy>}},
    {252, 'f', {"PDF13_DisallowAnnotate", Field<&R::PDF13_DisallowAnnotate>}},
    {256, 'u', {"AllowAccessFromScreenReader", Field<&R::AllowAccessFromScreenReader>}},
    {260, 'u', {"AllowCopyContent", Field<&R::AllowCopyContent>}},
    {264, 'u', {"EditPermission", Field<&R::EditPermission>}},
    {268, 'u', {"PrintPermission", Field<&R::PrintPermission>}},
    {272, 'f', {"NoEmbedFontStyle", Field<&R::NoEmbedFontStyle>}},
    {276, 'f', {"EmbedBase14", Field<&R::EmbedBase14>}},
    {280, 'f', {"WhenFailedToEmbed", Field<&R::WhenFailedToEmbed>}},
    {284, 'n', {"FontNames", Fonts}},
    {292, 'u', {"WatermarkStyle", Field<&R::WatermarkStyle>}},
    {296, 'u', {"WatermarkTextFlag", Field<&R::WatermarkTextFlag>}},
    {300, 's', {"PictureFileName", Field<&R::PictureFileName>}},
    {308, 'u', {"PictureScale", Field<&R::PictureScale>}},
    {312, 'u', {"WatermarkPictureFlag", Field<&R::WatermarkPictureFlag>}},
    {316, 's', {"WatermarkText", Field<&R::WatermarkText>}},
    {324, 's', {"WatermarkFontName", Field<&R::WatermarkFontName>}},
    {332, 'u', {"FontSize", Field<&R::FontSize>}},
    {336, 'u', {"TextColor", Field<&R::TextColor>}},
    {340, 'f', {"DiagonalText", Field<&R::DiagonalText>}},
    {344, 'u', {"WatermarkAux2", Field<&R::WatermarkAux2>}},
    {348, 'u', {"ZOrder", Field<&R::ZOrder>}},
    {352, 'u', {"WatermarkAux1", Field<&R::WatermarkAux1>}},
    {356, 'u', {"HorizontalPosition", Field<&R::HorizontalPosition>}},
    {360, 'u', {"WatermarkHCenterFlag", Field<&R::WatermarkHCenterFlag>}},
    {364, 'f', {"EmbedPSFileName", Field<&R::EmbedPSFileName>}},
    {368, 'u', {"VerticalPosition", Field<&R::VerticalPosition>}},
    {372, 'u', {"WatermarkVCenterFlag", Field<&R::WatermarkVCenterFlag>}},
    {376, 'f', {"BlackToK100", Field<&R::BlackToK100>}},
    {380, 'u', {"Transparency", Field<&R::Transparency>}},
    {384, 'f', {"VisibleInPrint", Field<&R::VisibleInPrint>}},
    {388, 'f', {"VisibleInDisplay", Field<&R::VisibleInDisplay>}},
    {392, 'u', {"PageLayout", Field<&R::PageLayout>}},
    {396, 'u', {"PageMode", Field<&R::PageMode>}},
    {400, 'f', {"HideToolBar", Field<&R::HideToolBar>}},
    {404, 'f', {"HideMenu", Field<&R::HideMenu>}},
    {408, 'f', {"HideWindowControl", Field<&R::HideWindowControl>}},
    {412, 'f', {"FitToPage", Field<&R::FitToPage>}},
    {416, 'f', {"CenterWindow", Field<&R::CenterWindow>}},
    {420, 'f', {"ShowDocumentTitle", Field<&R::ShowDocumentTitle>}},
    {424, 'f', {"FullScreen", Field<&R::FullScreen>}},
    {428, 'f', {"URLLink", Field<&R::URLLink>}},
    {432, 'u', {"Binding", Field<&R::Binding>}},
    {436, 'u', {"NotifyIdLow", Field<&R::NotifyIdLow>}},
    {440, 'u', {"NotifyIdHigh", Field<&R::NotifyIdHigh>}},
    {444, 's', {"NotificationNameBlock", Field<&R::NotificationNameBlock>}},
    {452, 'u', {"OptionFlags", Field<&R::OptionFlags>}},
    {456, 'u', {"ProfileAux1", Field<&R::ProfileAux1>}},
    {460, 'u', {"ProfileAux2", Field<&R::ProfileAux2>}},
    {464, 'u', {"ProfileAux3", Field<&R::ProfileAux3>}},
    {468, 's', {"ICCFileName", Field<&R::ICCFileName>}},
    {476, 'f', {"WhenErroredPDFAX", Field<&R::WhenErroredPDFAX>}},
    {480, 'u', {"StartPage", Field<&R::StartPage>}},
    {484, 'u', {"PageAdjust", Field<&R::PageAdjust>}},
    {488, 'f', {"Linearize", Field<&R::Linearize>}},
    {492, 'f', {"NoOutputBlankPage", Field<&R::NoOutputBlankPage>}},
    {496, 'u', {"SaveStyle", Field<&R::SaveStyle>}},
    {500, 's', {"OutputFolder", Field<&R::OutputFolder>}},
};

// Checks `table` against a record read from items stored by `kinds`, for every flag pattern. `read` builds
// and reads the file for one pattern; `derived` holds the fields whose value the reader computes.
void CheckTable(std::span<const Item> table, std::string_view kinds, const std::vector<uint32_t>& numbers,
                char text_prefix, const std::function<LoaderResult(const std::map<size_t, bool>&, R*)>& read,
                const std::map<std::string, std::string>& derived) {
    // Table and kinds must pair one to one. If a table row is added without a matching kind in the
    // fixtures, the check stops here instead of comparing items against another item's stored
    // value. ASSERT returns from this void function.
    ASSERT_EQ(table.size(), kinds.size());
    int flags = 0;
    for (char kind : kinds) {
        // The flag count decides how many patterns are needed, through PassCount.
        flags += kind == 'f';
    }
    for (int pass = 0; pass < PassCount(flags); ++pass) {
        // The trace adds the pass number to every failure in this iteration, since the same item
        // may fail in one pattern and pass in another.
        SCOPED_TRACE(::testing::Message() << "flag pattern " << pass);
        // Keys are 0-based table indexes, and only 'f' items get an entry.
        std::map<size_t, bool> set;  // item index -> flag set
        int flag = 0;
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] == 'f') {
                // Pre-increment numbers flags 1, 2, 3 and so on in table order, as PassCount and
                // FlagSet require.
                set[i] = FlagSet(++flag, pass);
            }
        }
        // The record is declared inside the loop, so each pattern reads into a fresh one. No field
        // value can carry over from the previous pass and hide a missed read.
        LoadedRecord r;
        // A read that does not return kLoaded ends the whole check; comparing fields of a failed
        // read would only add noise.
        ASSERT_EQ(read(set, &r.record), kLoaded);
        for (size_t i = 0; i < table.size(); ++i) {
            // Derived entries replace Stored's expectation by name, for fields whose value the
            // reader computes rather than copies.
            const auto special = derived.find(table[i].name);
            const std::string expected = special != derived.end() ? special->second
                                                                  : Stored(kinds[i], numbers[i], text_prefix,
                                                                           set.count(i) != 0 && set.at(i));
            // The item is reported as 1-based, matching the "item n is the nth entry" numbering of
            // the sequential tables.
            EXPECT_EQ(table[i].get(r.record), expected) << "item " << i + 1 << " " << table[i].name;
        }
    }
}

// Items are numbered from 1: a count of 3 gives {1, 2, 3}. For the sequential formats the numbers
// are item numbers, and they are what the fixtures store.
std::vector<uint32_t> Numbered(size_t count) {
    std::vector<uint32_t> numbers;
    for (size_t i = 0; i < count; ++i) {
        numbers.push_back(static_cast<uint32_t>(i + 1));
    }
    return numbers;
}

// A set flag holds its item number, a clear one 0.
void StoreFlags(Testing::ItemSequence& items, const std::map<size_t, bool>& set) {
    for (const auto& [index, on] : set) {
        // The 0-based table index becomes the 1-based item number. A flag at index 5 in the set
        // pattern stores 6 in item 6, and in the clear pattern it stores 0.
        items.Value(static_cast<int>(index + 1), on ? static_cast<uint32_t>(index + 1) : 0);
    }
}

// The inline format is checked with item numbers as stored values and no text prefix. Each pass
// starts from the fixtures' full item sequence and overwrites only the flag items.
TEST(FormatTableTest, InlineItemsLandInTheirOwnFields) {
    CheckTable(kInlineTable, Testing::kInlineItemKinds, Numbered(std::size(kInlineTable)), 0,
               [](const std::map<size_t, bool>& set, R* record) {
                   // A new sequence is built in every call, so flag values written in one pass
                   // never remain in the next file.
                   Testing::ItemSequence items = Testing::InlineItems();
                   StoreFlags(items, set);
                   SettingsFileStream stream = StreamOf(items.Build());
                   return ReadInlineSettings(stream, record);
               },
               {
                   {"RecordTag", std::to_string(kInlineVersion)},
                   // Derived from the watermark flags and the stored positions, all non-zero here.
                   {"WatermarkStyle", std::to_string(kWatermarkPicture)},
                   {"HorizontalPosition", std::to_string(kHorizontalFirst)},
                   {"VerticalPosition", std::to_string(kVerticalFirst)},
               });
}

// The chunked payload is wrapped by ChunkedFile before it is read. The derived map is empty, so
// every item, including the trailing fields absent from the other tables, must read back exactly
// as stored.
TEST(FormatTableTest, ChunkedItemsLandInTheirOwnFields) {
    CheckTable(kChunkedTable, Testing::kChunkedItemKinds, Numbered(std::size(kChunkedTable)), 0,
               [](const std::map<size_t, bool>& set, R* record) {
                   Testing::ItemSequence items = Testing::ChunkedPayloadItems();
                   StoreFlags(items, set);
                   // The payload is built first and then wrapped; the reader receives the whole
                   // wrapped file, not the bare item sequence.
                   SettingsFileStream stream = StreamOf(Testing::ChunkedFile(items.Build()));
                   return ReadChunkedSettings(stream, record);
               },
               {});
}

TEST(FormatTableTest, IndexedSlotsLandInTheirOwnFields) {
    // One version constant both builds the file and is passed to the reader, so writer and reader
    // agree on which slots exist.
    constexpr uint32_t kVersion = kIndexedLastVersion;
    std::vector<Item> table;
    std::vector<uint32_t> offsets;
    std::string kinds;
    // Each Slot is split into the table, numbers and kinds that CheckTable takes as separate
    // arguments; offsets act as the item numbers.
    for (const Slot& slot : kIndexedTable) {
        table.push_back(slot.item);
        offsets.push_back(slot.offset);
        kinds += slot.kind;
    }
    // The reader's fixed-part size must equal the fixture's. If they differed, the slot offsets
    // would not line up with where the reader looks, and every later comparison would be
    // misleading.
    ASSERT_EQ(IndexedFixedPartSize(kVersion), Testing::IndexedFile(kVersion).FixedPartSize());
    // The prefix 't' makes 's' and 'h' slots expect the same form: the text at offset 12 expects
    // "t12", and the one at 152 expects "t152".
    CheckTable(table, kinds, offsets, 't',
               [&](const std::map<size_t, bool>& set, R* record) {
                   Testing::IndexedFile file(kVersion);
                   for (const auto& [index, on] : set) {
                       // A set flag stores its own offset, a clear one 0. WhenSameName at offset
                       // 32 holds 32 or 0 and must read back as "1" or "0".
                       file.Value(offsets[index], on ? offsets[index] : 0);
                   }
                   SettingsFileStream stream = StreamOf(file.Build());
                   // The indexed reader takes the version explicitly rather than reading it from
                   // the stream.
                   return ReadIndexedSettings(stream, record, kVersion);
               },
               {
                   {"RecordTag", std::to_string(kVersion)},
                   // Both watermark flags hold their offsets: the picture wins over the stored style.
                   {"WatermarkStyle", std::to_string(kWatermarkPicture)},
                   // The first profile slot is read but never kept.
                   {"ProfileAux1", std::to_string(0xFFFFFFFFu)},
               });
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
