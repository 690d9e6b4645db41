#include "tools/settings_record_json.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/text.h"
#include "settings/json/json_string.h"
#include "settings/model/fixed_text.h"
#include "settings/model/member_count.h"

namespace Quorvane::Folioprint::Tools {

namespace {

using PrintSettings::FieldText;
using PrintSettings::ImageBlock;
using R = PrintSettings::SettingsRecord;

// Texts as people read them: a path keeps its slashes.
void WriteString(std::ostream& out, std::u16string_view text) {
    out << PrintSettings::Json::Quoted(Platform::Utf16ToUtf8(text), PrintSettings::Json::Escapes::kRequired);
}

void WriteHex(std::ostream& out, std::span<const uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    out << '"';
    for (const uint8_t byte : bytes) {
        out << kHex[byte >> 4] << kHex[byte & 0xF];
    }
    out << '"';
}

// Shortest text that reads back as the same float; null for what JSON has no number for.
void WriteFloat(std::ostream& out, float value) {
    if (!std::isfinite(value)) {
        out << "null";
        return;
    }
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    out << std::string_view(text, static_cast<size_t>(written.ptr - text));
}

template <typename T, size_t N>
void WriteArray(std::ostream& out, const T (&values)[N]) {
    out << '[';
    for (size_t i = 0; i < N; ++i) {
        out << (i ? ", " : "");
        if constexpr (std::is_same_v<T, float>) {
            WriteFloat(out, values[i]);
        } else {
            out << values[i];
        }
    }
    out << ']';
}

void WriteImageBlock(std::ostream& out, const ImageBlock& block) {
    out << "{\"Method\": " << block.Method << ", \"QualityLevel\": " << block.QualityLevel
        << ", \"DownSampling\": " << block.DownSampling << ", \"Threshold\": " << block.Threshold
        << ", \"Target\": " << block.Target << '}';
}

template <typename T>
[[maybe_unused]] inline constexpr bool kUnhandledType = false;

// A field written by its type; a field of a type not listed here does not compile.
template <auto Member>
void WriteMember(const R& record, std::ostream& out) {
    const auto& value = record.*Member;
    using T = std::remove_cvref_t<decltype(value)>;
    if constexpr (std::is_same_v<T, char16_t*>) {
        if (value) {
            WriteString(out, std::u16string_view(value));
        } else {
            out << "null";
        }
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char16_t>) {
        WriteString(out, FieldText(value));
    } else if constexpr (std::is_same_v<T, ImageBlock>) {
        WriteImageBlock(out, value);
    } else if constexpr (std::is_same_v<T, float[4]> || std::is_same_v<T, uint32_t[8]>) {
        WriteArray(out, value);
    } else if constexpr (std::is_integral_v<T>) {
        out << +value;  // bytes as numbers, not characters
    } else {
        static_assert(kUnhandledType<T>, "a record field of a type with no JSON form");
    }
}

// Packed binary (a zero first unit, then counts and names), so a text would show nothing.
void WriteNotificationNameBlock(const R& record, std::ostream& out) {
    uint8_t bytes[sizeof record.NotificationNameBlock];
    for (size_t i = 0; i < std::size(record.NotificationNameBlock); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(record.NotificationNameBlock[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(record.NotificationNameBlock[i] >> 8);
    }
    WriteHex(out, bytes);
}

void WriteFontNames(const R& record, std::ostream& out) {
    if (!record.FontNames) {
        out << "null";
        return;
    }
    out << '[';
    for (int32_t i = 0; i < record.FontCount; ++i) {
        out << (i ? ", " : "");
        WriteString(out, FieldText(record.FontNames[i].Name));
    }
    out << ']';
}

void WriteExtraEntries(const R& record, std::ostream& out) {
    if (!record.ExtraEntries) {
        out << "null";
        return;
    }
    out << '[';
    for (uint32_t i = 0; i < record.ExtraCount; ++i) {
        const PrintSettings::SettingsChunk& entry = record.ExtraEntries[i];
        out << (i ? ", " : "") << "{\"Size\": " << entry.Size << ", \"Tag\": " << entry.Tag << ", \"Data\": ";
        if (entry.Data) {
            WriteHex(out, std::span<const uint8_t>(entry.Data, entry.Size));
        } else {
            out << "null";
        }
        out << '}';
    }
    out << ']';
}

struct RecordField {
    std::string_view name;
    size_t offset;  // checked below: the rows follow the record's order
    void (*write)(const R& record, std::ostream& out);
};

// One row per field, named by the field itself.
#define FOLIO_FIELD(name)                                  \
    RecordField {                                          \
#name, offsetof(R, name), &WriteMember < &R::name> \
    }
#define FOLIO_FIELD_AS(name, writer)      \
    RecordField {                         \
#name, offsetof(R, name), &writer \
    }

constexpr RecordField kFields[] = {
    FOLIO_FIELD(RecordTag),
    FOLIO_FIELD(PaperResolution),
    FOLIO_FIELD(Version),
    FOLIO_FIELD(Linearize),
    FOLIO_FIELD(LegacyOpenPDF),
    FOLIO_FIELD(PaperWidthText),
    FOLIO_FIELD(PaperHeightText),
    FOLIO_FIELD(WhenSameName),
    FOLIO_FIELD(NoOutputBlankPage),
    FOLIO_FIELD(SaveStyle),
    FOLIO_FIELD(OutputFolder),
    FOLIO_FIELD(ASCIIFormat),
    FOLIO_FIELD(ColorImageBlock),
    FOLIO_FIELD(GrayImageBlock),
    FOLIO_FIELD(MonoImageBlock),
    FOLIO_FIELD(TextAndLineArt),
    FOLIO_FIELD(HighCompress),
    FOLIO_FIELD(Title),
    FOLIO_FIELD(Subject),
    FOLIO_FIELD(Keywords),
    FOLIO_FIELD(Author),
    FOLIO_FIELD(Comment),
    FOLIO_FIELD(SummaryAux1),
    FOLIO_FIELD(SummaryAux2),
    FOLIO_FIELD(SummaryAuxText),
    FOLIO_FIELD(SummaryAux3),
    FOLIO_FIELD(SummaryAuxText2),
    FOLIO_FIELD(SecurityAuxFlag),
    FOLIO_FIELD(PDF13_DisallowPrint),
    FOLIO_FIELD(PDF13_DisallowModify),
    FOLIO_FIELD(PDF13_DisallowCopy),
    FOLIO_FIELD(PDF13_DisallowAnnotate),
    FOLIO_FIELD(AllowAccessFromScreenReader),
    FOLIO_FIELD(AllowCopyContent),
    FOLIO_FIELD(EditPermission),
    FOLIO_FIELD(PrintPermission),
    FOLIO_FIELD(NoEmbedFontStyle),
    FOLIO_FIELD(EmbedBase14),
    FOLIO_FIELD(WhenFailedToEmbed),
    FOLIO_FIELD(FontCount),
    FOLIO_FIELD_AS(FontNames, WriteFontNames),
    FOLIO_FIELD(UserPassword),
    FOLIO_FIELD(MasterPassword),
    FOLIO_FIELD(FilePath),
    FOLIO_FIELD(WatermarkStyle),
    FOLIO_FIELD(WatermarkTextFlag),
    FOLIO_FIELD(PictureFileName),
    FOLIO_FIELD(PictureScale),
    FOLIO_FIELD(Transparency),
    FOLIO_FIELD(ZOrder),
    FOLIO_FIELD(WatermarkAux1),
    FOLIO_FIELD(WatermarkPictureFlag),
    FOLIO_FIELD(WatermarkText),
    FOLIO_FIELD(WatermarkFontName),
    FOLIO_FIELD(FontSize),
    FOLIO_FIELD(TextColor),
    FOLIO_FIELD(DiagonalText),
    FOLIO_FIELD(WatermarkAux2),
    FOLIO_FIELD(HorizontalPosition),
    FOLIO_FIELD(WatermarkHCenterFlag),
    FOLIO_FIELD(EmbedPSFileName),
    FOLIO_FIELD(VerticalPosition),
    FOLIO_FIELD(WatermarkVCenterFlag),
    FOLIO_FIELD(BlackToK100),
    FOLIO_FIELD(VisibleInPrint),
    FOLIO_FIELD(VisibleInDisplay),
    FOLIO_FIELD(NotPaperType),
    FOLIO_FIELD(PaperWidthValue),
    FOLIO_FIELD(PaperHeightValue),
    FOLIO_FIELD(PaperSize),
    FOLIO_FIELD(PaperFormName),
    FOLIO_FIELD(PaperAux),
    FOLIO_FIELD(PaperOrientation),
    FOLIO_FIELD(Scale),
    FOLIO_FIELD(VersionFallbackFlag),
    FOLIO_FIELD(PageLayout),
    FOLIO_FIELD(PageMode),
    FOLIO_FIELD(HideToolBar),
    FOLIO_FIELD(HideMenu),
    FOLIO_FIELD(HideWindowControl),
    FOLIO_FIELD(FitToPage),
    FOLIO_FIELD(CenterWindow),
    FOLIO_FIELD(ShowDocumentTitle),
    FOLIO_FIELD(FullScreen),
    FOLIO_FIELD(URLLink),
    FOLIO_FIELD(Binding),
    FOLIO_FIELD(NotifyIdLow),
    FOLIO_FIELD(NotifyIdHigh),
    FOLIO_FIELD_AS(NotificationNameBlock, WriteNotificationNameBlock),
    FOLIO_FIELD(OptionFlags),
    FOLIO_FIELD(StartPage),
    FOLIO_FIELD(PageAdjust),
    FOLIO_FIELD(ColorAux),
    FOLIO_FIELD(ProfileAux1),
    FOLIO_FIELD(ProfileAux2),
    FOLIO_FIELD(ProfileAux3),
    FOLIO_FIELD(ICCFileName),
    FOLIO_FIELD(WhenErroredPDFAX),
    FOLIO_FIELD(Creator),
    FOLIO_FIELD(UseTrimBox),
    FOLIO_FIELD(TrimBox),
    FOLIO_FIELD(UseBleedBox),
    FOLIO_FIELD(BleedBox),
    FOLIO_FIELD(PSName),
    FOLIO_FIELD(PrintStart),
    FOLIO_FIELD(PrintEnd),
    FOLIO_FIELD(PageStart),
    FOLIO_FIELD(PageEnd),
    FOLIO_FIELD(OpenPDF),
    FOLIO_FIELD(ExtraText),
    FOLIO_FIELD(SecurityLevel),
    FOLIO_FIELD(ExtraValues),
    FOLIO_FIELD(ExtraValue),
    FOLIO_FIELD(HeaderMajor),
    FOLIO_FIELD(HeaderMinor),
    FOLIO_FIELD(ExtraCount),
    FOLIO_FIELD_AS(ExtraEntries, WriteExtraEntries),
    FOLIO_FIELD(ColorMode),
    FOLIO_FIELD(GrayDecreasingMethod),
    FOLIO_FIELD(MonoDecreasingMethod),
    FOLIO_FIELD(MonoImageThreshold),
};

#undef FOLIO_FIELD
#undef FOLIO_FIELD_AS

// The table is complete exactly when it has a row for every member of the record and its rows follow the
// record's order.
static_assert(std::size(kFields) == PrintSettings::MemberCount<R>(), "one row per field of the record");
static_assert(PrintSettings::OffsetsAscend(kFields), "rows in the order of the record's fields");

std::string_view NameAt(size_t offset) {
    for (const RecordField& field : kFields) {
        if (field.offset == offset) {
            return field.name;
        }
    }
    return "?";
}

}  // namespace

std::string RecordItemName(const PrintSettings::RecordFields::Field& field) {
    namespace F = PrintSettings::RecordFields;
    static const R probe{};
    const auto offset = [](const void* member) {
        return static_cast<size_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(&probe));
    };
    return std::visit(F::Overloaded{
                          [&](F::Image image) {
                              const ImageBlock& block = probe.*image.block;
                              constexpr std::pair<uint32_t ImageBlock::*, const char*> kValues[] = {
                                  {&ImageBlock::Method, "Method"},
                                  {&ImageBlock::QualityLevel, "QualityLevel"},
                                  {&ImageBlock::DownSampling, "DownSampling"},
                                  {&ImageBlock::Threshold, "Threshold"},
                                  {&ImageBlock::Target, "Target"},
                              };
                              std::string name(NameAt(offset(&block)));
                              for (const auto& [value, value_name] : kValues) {
                                  if (value == image.value) {
                                      name.append(".").append(value_name);
                                  }
                              }
                              return name;
                          },
                          [&](F::Text text) {
                              // The span gives the field itself; the probe is only looked at.
                              return std::string(NameAt(offset(text.get(const_cast<R&>(probe)).data())));
                          },
                          [&](F::FontList) { return std::string("FontNames"); },
                          [&](const auto& member) { return std::string(NameAt(offset(&(probe.*member)))); },
                      },
                      field);
}

void WriteRecordJson(PrintSettings::LoaderResult loader_result, const R& record, std::ostream& out) {
    out << "{\n  \"LoaderResult\": " << static_cast<int32_t>(loader_result) << ",\n  \"Record\": {";
    for (size_t i = 0; i < std::size(kFields); ++i) {
        out << (i ? ",\n    \"" : "\n    \"") << kFields[i].name << "\": ";
        kFields[i].write(record, out);
    }
    out << "\n  }\n}\n";
}

}  // namespace Quorvane::Folioprint::Tools
