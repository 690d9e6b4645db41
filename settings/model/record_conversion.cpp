// Conversion between the flat settings record and the settings set.

#include "settings/model/record_conversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "settings/model/fixed_text.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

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
    return static_cast<float>(
        std::clamp(value, static_cast<double>(kPaperRange.low), static_cast<double>(kPaperRange.high)));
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

uint32_t Invert(uint32_t value) {
    return value == 0 ? 1 : 0;
}

uint32_t BindingFromRecord(uint32_t binding) {
    return binding == 0 ? 1 : 2;
}

// Levels the settings know; any other is 1.
uint32_t LevelFromRecord(int32_t level) {
    return (level == 0 || (level >= 2 && level <= 5)) ? static_cast<uint32_t>(level) : 1;
}

uint32_t HorizontalFromRecord(uint32_t code) {
    return code == kHorizontalFirst ? 0 : code == kHorizontalLast ? 2 : 1;
}
uint32_t VerticalFromRecord(uint32_t code) {
    return code == kVerticalFirst ? 0 : code == kVerticalLast ? 2 : 1;
}
// The settings' positions as the record's codes, as the driver has always been given them.
uint32_t HorizontalToRecord(uint32_t position) {
    return (position == 1 || position == 2) ? position : 0;
}
uint32_t VerticalToRecord(uint32_t position) {
    return (position == 0 || position == 2) ? position : 1;
}

// The conversions the member tables name; each is called with the field converted to, the value converted
// from, and the member's visitor arguments (its range rule first, where it has one).
struct Copy {
    template <typename T, typename V, typename... Rest>
    void operator()(T& to, const V& from, const Rest&...) const {
        if constexpr (std::is_same_v<T, std::u16string> && std::is_pointer_v<V>) {
            to = HeapText(from);
        } else if constexpr (std::is_same_v<T, std::u16string>) {
            to = std::u16string(FieldText(from));
        } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char16_t>) {
            StoreText(to, from);
        } else if constexpr (std::is_same_v<T, char16_t*>) {
            // Whatever the record held before is freed, not leaked, before it is replaced.
            FreeOwned(to);
            to = NewHeapText(from);
        } else if constexpr (std::is_same_v<T, PageBox>) {
            to = {from[0], from[1], from[2], from[3]};
        } else if constexpr (std::is_same_v<V, PageBox>) {
            to[0] = from.left;
            to[1] = from.top;
            to[2] = from.right;
            to[3] = from.bottom;
        } else {
            to = static_cast<T>(from);
        }
    }
};

// Range rules compare as signed 32-bit values, whatever the field's own type.
struct Clamp {
    template <typename T, typename V, typename... Rest>
    void operator()(T& to, const V& from, const IntRule& rule, const Rest&...) const {
        to = Narrow<T>(static_cast<int32_t>(from), rule);
    }
};

template <auto Function>
struct Map {
    template <typename T, typename V, typename... Rest>
    void operator()(T& to, const V& from, const Rest&...) const {
        to = static_cast<T>(Function(from));
    }
};

// Not converted this way; converted by a named step below.
struct Skip {
    void operator()(const auto&...) const {}
};
using Named = Skip;

// One row from the record (or one of its image blocks) into a member.
template <typename Convert, typename T, typename Source, typename Field, typename... Args>
void FromRecord(T& to, const Source& source, Field field, const Args&... args) {
    if constexpr (!std::is_same_v<Field, std::nullptr_t>) {
        Convert{}(to, source.*field, args...);
    }
}

// One row from a member into the record (or one of its image blocks).
template <typename Convert, typename Target, typename Field, typename T, typename... Args>
void ToRecord(Target& target, Field field, const T& from, const Args&... args) {
    if constexpr (!std::is_same_v<Field, std::nullptr_t>) {
        Convert{}(target.*field, from, args...);
    }
}

#define FOLIO_FROM_RECORD(type, name, initial, json, args, filled, to_settings, to_record, field, ...) \
    FromRecord<to_settings>(to.name, from, field FOLIO_ARGS args);
#define FOLIO_TO_RECORD(type, name, initial, json, args, filled, to_settings, to_record, field, ...) \
    ToRecord<to_record>(to, field, from.name FOLIO_ARGS args);

void ImageFromBlock(const ImageBlock& from, ImageCompressionRecord& to, bool mono) {
    using R = ImageBlock;
#define FOLIO_IMAGE_MEMBER(images, ...) \
    if (ImagesInclude(images, mono)) {  \
        FOLIO_FROM_RECORD(__VA_ARGS__)  \
    }
#include "settings/model/image_members.def"
}

