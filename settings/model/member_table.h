#pragma once

// What the member tables of the settings set's sections (the *_members.def files) say, and the markers
// their columns use.

#include <cstdint>

#include "settings/model/value_rules.h"

// Every row of a member table is one member of a section, in the byte order of the names (the order of the
// written document and of the struct):
//   FOLIO_MEMBER(type, name, initial, json, args, filled, to_settings, to_record, record_field, meaning...)
// - type, name, initial: the struct member and its default.
// - json, args: how the document holds it: Bool, Int, Unsigned, Float, Text, KeptText, FontNames, or a nested
//   object (Images, Box, V6), and the rest of the visitor's arguments, in parentheses: the range rule
//   (value_rules.h) for a number, the written-when-absent value where there is one.
// - filled: a value away from the default and in range, for the tests' filled set; kOwnRows for a nested
//   object filled by its own table.
// - to_settings, to_record: how the member converts from and to `record_field` of the flat record (a
//   pointer to member, nullptr for none): Copy; Clamp (by the member's range rule); Map<f> (a code map or
//   other named function); Skip (not converted that way); Named (a named step of record_conversion.cpp).
// - meaning: the one line of the reference tables and the schema, then the meanings of coded values if any.
// The image table's rows start with the kinds of image that have the member (FOLIO_IMAGE_MEMBER).
// The includer defines the row macro; each table undefines it.

namespace Quorvane::Folioprint::PrintSettings {

// A nested object whose members have a table of their own.
struct OwnRows {};
inline constexpr OwnRows kOwnRows;

// The kinds of image a member of the image table belongs to.
enum ImageKinds : uint8_t {
    kAllImages,
    kColorGrayImages,
    kMonoImages,
};

constexpr bool ImagesInclude(ImageKinds kinds, bool mono) {
    return kinds == kAllImages || (kinds == kMonoImages) == mono;
}

}  // namespace Quorvane::Folioprint::PrintSettings

// The parenthesised rest of a row's arguments, after a comma when there are any.
#define FOLIO_ARGS(...) __VA_OPT__(, ) __VA_ARGS__

// A row as a struct member with its default.
#define FOLIO_DECLARE_MEMBER(type, name, initial, ...) type name = initial;

namespace Quorvane::Folioprint::PrintSettings {

// Copies one member of a record that owns sections: a section's record, anything else as it is.
template <typename T>
void AssignMember(T& to, const T& from) {
    if constexpr (requires { to.data() = from.data(); }) {
        to.data() = from.data();
    } else {
        to = from;
    }
}

}  // namespace Quorvane::Folioprint::PrintSettings
