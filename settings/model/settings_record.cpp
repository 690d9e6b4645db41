// The flat settings record's initial values and release.

#include "settings/model/settings_record.h"

#include <cstdlib>
#include <type_traits>

namespace Quorvane::Folioprint::PrintSettings {

void InitSettingsRecord(SettingsRecord* record) {
    if (!record) {
        return;
    }
#define FOLIO_RECORD_FIELD(type, name, extent, initial, from_settings) StoreTableValue(record->name, initial);
#include "settings/model/settings_record_fields.def"
}

void ReleaseSettingsRecord(SettingsRecord* record) {
    if (!record) {
        return;
    }
    // Every pointer the record owns; the chunk list also owns the data of its chunks.
    const auto release = []<typename T>(T& field) {
        if constexpr (std::is_pointer_v<T> && !std::is_same_v<T, SettingsChunk*>) {
            FreeOwned(field);
        }
    };
#define FOLIO_RECORD_FIELD(type, name, extent, initial, from_settings) release(record->name);
#include "settings/model/settings_record_fields.def"
    ReleaseExtraEntries(*record);
}

void ReleaseExtraEntries(SettingsRecord& record) {
    if (record.ExtraEntries) {
        for (uint32_t i = 0; i < record.ExtraCount; ++i) {
            FreeOwned(record.ExtraEntries[i].Data);
        }
    }
    FreeOwned(record.ExtraEntries);
    record.ExtraCount = 0;
}

}  // namespace Quorvane::Folioprint::PrintSettings
