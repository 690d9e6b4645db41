#pragma once

// The one bounded cursor of the binary readers: the short-read rules and the sticky failure, over bytes in
// memory or over the windows a file supplies.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "settings/model/little_endian.h"

namespace Quorvane::Folioprint::PrintSettings {

// Copies through the C library's memcpy, out of line: the compiler would otherwise make the copy a string
// instruction, slower than the call.
[[gnu::noinline]] inline void CopyManyBytes(void* to, const void* from, size_t count) noexcept {
    std::memcpy(to, from, count);
}

// A text or a font name is a few dozen bytes: copied here in 16-byte moves, the last one overlapping, which
// costs less than the call; longer copies go to memcpy.
[[gnu::always_inline]] inline void CopyBytes(void* to, const void* from, size_t count) noexcept {
    constexpr size_t kMove = 16;
    constexpr size_t kMostInline = 256;
    auto* out = static_cast<std::byte*>(to);
    const auto* in = static_cast<const std::byte*>(from);
    if (count < kMove || count > kMostInline) [[unlikely]] {
        CopyManyBytes(to, from, count);
        return;
    }
    // Each move loads before it stores, so the overlapping last move copies the right bytes.
    for (size_t at = 0; at + kMove < count; at += kMove) {
        std::array<std::byte, kMove> chunk;
        std::memcpy(chunk.data(), in + at, kMove);
        std::memcpy(out + at, chunk.data(), kMove);
    }
    std::array<std::byte, kMove> last;
    std::memcpy(last.data(), in + count - kMove, kMove);
    std::memcpy(out + count - kMove, last.data(), kMove);
}

// The bytes of a file that is not all in memory, handed to a cursor a window at a time (the settings-file
// stream is one).
class ByteWindows {
  public:
    struct Window {
        std::span<const uint8_t> bytes;  // in memory, from `start` and not past `end`
        uint64_t start = 0;
        uint64_t end = 0;  // the file's end as it is known now
    };
    struct Copied {
        size_t count = 0;    // bytes copied
        bool error = false;  // a system read error stopped the copy
    };
    // The window the cursor reads from now.
    virtual Window Current() const noexcept = 0;
    // Copies into `out` the file's bytes from `offset` as far as the file has them; the current window
    // may change.
    virtual Copied Copy(uint64_t offset, std::span<std::byte> out) = 0;

  protected:
    ~ByteWindows() = default;
};

// How a file's bounded reads ended: what a reader's one way out turns into its named result.
enum class [[nodiscard]] ReadEnd : uint8_t{
    kWhole = 0,
    kCameShort = 1,  // a read came up short or met a system read error
};

// Reads a file's bytes with the binary formats' short-read rules: a number read at or past the end is 0;
// a text or byte read that comes up short keeps what there was, leaves the rest zero and sets `failed`,
// as does a system read error; `failed` is never cleared; the position moves past everything a read asked
// for, also past the end, stopping at the largest offset. Positions are file offsets. Over bytes in memory
// (from `start` to the file's end) every read stays in registers; over a file's windows a read that leaves
// the window asks for the bytes it needs and applies the same rules to what arrives.
class ByteCursor {
  public:
    // `bytes` are the file's bytes from offset `start` to its end.
    explicit ByteCursor(std::span<const uint8_t> bytes, uint64_t start = 0)
        : begin_(bytes.data()),
          at_(bytes.data()),
          end_(bytes.data() + bytes.size()),
          start_(start),
          limit_(start + bytes.size()) {}
    // The file `windows` supplies, from its start.
    explicit ByteCursor(ByteWindows& windows) : windows_(&windows) { Adopt(windows.Current(), 0); }

