#pragma once

// A bounded cursor over bytes in memory, for the binary readers' fast paths.

#include <cstdint>
#include <span>

#include "settings/model/fixed_text.h"
#include "settings/model/little_endian.h"

namespace Quorvane::Folioprint::PrintSettings {

// Takes little-endian numbers and UTF-16 units from the front of a span: nothing is taken that is not
// there, and a take that does not fit takes nothing. A copy is a saved place to come back to.
class ByteCursor {
  public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t remaining() const { return bytes_.size(); }
    // The bytes not taken yet.
    std::span<const uint8_t> rest() const { return bytes_; }

    // False, taking nothing, when fewer than 4 bytes are left.
    [[gnu::always_inline]] bool U32(uint32_t& value) {
        if (bytes_.size() < 4) {
            return false;
        }
        value = LoadLittleEndian32(bytes_.data());
        bytes_ = bytes_.subspan(4);
        return true;
    }

    // Takes `stored` units, copying the first `kept.size()` of them (which must not be more); false,
    // taking and copying nothing, when fewer are left.
    [[gnu::always_inline]] bool Units(std::span<char16_t> kept, uint64_t stored) {
        if (stored > bytes_.size() / 2) {
            return false;
        }
        CopyUnits(kept.data(), bytes_.data(), kept.size());
        bytes_ = bytes_.subspan(static_cast<size_t>(stored) * 2);
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
};

}  // namespace Quorvane::Folioprint::PrintSettings
