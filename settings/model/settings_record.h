#pragma once

// The flat settings record that the binary readers fill.

#include <cstdint>
#include <cstdlib>

namespace Quorvane::Folioprint::PrintSettings {

// Compression of one kind of image in the flat record.
struct ImageBlock {
    uint32_t Method;        // CompressionMethod; MonoCompressionMethod for monochrome images
    uint32_t QualityLevel;  // JpegQuality as a level 0 to 4
    uint32_t DownSampling;
    uint32_t Threshold;
    uint32_t Target;
};

// One chunk of the chunked binary format, kept as read; `Data` belongs to the record.
struct SettingsChunk {
    uint32_t Size;
    uint32_t Tag;
    uint8_t* Data;
};

inline constexpr int kFontNameUnits = 32;
struct FontNameEntry {
    char16_t Name[kFontNameUnits];  // zero-terminated within the entry
};

// The flat, fixed-layout form of a settings set that the binary readers fill and that converts to and from
// the settings object. Texts are zero-terminated UTF-16 arrays; the heap texts and arrays behind the
// pointers belong to the record, are allocated with malloc/calloc and released by ReleaseSettingsRecord.
struct SettingsRecord {
    uint32_t RecordTag;  // 0x30000 after initialisation, 0x700 when filled from a settings object
    uint32_t PaperResolution;
    uint32_t Version;
    uint8_t Linearize;
    uint32_t LegacyOpenPDF;
    char16_t PaperWidthText[9];
    char16_t PaperHeightText[9];
    uint8_t WhenSameName;
    uint8_t NoOutputBlankPage;
    uint32_t SaveStyle;
    char16_t OutputFolder[513];
    uint8_t ASCIIFormat;
    ImageBlock ColorImageBlock;
    ImageBlock GrayImageBlock;
    ImageBlock MonoImageBlock;
    uint8_t TextAndLineArt;
    uint8_t HighCompress;
    char16_t* Title;
    char16_t* Subject;
    char16_t* Keywords;
    char16_t* Author;
    char16_t* Comment;
    uint32_t SummaryAux1;
    uint32_t SummaryAux2;
    char16_t* SummaryAuxText;
    uint32_t SummaryAux3;
    char16_t* SummaryAuxText2;
    uint8_t SecurityAuxFlag;
    uint8_t PDF13_DisallowPrint;
    uint8_t PDF13_DisallowModify;
    uint8_t PDF13_DisallowCopy;
    uint8_t PDF13_DisallowAnnotate;
    uint32_t AllowAccessFromScreenReader;
    uint32_t AllowCopyContent;
    uint32_t EditPermission;
    uint32_t PrintPermission;
    uint8_t NoEmbedFontStyle;
    uint8_t EmbedBase14;
    uint8_t WhenFailedToEmbed;
    int32_t FontCount;
    FontNameEntry* FontNames;
    char16_t UserPassword[33];
    char16_t MasterPassword[33];
    char16_t FilePath[512];
    uint32_t WatermarkStyle;
    uint32_t WatermarkTextFlag;
    char16_t PictureFileName[512];
    int32_t PictureScale;
    int32_t Transparency;
    uint32_t ZOrder;
    uint32_t WatermarkAux1;         // not initialised
    uint32_t WatermarkPictureFlag;  // not initialised
    char16_t WatermarkText[255];
    char16_t WatermarkFontName[100];
    int32_t FontSize;
    uint32_t TextColor;
    uint8_t DiagonalText;
    uint32_t WatermarkAux2;
    uint32_t HorizontalPosition;
    uint32_t WatermarkHCenterFlag;
    uint8_t EmbedPSFileName;  // the inline format also reads it as its third horizontal-position flag
    uint32_t VerticalPosition;
    uint32_t WatermarkVCenterFlag;
    uint8_t BlackToK100;  // the inline format also reads it as its third vertical-position flag
    uint8_t VisibleInPrint;
    uint8_t VisibleInDisplay;
    uint32_t NotPaperType;
    int32_t PaperWidthValue;
    int32_t PaperHeightValue;
    uint16_t PaperSize;
    char16_t PaperFormName[32];
    uint32_t PaperAux;
    uint32_t PaperOrientation;
    uint32_t Scale;
    uint32_t VersionFallbackFlag;
    uint32_t PageLayout;
    uint32_t PageMode;
    uint8_t HideToolBar;
    uint8_t HideMenu;
    uint8_t HideWindowControl;
    uint8_t FitToPage;
    uint8_t CenterWindow;
    uint8_t ShowDocumentTitle;
    uint8_t FullScreen;
    uint8_t URLLink;
    uint32_t Binding;
    uint32_t NotifyIdLow;
    uint32_t NotifyIdHigh;
    char16_t NotificationNameBlock[128];
    uint32_t OptionFlags;  // bit value 2: delete the print file after printing
    uint32_t StartPage;
    uint32_t PageAdjust;
    uint32_t ColorAux;
    uint32_t ProfileAux1;
    uint32_t ProfileAux2;
    uint32_t ProfileAux3;
    char16_t ICCFileName[512];
    uint8_t WhenErroredPDFAX;
    char16_t* Creator;
    uint8_t UseTrimBox;
    float TrimBox[4];  // left, top, right, bottom
    uint8_t UseBleedBox;
    float BleedBox[4];
    char16_t PSName[110];
    char16_t PrintStart[64];
    char16_t PrintEnd[64];
    char16_t PageStart[64];
    char16_t PageEnd[64];
    uint32_t OpenPDF;
    char16_t* ExtraText;
    int32_t SecurityLevel;
    uint32_t ExtraValues[8];
    uint32_t ExtraValue;
    uint16_t HeaderMajor;
    uint16_t HeaderMinor;
    uint32_t ExtraCount;
    SettingsChunk* ExtraEntries;
    uint32_t ColorMode;             // not initialised
    uint32_t GrayDecreasingMethod;  // not initialised
    uint32_t MonoDecreasingMethod;  // not initialised
    uint8_t MonoImageThreshold;     // not initialised
};

inline constexpr uint32_t kRecordTagInitial = 0x30000;
inline constexpr uint32_t kRecordTagFromSettings = 0x700;
inline constexpr uint32_t kOptionDeletePSAfterPrint = 2;

// WatermarkStyle as the binary formats store it.
inline constexpr uint32_t kWatermarkNone = 0;
inline constexpr uint32_t kWatermarkText = 1;
inline constexpr uint32_t kWatermarkPicture = 2;
// HorizontalPosition and VerticalPosition as the binary formats store them: a code for the first and for
// the last position on each axis; any other code is the middle.
inline constexpr uint32_t kHorizontalFirst = 1;
inline constexpr uint32_t kHorizontalLast = 2;
inline constexpr uint32_t kVerticalFirst = 3;
inline constexpr uint32_t kVerticalLast = 4;

// Stores the initial values; the fields marked "not initialised" keep what they held. No record: nothing.
void InitSettingsRecord(SettingsRecord* record);

// Frees every owned text and array, resetting the pointers and ExtraCount. No record: nothing.
void ReleaseSettingsRecord(SettingsRecord* record);

// Frees one text or array the record owns and sets its pointer to none.
template <typename T>
void FreeOwned(T*& pointer) {
    std::free(pointer);
    pointer = nullptr;
}

// Frees the chunk list with the data of each chunk; ExtraCount becomes 0.
void ReleaseExtraEntries(SettingsRecord& record);

}  // namespace Quorvane::Folioprint::PrintSettings
