#pragma once

// A bounded cursor over file bytes in memory: the contiguous source of the binary readers' items.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <span>

#include "settings/model/fixed_text.h"
#include "settings/model/little_endian.h"

namespace Quorvane::Folioprint::PrintSettings {

// Reads the bytes of a file from `start` to its end that are all in memory, with exactly the settings-file
// stream's reading interface and short-read rules (see SettingsFileStream): a number read at or past the end
// is 0; a text that comes up short keeps what there was, leaves the rest zero and sets `failed`, which is
// never cleared; the position moves past everything a read asked for, also past the end. Positions are file
// offsets. A reader written over that interface runs on this cursor (a usual file) or on the stream (any
// other), and reads the same.
class ByteCursor {
  public:
    // `bytes` are the file's bytes from offset `start` to its end.
    explicit ByteCursor(std::span<const uint8_t> bytes, uint64_t start = 0)
        : begin_(bytes.data()), at_(bytes.data()), end_(bytes.data() + bytes.size()), start_(start) {}

    [[gnu::always_inline]] bool failed() const noexcept { return failed_; }
    [[gnu::always_inline]] uint64_t position() const noexcept {
        return start_ + static_cast<uint64_t>(at_ - begin_) + past_end_;
    }
    // Any position from `start` on, also past the end; reads from there find nothing.
    [[gnu::always_inline]] void Seek(uint64_t offset) noexcept {
        assert(offset >= start_ && "a cursor holds nothing before its start");
        const uint64_t from_begin = offset - start_;
        const auto size = static_cast<uint64_t>(end_ - begin_);
        at_ = from_begin <= size ? begin_ + from_begin : end_;
        past_end_ = from_begin <= size ? 0 : from_begin - size;
    }
    [[gnu::always_inline]] uint64_t Remaining() const noexcept { return static_cast<uint64_t>(end_ - at_); }
    // The bytes the cursor was made over, and the file offset of the first: what a hand-off checks.
    std::span<const uint8_t> bytes() const noexcept { return std::span(begin_, end_); }
    uint64_t start() const noexcept { return start_; }

    // A little-endian number; 0 when it does not fit in what remains.
    [[gnu::always_inline]] uint32_t ReadU32() {
        if (Remaining() < 4) {
            PassTheEnd(4);
            return 0;
        }
        const uint32_t value = LoadLittleEndian32(at_);
        at_ += 4;
        return value;
    }

    // A text of `stored_units` units of which `kept` (which must not be longer) keeps the first; the
    // position moves past all stored units. Fewer units than stored sets `failed`, and the units of `kept`
    // that did not arrive are zero.
    [[gnu::always_inline]] void ReadText(std::span<char16_t> kept, uint64_t stored_units) {
        assert(kept.size() <= stored_units);
        if (stored_units > Remaining() / 2) {
            CopyArrived(std::span(at_, end_), kept);
            PassTheEnd(stored_units * 2);
            failed_ = true;
            return;
        }
        CopyUnits(kept.data(), at_, kept.size());
        at_ += static_cast<size_t>(stored_units) * 2;
    }

  private:
    // Moves past `count` bytes that reach past the end, stopping at the largest offset (as the stream does).
    [[gnu::always_inline]] void PassTheEnd(uint64_t count) noexcept {
        const uint64_t past = count - Remaining() + past_end_;
        at_ = end_;
        past_end_ = past < past_end_ ? std::numeric_limits<uint64_t>::max() : past;
    }
    // Fills `kept` with what `rest` holds of it and zeroes the rest: a last odd byte arrives as the low half
    // of its unit, as the stream copies bytes. Static and out of line, so that a reader's cursor never has
    // its address taken and stays in registers.
    [[gnu::noinline, gnu::cold]] static void CopyArrived(std::span<const uint8_t> rest,
                                                         std::span<char16_t> kept) noexcept {
        const size_t arrived = std::min(kept.size(), rest.size() / 2);
        CopyUnits(kept.data(), rest.data(), arrived);
        if (arrived < kept.size() && rest.size() % 2 != 0) {
            kept[arrived] = rest.back();
            ClearUnits(kept.subspan(arrived + 1));
        } else {
            ClearUnits(kept.subspan(arrived));
        }
    }

    const uint8_t* begin_;
    const uint8_t* at_;  // never past end_: a read past the end counts in past_end_
    const uint8_t* end_;
    uint64_t start_;
    uint64_t past_end_ = 0;
    bool failed_ = false;
};

}  // namespace Quorvane::Folioprint::PrintSettings
