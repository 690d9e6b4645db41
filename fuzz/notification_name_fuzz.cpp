// UnpackNotificationName on arbitrary 256-byte blocks and indexes, checked against what it promises about
// its output.
//
// Input: a little-endian 32-bit index, then the block (cut at 256 bytes, padded with zeros).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "settings/files/inline_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace PrintSettings = Quorvane::Folioprint::PrintSettings;
    using PrintSettings::UnpackNotificationName;
    if (size < 4) {
        return 0;
    }
    // memcpy takes the index in host byte order.
    int32_t index = 0;
    std::memcpy(&index, data, sizeof index);
    std::array<uint8_t, 256> bytes{};
    std::memcpy(bytes.data(), data + 4, std::min(size - 4, bytes.size()));
    // The 128 units are built from byte pairs with the low byte first, so the block does not
    // depend on host byte order.
    char16_t block[128];
    for (size_t i = 0; i < std::size(block); ++i) {
        block[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }

    // Marks the units that the call never writes.
    constexpr char16_t kUntouched = u'\xA5A5';
    char16_t name[64];
    std::fill(std::begin(name), std::end(name), kUntouched);
    const auto untouched_from = [&](size_t first) {
        return std::all_of(std::begin(name) + first, std::end(name),
                           [](char16_t c) { return c == kUntouched; });
    };

    // Either null pointer must give kNoNameBlock and leave the name unwritten, which the next
    // check confirms.
    FOLIO_FUZZ_CHECK(UnpackNotificationName(nullptr, index, &name) == PrintSettings::kNoNameBlock);
    FOLIO_FUZZ_CHECK(UnpackNotificationName(&block, index, nullptr) == PrintSettings::kNoNameBlock);
    FOLIO_FUZZ_CHECK(untouched_from(0));

    const PrintSettings::NotificationNameResult result = UnpackNotificationName(&block, index, &name);
    // The count is header byte 2, the one NameBlock in the corpus generator writes after
    // first_byte and a zero.
    const int32_t count = bytes[2];
    switch (result) {
        case PrintSettings::kNameStored: {
            const auto end = std::find(std::begin(name), std::end(name), u'\0');
            FOLIO_FUZZ_CHECK(end != std::end(name));
            // A name counts as stored only when the index lies within the count and a terminator
            // lies within the 64 units.
            FOLIO_FUZZ_CHECK(index >= 0 && index < count);
            break;
        }
        case PrintSettings::kNoSuchName:
            // Past the count the output is emptied; otherwise (a malformed block) left alone.
            FOLIO_FUZZ_CHECK(index >= count ? name[0] == u'\0' && untouched_from(1) : untouched_from(0));
            break;
        case PrintSettings::kNameTooLong:
            // A name too long for the output leaves every unit unwritten.
            FOLIO_FUZZ_CHECK(untouched_from(0));
            break;
        default:
            FOLIO_FUZZ_CHECK(!"a result other than stored, no such name or too long");
    }
    return 0;
}