ImageBlock BlockFromImage(const ImageCompressionRecord& from, bool mono) {
    using R = ImageBlock;
    ImageBlock to{};
#define FOLIO_IMAGE_MEMBER(images, ...) \
    if (ImagesInclude(images, mono)) {  \
        FOLIO_TO_RECORD(__VA_ARGS__)    \
    }
#include "settings/model/image_members.def"
    if (mono) {
        to.QualityLevel = 5;  // monochrome images have no JPEG quality
    }
    return to;
}

}  // namespace

void RecordToSettings(SettingsSet& settings, const SettingsRecord& from) {
    using R = SettingsRecord;
    settings.PSName = std::u16string(FieldText(from.PSName));
    settings.PSVersion = kDefaultPSVersion;
    settings.PSComment[0] = HeapText(from.Comment);

    // Each section is built from its defaults and replaces the set's; then the named steps.
#define FOLIO_SECTION(place, meaning)   \
    {                                   \
        auto& section = settings.place; \
        std::remove_cvref_t<decltype(section)> to;
#define FOLIO_SECTION_MEMBER FOLIO_FROM_RECORD
#define FOLIO_SECTION_END \
    section = to;         \
    }
#include "settings/model/sections.def"
    GeneralRecord& general = settings.General.data();
    general.PaperWidth = ParsePaperText(FieldText(from.PaperWidthText));
    general.PaperHeight = ParsePaperText(FieldText(from.PaperHeightText));
    CompressionRecord& compression = settings.Compression.data();
    ImageFromBlock(from.ColorImageBlock, compression.Color.data(), false);
    ImageFromBlock(from.GrayImageBlock, compression.Gray.data(), false);
    ImageFromBlock(from.MonoImageBlock, compression.Mono.data(), true);
    if (from.FontCount > 0 && from.FontNames) {
        for (int32_t i = 0; i < from.FontCount; ++i) {
            settings.Font.data().Fonts.insert(std::u16string(FieldText(from.FontNames[i].Name)));
        }
    }
    {
        NotificationV6Record& to = settings.Notification.data().V6.data();
#define FOLIO_MEMBER FOLIO_FROM_RECORD
#include "settings/model/notification_v6_members.def"
    }

    Addition addition;
    if (from.OptionFlags & kOptionDeletePSAfterPrint) {
        addition.data().Bool[u"DeletePSAfterPrint"] = true;
    }
    addition.data().Str[u"PaperName"] = FieldText(from.PaperFormName);
    settings.Addition.data() = addition.data();
}

void SettingsToRecord(const SettingsSet& settings, SettingsRecord* record) {
    if (!record) {
        return;
    }
    using R = SettingsRecord;
    SettingsRecord& to = *record;

    // What the record table gives every record from a settings set, then the sections by their tables.
#define FOLIO_RECORD_FIELD(type, name, extent, initial, from_settings) \
    StoreTableValue(to.name, from_settings);
#include "settings/model/settings_record_fields.def"
#define FOLIO_SECTION(place, meaning) \
    {                                 \
        const auto& from = settings.place;
#define FOLIO_SECTION_MEMBER FOLIO_TO_RECORD
#define FOLIO_SECTION_END }
#include "settings/model/sections.def"
    // The named steps.
    const GeneralRecord& general = settings.General.data();
    StorePaperText(to.PaperWidthText, general.PaperWidth);
    StorePaperText(to.PaperHeightText, general.PaperHeight);
    to.PaperWidthValue = HundredthsOf(general.PaperWidth);
    to.PaperHeightValue = HundredthsOf(general.PaperHeight);
    const CompressionRecord& compression = settings.Compression.data();
    to.ColorImageBlock = BlockFromImage(compression.Color.data(), false);
    to.GrayImageBlock = BlockFromImage(compression.Gray.data(), false);
    to.MonoImageBlock = BlockFromImage(compression.Mono.data(), true);
    const FontNameSet& fonts = settings.Font.data().Fonts;
    FreeOwned(to.FontNames);
    to.FontCount = 0;
    if (!fonts.empty() && fonts.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        to.FontNames = static_cast<FontNameEntry*>(std::calloc(fonts.size(), sizeof(FontNameEntry)));
        if (to.FontNames) {
            for (const std::u16string& name : fonts) {
                StoreText(to.FontNames[to.FontCount++].Name, name);
            }
        }
    }
    // One message name for every event the record names.
    for (auto* message : {&to.PrintStart, &to.PrintEnd, &to.PageStart, &to.PageEnd}) {
        StoreText(*message, settings.Notification.data().RegisterMessageString);
    }
    StoreText(to.PSName, settings.PSName);
    ReleaseExtraEntries(to);
}

}  // namespace Quorvane::Folioprint::PrintSettings
