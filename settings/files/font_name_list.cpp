// Reading the font-name list of the older binary formats.

#include "settings/files/font_name_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "settings/files/record_fields.h"
#include "settings/model/little_endian.h"

namespace Quorvane::Folioprint::PrintSettings {

bool ReadFontNames(SettingsFileStream& stream, SettingsRecord& record, int32_t count) {
    // Each name takes at least its 4-byte length, so after this many the position is past the end.
    const uint64_t begun = (stream.Remaining() + 3) / 4;
    const auto entries = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(count), begun));
    if (entries == 0) {
        RecordFields::ReplaceFontNames(record, nullptr, 0);
        return true;
    }
    auto* names = static_cast<FontNameEntry*>(std::calloc(entries, sizeof(FontNameEntry)));
    if (!names) {
        return false;
    }
    RecordFields::ReplaceFontNames(record, names, static_cast<int32_t>(entries));
    const std::span<FontNameEntry> list(names, entries);
    // The names that lie whole in the bytes ahead (as all do in a usual file) are taken from there with a
    // cursor of their own; the rest, if any, through the stream's reads with their short-read rules.
    std::span<const uint8_t> ahead = stream.ahead();
    size_t taken = 0;
    for (; taken < list.size() && ahead.size() >= 4; ++taken) {
        const uint32_t length = LoadLittleEndian32(ahead.data());
        if (length > (ahead.size() - 4) / 2) {
            break;
        }
        const size_t kept = RecordFields::KeptUnits(length, kFontNameUnits);
        std::memcpy(list[taken].Name, ahead.subspan(4).data(), kept * sizeof(char16_t));  // zeroed entry
        ahead = ahead.subspan(4 + size_t{length} * 2);
    }
    stream.SkipTo(ahead);
    for (FontNameEntry& entry : list.subspan(taken)) {
        const uint32_t length = stream.ReadU32();
        stream.ReadText(std::span(entry.Name).first(RecordFields::KeptUnits(length, kFontNameUnits)), length);
    }
    return true;
}

}  // namespace Quorvane::Folioprint::PrintSettings
