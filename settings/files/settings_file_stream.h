#pragma once

// The open settings file that the loader and the binary readers share.

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "settings/files/byte_cursor.h"
#include "settings/model/little_endian.h"

namespace Quorvane::Folioprint::PrintSettings {

static_assert(std::endian::native == std::endian::little, "texts are read straight into UTF-16 units");

// An open settings file read through one bounded cursor. The bytes come from the file through a window
// that is refilled only when the cursor leaves it, so a small file costs one system read however many
// fields are taken from it.
//
// Short reads follow the file formats' rules: a number read at or past the end is 0 and leaves `failed`
// alone; a byte or text read that comes up short stores what there was, leaves the rest zero and sets
// `failed`; a system read error sets `failed`. `failed` is never cleared while the stream lives. Every
// operation on a stream that is not open does nothing (numbers read as 0).
class SettingsFileStream {
  public:
    SettingsFileStream() = default;
    SettingsFileStream(SettingsFileStream&& other) noexcept;
    SettingsFileStream& operator=(SettingsFileStream&& other) noexcept;
    SettingsFileStream(const SettingsFileStream&) = delete;
    SettingsFileStream& operator=(const SettingsFileStream&) = delete;
    ~SettingsFileStream() = default;

    // Opens read-only, shared with other readers but not writers, for sequential reads. `error` tells a
    // file held by another process (kSharingViolation) from one that is missing.
    [[nodiscard]] static SettingsFileStream Open(std::u16string_view path,
                                                 Platform::OpenError* error = nullptr);
    // A stream over bytes already in memory, read exactly as a file holding them.
    [[nodiscard]] static SettingsFileStream FromBytes(std::vector<uint8_t> bytes);

    bool IsOpen() const noexcept { return open_; }
    bool failed() const noexcept { return failed_; }
    void Close() noexcept;

    uint64_t position() const noexcept { return position_; }
    // Any position is allowed, also one past the end; reads from there find nothing.
    void Seek(uint64_t offset) noexcept {
        if (open_) {
            position_ = offset;
            Sync();
        }
    }
    // Bytes between the position and the end of the file (0 past the end).
    uint64_t Remaining() const noexcept;
    // The file's size; smaller than at the open when reading found the file shorter (0 when not open).
    uint64_t size() const noexcept { return size_; }
    // The bytes from the position on that are in memory already: all that remain of a usual settings file,
    // but possibly fewer than Remaining().
    std::span<const uint8_t> ahead() const noexcept { return ahead_; }
    // The bytes from the position to the end of the file as a cursor with this stream's reading interface,
    // when all of them are in memory (as all of a usual settings file are); none otherwise. A reader that
    // takes items through the cursor hands it back with CatchUp before it uses the stream again.
    std::optional<ByteCursor> RestInMemory() const noexcept {
        if (!open_ || ahead_.size() != Remaining()) {
            return std::nullopt;
        }
        return ByteCursor(ahead_, position_);
    }
    // Moves to where `cursor`, which RestInMemory gave with no use of this stream since, stands, and takes
    // on its failure.
    void CatchUp(const ByteCursor& cursor) noexcept {
        assert(open_ && cursor.start() == position_ && cursor.bytes().data() == ahead_.data() &&
               cursor.bytes().size() == ahead_.size() &&
               "a cursor over the bytes ahead, as RestInMemory gave");
        failed_ = failed_ || cursor.failed();
        Seek(cursor.position());
    }

    // Little-endian numbers; 0 when they do not fit in what remains.
    uint32_t ReadU32() { return ReadNumber<uint32_t>(); }
    uint16_t ReadU16() { return ReadNumber<uint16_t>(); }

    // Fills `out` from the file; a short read keeps what arrived, zeroes the rest and sets `failed`.
    void ReadBytes(std::span<uint8_t> out);
    // Every byte from the position to the end of the file, which becomes the position: a document is read
    // through this one open and never looked up by name again. None, with `failed` set, on a read error;
    // none when the bytes do not fit in memory.
    std::optional<std::string> ReadToEnd();
    // Reads `stored` bytes and keeps the first `kept.size()` of them (which must not be more); the
    // position moves past all of them. Fewer bytes than stored in the file sets `failed`.
    void ReadBytes(std::span<uint8_t> kept, uint64_t stored) { Take(std::as_writable_bytes(kept), stored); }
    // Reads a text of `stored_units` UTF-16 units and keeps the first `kept.size()` of them in `kept`
    // (which must not be longer); the position moves past all stored units. Fewer units than stored in
    // the file sets `failed`, and the units of `kept` that did not arrive are zero.
    void ReadText(std::span<char16_t> kept, uint64_t stored_units) {
        Take(std::as_writable_bytes(kept), stored_units * 2);  // little-endian units, as stored
    }

