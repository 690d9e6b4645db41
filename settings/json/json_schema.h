#pragma once

#include "settings/json/json_library.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

inline constexpr char kSchemaDialect[] = "https://json-schema.org/draft/2020-12/schema";
// The schema's own identifier: a name, not an address to fetch it from.
inline constexpr char kSchemaId[] = "urn:quorvane:folioprint:7.5:settings-document";
// The root member that names a document's schema; the reader and the check accept it and ignore it.
inline constexpr char kSchemaMember[] = "$schema";

// The JSON Schema (draft 2020-12) of a settings document, made from the member lists the reader and writer
// walk: every section and member with its kind and range, the Addition tables, PSComment's pairs, and
// additionalProperties false everywhere so that editors flag misspelt names. A range takes in the value a
// new set writes (PictureScale -1), so that every document the writer produces is valid.
picojson::value SettingsSchema();

}  // namespace Quorvane::Folioprint::PrintSettings::Json