    [[gnu::always_inline]] bool failed() const noexcept { return failed_; }
    // The reads so far, as the one answer a reader ends with.
    ReadEnd End() const noexcept { return failed_ ? ReadEnd::kCameShort : ReadEnd::kWhole; }
    [[gnu::always_inline]] uint64_t position() const noexcept {
        return start_ + static_cast<uint64_t>(at_ - begin_) + past_end_;
    }
    // Any position, also past the end; reads from there find nothing. A cursor over bytes in memory holds
    // nothing before its start.
    [[gnu::always_inline]] void Seek(uint64_t offset) noexcept {
        if (windows_) {
            Adopt(windows_->Current(), offset);
            return;
        }
        assert(offset >= start_ && "a cursor holds nothing before its start");
        const uint64_t from_begin = offset - start_;
        const auto size = static_cast<uint64_t>(end_ - begin_);
        at_ = from_begin <= size ? begin_ + from_begin : end_;
        past_end_ = from_begin <= size ? 0 : from_begin - size;
    }
    // Bytes between the position and the end of the file (0 past the end).
    [[gnu::always_inline]] uint64_t Remaining() const noexcept {
        if (!windows_) {
            return static_cast<uint64_t>(end_ - at_);  // in memory, past the end stands at end_
        }
        const uint64_t at = position();
        return at < limit_ ? limit_ - at : 0;
    }
    // The bytes from the position on that are in memory: all that remain, unless windows supply them.
    std::span<const uint8_t> ahead() const noexcept { return std::span(at_, end_); }
    // The bytes in memory, and the file offset of the first: what a hand-off checks.
    std::span<const uint8_t> bytes() const noexcept { return std::span(begin_, end_); }
    uint64_t start() const noexcept { return start_; }
    // The file's end as it is known now.
    uint64_t end() const noexcept { return limit_; }
    // A failure found outside the reads (the file could not be read whole), kept with theirs.
    void Fail() noexcept { failed_ = true; }

    // Little-endian numbers; 0 when they do not fit in what remains.
    [[gnu::always_inline]] uint32_t ReadU32() { return ReadNumber<uint32_t>(); }
    [[gnu::always_inline]] uint16_t ReadU16() { return ReadNumber<uint16_t>(); }

    // Reads `stored` bytes and keeps the first `kept.size()` of them (which must not be more); the position
    // moves past all of them. Fewer bytes than stored sets `failed`, and the bytes of `kept` that did not
    // arrive are zero.
    [[gnu::always_inline]] void ReadBytes(std::span<std::byte> kept, uint64_t stored) {
        assert(kept.size() <= stored);
        if (stored > static_cast<size_t>(end_ - at_)) [[unlikely]] {
            ReadSlow(kept, stored);
            return;
        }
        if (!kept.empty()) {
            CopyBytes(kept.data(), at_, kept.size());
        }
        at_ += static_cast<size_t>(stored);
    }
    [[gnu::always_inline]] void ReadBytes(std::span<uint8_t> kept, uint64_t stored) {
        ReadBytes(std::as_writable_bytes(kept), stored);
    }
    // A text of `stored_units` little-endian UTF-16 units of which `kept` (which must not be longer) keeps
    // the first, read as its bytes: a last odd byte that arrives is the low half of its unit.
    [[gnu::always_inline]] void ReadText(std::span<char16_t> kept, uint64_t stored_units) {
        assert(kept.size() <= stored_units);
        // Tested in units, as a reader tests a length against what remains, so that the compiler drops the
        // short read where the reader has ruled it out.
        if (stored_units > static_cast<size_t>(end_ - at_) / 2) [[unlikely]] {
            constexpr uint64_t kMostUnits = std::numeric_limits<uint64_t>::max() / 2;
            ReadSlow(std::as_writable_bytes(kept),
                     stored_units > kMostUnits ? std::numeric_limits<uint64_t>::max() : stored_units * 2);
            return;
        }
        if (!kept.empty()) {
            CopyBytes(kept.data(), at_, kept.size() * 2);
        }
        at_ += static_cast<size_t>(stored_units) * 2;
    }

  private:
    static uint64_t SaturatingAdd(uint64_t a, uint64_t b) noexcept {
        return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b;
    }

