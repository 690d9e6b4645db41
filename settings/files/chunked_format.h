#pragma once

#include <cstdint>
#include <span>

#include "settings/files/record_fields.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/settings_record.h"

namespace Quorvane::Folioprint::PrintSettings {

// The newest binary settings files: a 48-byte header, then tagged chunks, one of which ("DAT3") holds
// the settings as one sequential record.
inline constexpr uint32_t kChunkedMagic = 0x4C455AF0;
inline constexpr uint32_t kChunkedSecondMagic = 0xF133534B;
inline constexpr uint16_t kChunkedMajorVersion = 3;
inline constexpr uint64_t kChunkedHeaderSize = 48;
inline constexpr uint32_t kChunkTagData = 0x33544144;  // "DAT3"
inline constexpr uint32_t kChunkTagEnd = 0x444E4543;   // "CEND"

// Reads the header and every chunk up to "CEND" (or a tag of 0, which is what the end of the file
// reads as) into the record's ExtraEntries, then parses the DAT3 chunks in order. A chunk cut short by
// the end of the file keeps the bytes that are there, and its Size says how many. Results: 0 read; 1 the
// stream is not open or no record; 2 the magic does not match; 3 the major version is not 3.
int32_t ReadChunkedSettings(SettingsFileStream& stream, SettingsRecord* record,
                            const RecordFields::ItemTrace* trace = nullptr);

// Fills the record from one DAT3 payload; values, texts and the font list replace what an earlier payload
// stored. Parsing stops at the first item that does not fit in the payload, keeping what was stored
// before it. Results: 0 every item read; 1 a heap text or the font-name list could not be allocated, or
// the list is longer than the payload can hold (the list and the count stay as they were); 2 the payload
// ended before its last item.
int32_t ParseSettingsChunk(SettingsRecord& record, std::span<const uint8_t> payload,
                           const RecordFields::ItemTrace* trace = nullptr);

}  // namespace Quorvane::Folioprint::PrintSettings
