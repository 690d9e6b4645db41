// Reading the font-name list of the older binary formats.

#include "settings/files/font_name_list.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "settings/files/record_fields.h"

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
    ByteCursor cursor(stream.ahead());
    size_t taken = 0;
    while (taken < list.size() && TakeFontName(cursor, list[taken])) {
        ++taken;
    }
    stream.SkipTo(cursor.rest());
    for (FontNameEntry& entry : list.subspan(taken)) {
        const uint32_t length = stream.ReadU32();
        stream.ReadText(std::span(entry.Name).first(RecordFields::KeptUnits(length, kFontNameUnits)), length);
    }
    return true;
}

}  // namespace Quorvane::Folioprint::PrintSettings
