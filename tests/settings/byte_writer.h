#pragma once

// Building binary settings files byte by byte.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Folioprint::Testing {

// Builds binary settings files byte by byte, little-endian, for tests and seed corpora.
class ByteWriter {
  public:
    ByteWriter& U8(uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    ByteWriter& U16(uint16_t value) {
        return U8(static_cast<uint8_t>(value)).U8(static_cast<uint8_t>(value >> 8));
    }
    ByteWriter& U32(uint32_t value) {
        return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16));
    }
    ByteWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    ByteWriter& F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }
    // UTF-16 units without a length or terminator.
    ByteWriter& Units(std::u16string_view text) {
        for (char16_t unit : text) {
            U16(unit);
        }
        return *this;
    }
    // A stored text: its length in units, then the units.
    ByteWriter& Text(std::u16string_view text) { return U32(static_cast<uint32_t>(text.size())).Units(text); }
    ByteWriter& Bytes(std::span<const uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ByteWriter& Append(const ByteWriter& other) { return Bytes(other.bytes()); }
    ByteWriter& Zeros(size_t count) {
        bytes_.resize(bytes_.size() + count, 0);
        return *this;
    }

    // Overwrites four bytes already written.
    void PatchU32(size_t offset, uint32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            bytes_.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    // Drops everything from `size` on.
    void Truncate(size_t size) {
        if (size < bytes_.size()) {
            bytes_.resize(size);
        }
    }

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace Quorvane::Folioprint::Testing