    // Stands at `offset` over `window`: in it, or past its bytes with nothing in memory ahead.
    void Adopt(const ByteWindows::Window& window, uint64_t offset) noexcept {
        limit_ = window.end;
        if (offset >= window.start && offset - window.start <= window.bytes.size()) {
            begin_ = window.bytes.data();
            end_ = begin_ + window.bytes.size();
            start_ = window.start;
            at_ = begin_ + (offset - window.start);
            past_end_ = 0;
        } else {
            begin_ = at_ = end_ = nullptr;
            start_ = offset;
            past_end_ = 0;
        }
    }

    size_t Reachable(size_t wanted) const noexcept {
        return static_cast<size_t>(std::min<uint64_t>(wanted, Remaining()));
    }

    struct Arrival {
        size_t count = 0;    // bytes that arrived
        bool error = false;  // a system read error stopped them
    };
    // Fills `out` with the first `reachable` of the bytes from `offset` (those `ahead` in memory, then what
    // `windows` supply) as far as they arrive, and zeroes the rest. Static and out of line: a reader's
    // cursor never has its address taken, so it stays in registers.
    [[gnu::noinline, gnu::cold]] static Arrival Arrive(std::span<const uint8_t> ahead, ByteWindows* windows,
                                                       uint64_t offset, std::span<std::byte> out,
                                                       size_t reachable) {
        Arrival arrival;
        arrival.count = std::min(reachable, ahead.size());
        if (arrival.count != 0) {
            std::memcpy(out.data(), ahead.data(), arrival.count);
        }
        if (arrival.count < reachable && windows) {
            const ByteWindows::Copied copied =
                windows->Copy(offset + arrival.count, out.subspan(arrival.count, reachable - arrival.count));
            arrival.count += copied.count;
            arrival.error = copied.error;
        }
        std::fill(out.begin() + static_cast<ptrdiff_t>(arrival.count), out.end(), std::byte{0});
        return arrival;
    }

    template <typename Number>
    [[gnu::always_inline]] static Number LoadNumber(const uint8_t* bytes) noexcept {
        if constexpr (sizeof(Number) == 4) {
            return LoadLittleEndian32(bytes);
        } else {
            return LoadLittleEndian16(bytes);
        }
    }
    template <typename Number>
    [[gnu::always_inline]] Number ReadNumber() {
        if (static_cast<size_t>(end_ - at_) < sizeof(Number)) [[unlikely]] {
            return ReadNumberSlow<Number>();
        }
        const Number value = LoadNumber<Number>(at_);
        at_ += sizeof(Number);
        return value;
    }

    // The short-read rules, for every read that the bytes in memory do not hold whole.
    template <typename Number>
    [[gnu::always_inline]] Number ReadNumberSlow() {
        const uint64_t from = position();
        std::array<std::byte, sizeof(Number)> bytes;
        const Arrival arrival = Arrive(ahead(), windows_, from, bytes, Reachable(bytes.size()));
        Seek(SaturatingAdd(from, sizeof(Number)));
        failed_ = failed_ || arrival.error;
        if (arrival.count != bytes.size()) {
            return 0;
        }
        return LoadNumber<Number>(reinterpret_cast<const uint8_t*>(bytes.data()));
    }
    [[gnu::always_inline]] void ReadSlow(std::span<std::byte> kept, uint64_t stored) {
        const uint64_t from = position();
        const Arrival arrival = Arrive(ahead(), windows_, from, kept, Reachable(kept.size()));
        Seek(SaturatingAdd(from, stored));  // takes on the file's end as the windows now know it
        const uint64_t held = limit_ > from ? limit_ - from : 0;
        failed_ = failed_ || arrival.error || arrival.count != kept.size() || stored > held;
    }

    const uint8_t* begin_ = nullptr;
    const uint8_t* at_ = nullptr;  // never past end_: a position past the bytes in memory counts in past_end_
    const uint8_t* end_ = nullptr;
    uint64_t start_ = 0;
    uint64_t past_end_ = 0;
    uint64_t limit_ = 0;
    ByteWindows* windows_ = nullptr;
    bool failed_ = false;
};

}  // namespace Quorvane::Folioprint::PrintSettings