  private:
    // Window bytes are left unset when the window grows: a read fills them straight away, so zeroing them
    // first would only cost time on every load.
    template <typename T>
    struct UninitialisedAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UninitialisedAllocator<U>;
        };
        template <typename U>
        void construct(U* at) noexcept {
            ::new (static_cast<void*>(at)) U;
        }
        template <typename U, typename... Args>
        void construct(U* at, Args&&... args) {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    using Window = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

    // Moves past `count` bytes of those ahead (which must be there).
    void Advance(size_t count) noexcept {
        ahead_ = ahead_.subspan(count);
        position_ += count;
    }
    // Makes `ahead_` the window's bytes from the position to the window's end or the file's, whichever
    // comes first; none when the position lies outside the window. Every change of the position, the
    // window or the size outside Advance ends with it.
    void Sync() noexcept {
        const uint64_t in_file = size_ - std::min(size_, window_start_);
        const uint64_t window_end = window_start_ + std::min<uint64_t>(window_size_, in_file);
        ahead_ = open_ && position_ >= window_start_ && position_ <= window_end
                     ? std::span(WindowData(), window_size_)
                           .subspan(static_cast<size_t>(position_ - window_start_),
                                    static_cast<size_t>(window_end - position_))
                     : std::span<const uint8_t>();
    }
    template <typename Number>
    Number ReadNumber() {
        // Most values lie in the bytes ahead already: taken from there without the general copy.
        if (ahead_.size() >= sizeof(Number)) {
            const Number value = LoadNumber<Number>(ahead_.data());
            Advance(sizeof(Number));
            return value;
        }
        std::array<uint8_t, sizeof(Number)> bytes{};
        return FetchNumber(bytes) ? LoadNumber<Number>(bytes.data()) : 0;
    }
    template <typename Number>
    static Number LoadNumber(const uint8_t* bytes) noexcept {
        if constexpr (sizeof(Number) == 4) {
            return LoadLittleEndian32(bytes);
        } else {
            return LoadLittleEndian16(bytes);
        }
    }
    // Copies a number's bytes that are not all in the bytes ahead; false when the file ends first.
    bool FetchNumber(std::span<uint8_t> bytes);
    struct Fetched {
        size_t count = 0;    // bytes copied
        bool error = false;  // a system read error stopped the copy
    };
    // Copies bytes from the position into `out` as far as the file has them and moves past all of them.
    Fetched Fetch(std::span<std::byte> out);
    // Reads `stored` bytes, keeping the first `kept.size()`: from the bytes ahead when they are all there,
    // otherwise through ReadKept with its short-read rules.
    void Take(std::span<std::byte> kept, uint64_t stored) {
        if (stored >= kept.size() && stored <= ahead_.size()) {
            if (!kept.empty()) {
                std::memcpy(kept.data(), ahead_.data(), kept.size());
            }
            Advance(static_cast<size_t>(stored));
            return;
        }
        ReadKept(kept, stored);
    }
    void ReadKept(std::span<std::byte> kept, uint64_t stored);
    // Reads directly into `out`, or refills the window, at file offset `offset`.
    bool ReadFileAt(uint64_t offset, std::span<std::byte> out, size_t* got);
    bool LoadWindow(uint64_t offset);
    void ReadWholeFile();

    Platform::ReadOnlyFile file_;
    bool open_ = false;
    bool failed_ = false;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    uint64_t file_position_ = 0;  // where the next system read starts
    // A window that fits is kept in the stream itself, which saves a heap block on every load of a usual
    // settings file; a larger one, or bytes given in memory, are kept in `heap_window_`.
    static constexpr size_t kInlineWindowSize = 8 * 1024;
    const uint8_t* WindowData() const noexcept {
        return window_inline_ ? inline_window_.data() : heap_window_.data();
    }
    std::array<uint8_t, kInlineWindowSize> inline_window_;  // unset until a read fills it
    Window heap_window_;
    bool window_inline_ = false;
    size_t window_size_ = 0;
    uint64_t window_start_ = 0;
    std::span<const uint8_t> ahead_;  // the fast paths' bounded cursor; see Sync
};

}  // namespace Quorvane::Folioprint::PrintSettings
