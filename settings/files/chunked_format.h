#pragma once

// The chunked binary settings format: its header, its chunk tags, its reader and the DAT3 payload parser.

#include <cstdint>
#include <span>

#include "settings/files/loader_result.h"
#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/file_signatures.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// The newest binary settings files: a 48-byte header, then tagged chunks, one of which ("DAT3") holds
// the settings as one sequential record. The header opens with kChunkedMagic and kChunkedSecondMagic.
inline constexpr uint16_t kChunkedMajorVersion = 3;
inline constexpr uint64_t kChunkedHeaderSize = 48;
inline constexpr uint32_t kChunkTagData = 0x33544144;  // "DAT3"
inline constexpr uint32_t kChunkTagEnd = 0x444E4543;   // "CEND"

// Reads the header and every chunk up to "CEND" (or a tag of 0, which is what the end of the file
// reads as) into the record's ExtraEntries, then parses the DAT3 chunks in order. A chunk cut short by
// the end of the file keeps the bytes that are there, and its Size says how many. Results: kLoaded;
// kNotLoaded the stream is not open or no record; kReadFailed the magic does not match;
// kUnknownMajorVersion the major version is not kChunkedMajorVersion. A payload that ends early keeps
// what it held and does not change the result.
[[nodiscard]] LoaderResult ReadChunkedSettings(SettingsFileStream& stream, SettingsRecord* record,
                                               const RecordFields::ItemTrace* trace = nullptr);

// Fills the record from one DAT3 payload; values, texts and the font list replace what an earlier payload
// stored. Parsing stops at the first item that does not fit in the payload, keeping what was stored
// before it. Results: kPayloadRead every item read; kPayloadNotAllocated a heap text or the font-name list
// could not be allocated, or the list is longer than the payload can hold (the list and the count stay as
// they were); kPayloadEnded the payload ended before its last item.
[[nodiscard]] PayloadResult ParseSettingsChunk(SettingsRecord& record, std::span<const uint8_t> payload,
                                               const RecordFields::ItemTrace* trace = nullptr);

}  // namespace Quorvane::Folioprint::PrintSettings
