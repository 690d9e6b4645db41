#pragma once

// The flat settings record that the binary readers fill.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <type_traits>

#include "settings/model/fixed_text.h"

namespace Quorvane::Folioprint::PrintSettings {

// Compression of one kind of image in the flat record.
struct ImageBlock {
    uint32_t Method;        // CompressionMethod; MonoCompressionMethod for monochrome images
    uint32_t QualityLevel;  // JpegQuality as a level 0 to 4
    uint32_t DownSampling;
    uint32_t Threshold;
    uint32_t Target;
};

inline constexpr ImageBlock kInitialImageBlock{0, 4, 0, 225, 150};
inline constexpr ImageBlock kInitialMonoImageBlock{0, 0, 0, 225, 150};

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
// The fields, their initial values and what a settings set gives them: settings_record_fields.def.
struct SettingsRecord {
#define FOLIO_RECORD_FIELD(type, name, extent, initial, from_settings) type name extent;
#include "settings/model/settings_record_fields.def"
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

// Stores the initial values; the fields whose initial value is kLeftAlone keep what they held. No record:
// nothing.
void InitSettingsRecord(SettingsRecord* record);

// Frees every owned text and array, resetting the pointers and ExtraCount. No record: nothing.
void ReleaseSettingsRecord(SettingsRecord* record);

// Frees one text or array the record owns and sets its pointer to none. A record the readers release
// before they fill it holds none, so most pointers cost no call here.
template <typename T>
void FreeOwned(T*& pointer) {
    if (pointer) {
        std::free(pointer);
        pointer = nullptr;
    }
}

// The value columns of the record table besides plain values.
struct LeftAlone {};  // the field is deliberately not touched
struct Cleared {};    // every unit of a text zeroed
struct Freed {};      // an owned text or array freed, its pointer none
struct Converted {};  // set from the settings set's members
inline constexpr LeftAlone kLeftAlone;
inline constexpr Cleared kCleared;
inline constexpr Freed kFreed;
inline constexpr Converted kConverted;

// Stores one value column of the record table into its field.
template <typename Field, typename Value>
void StoreTableValue(Field& field, const Value& value) {
    if constexpr (std::is_same_v<Value, LeftAlone> || std::is_same_v<Value, Converted>) {
    } else if constexpr (std::is_same_v<Value, Cleared>) {
        ClearText(field);
    } else if constexpr (std::is_same_v<Value, Freed>) {
        FreeOwned(field);
    } else if constexpr (std::is_array_v<Field> && std::is_same_v<std::remove_extent_t<Field>, char16_t>) {
        StoreText(field, value);
    } else if constexpr (std::is_array_v<Field>) {
        std::fill(std::begin(field), std::end(field), value);
    } else {
        field = value;
    }
}

// Frees the chunk list with the data of each chunk; ExtraCount becomes 0.
void ReleaseExtraEntries(SettingsRecord& record);

}  // namespace Quorvane::Folioprint::PrintSettings
