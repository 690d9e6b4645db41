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

#include "base/expected.h"
#include "platform/files.h"
#include "settings/files/byte_cursor.h"
#include "settings/model/file_signatures.h"
#include "settings/model/little_endian.h"

namespace Quorvane::Folioprint::PrintSettings {

static_assert(std::endian::native == std::endian::little, "texts are read straight into UTF-16 units");

// An open settings file read through the one bounded cursor (ByteCursor), which this stream supplies with
// windows of the file's bytes. A window is refilled only when the cursor leaves it, so a small file costs
// one system read however many fields are taken from it.
//
// Short reads follow the cursor's rules; a system read error sets `failed`, which is never cleared while
// the stream lives. Every operation on a stream that is not open does nothing (numbers read as 0).
class SettingsFileStream final : private ByteWindows {
  public:
    SettingsFileStream() : cursor_(static_cast<ByteWindows&>(*this)) {}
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
    bool failed() const noexcept { return cursor_.failed(); }
    ReadEnd End() const noexcept { return cursor_.End(); }
    void Close() noexcept;

    uint64_t position() const noexcept { return cursor_.position(); }
    // Any position is allowed, also one past the end; reads from there find nothing.
    void Seek(uint64_t offset) noexcept {
        if (open_) {
            cursor_.Seek(offset);
        }
    }
    // Bytes between the position and the end of the file (0 past the end).
    uint64_t Remaining() const noexcept { return cursor_.Remaining(); }
    // The file's size; smaller than at the open when reading found the file shorter (0 when not open).
    uint64_t size() const noexcept { return size_; }
    uint64_t end() const noexcept { return size_; }
    // The bytes from the position on that are in memory already: all that remain of a usual settings file,
    // but possibly fewer than Remaining().
    std::span<const uint8_t> ahead() const noexcept { return cursor_.ahead(); }
    // The bytes from the position to the end of the file as a cursor of their own, when all of them are in
    // memory (as all of a usual settings file are); none otherwise. A reader that takes items through the
    // cursor hands it back with CatchUp before it uses the stream again.
    std::optional<ByteCursor> RestInMemory() const noexcept {
        if (!open_ || cursor_.ahead().size() != cursor_.Remaining()) {
            return std::nullopt;
        }
        return ByteCursor(cursor_.ahead(), cursor_.position());
    }
    // Moves to where `cursor`, which RestInMemory gave with no use of this stream since, stands, and takes
    // on its failure.
    void CatchUp(const ByteCursor& cursor) noexcept {
        assert(open_ && cursor.start() == position() && cursor.bytes().data() == ahead().data() &&
               cursor.bytes().size() == ahead().size() &&
               "a cursor over the bytes ahead, as RestInMemory gave");
        if (cursor.failed()) {
            cursor_.Fail();
        }
        Seek(cursor.position());
    }

    // Little-endian numbers; 0 when they do not fit in what remains.
    uint32_t ReadU32() { return open_ ? cursor_.ReadU32() : 0; }
    uint16_t ReadU16() { return open_ ? cursor_.ReadU16() : 0; }

    // Fills `out` from the file; a short read keeps what arrived, zeroes the rest and sets `failed`.
    void ReadBytes(std::span<uint8_t> out) { ReadBytes(out, out.size()); }
    // Every byte from the position to the end of the file, which becomes the position: a document is read
    // through this one open and never looked up by name again. kReadError, with `failed` set, on a read
    // error; kTooLarge when the bytes do not fit in memory.
    enum class [[nodiscard]] ReadToEndFailure : uint8_t{kTooLarge = 1, kReadError = 2};
    Expected<std::string, ReadToEndFailure> ReadToEnd();
    // What the file's first two words say (ClassifyFirstBytes), read into the window the readers then
    // start from; the position is left at the start. A system read error sets `failed`.
    [[nodiscard]] FileHeader ReadHeader();
    // Reads `stored` bytes and keeps the first `kept.size()` of them (which must not be more); the
    // position moves past all of them. Fewer bytes than stored in the file sets `failed`.
    void ReadBytes(std::span<uint8_t> kept, uint64_t stored) {
        if (open_) {
            cursor_.ReadBytes(std::as_writable_bytes(kept), stored);
        }
    }
    // Reads a text of `stored_units` UTF-16 units and keeps the first `kept.size()` of them in `kept`
    // (which must not be longer); the position moves past all stored units. Fewer units than stored in
    // the file sets `failed`, and the units of `kept` that did not arrive are zero.
    void ReadText(std::span<char16_t> kept, uint64_t stored_units) {
        if (open_) {
            cursor_.ReadText(kept, stored_units);
        }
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

    // The window's bytes up to the window's end or the file's, whichever comes first.
    ByteWindows::Window Current() const noexcept override;
    // Copies bytes from `offset` into `out` as far as the file has them, through the window or, for a
    // large read, straight from the file.
    Copied Copy(uint64_t offset, std::span<std::byte> out) override;
    // Reads directly into `out`, or refills the window, at file offset `offset`: the bytes that arrived
    // (fewer at the end of the file), also those before a system read error.
    [[nodiscard]] Copied ReadFileAt(uint64_t offset, std::span<std::byte> out);
    [[nodiscard]] bool LoadWindow(uint64_t offset);
    void ReadWholeFile();

    Platform::ReadOnlyFile file_;
    bool open_ = false;
    uint64_t size_ = 0;
    uint64_t file_position_ = 0;  // where the next system read starts
    // A window that fits is kept in the stream itself, which saves a heap block on every load of a usual
    // settings file; a larger one, or bytes given in memory, are kept in `heap_window_`.
    static constexpr size_t kInlineWindowSize = 8 * 1024;
    const uint8_t* WindowData() const noexcept {
        return window_inline_ ? inline_window_.data() : heap_window_.data();
    }
    // Unset until a read fills it; aligned for the copies out of it.
    alignas(64) std::array<uint8_t, kInlineWindowSize> inline_window_;
    Window heap_window_;
    bool window_inline_ = false;
    size_t window_size_ = 0;
    uint64_t window_start_ = 0;
    ByteCursor cursor_;  // over the window; declared last, as it reads the others
};

}  // namespace Quorvane::Folioprint::PrintSettings
