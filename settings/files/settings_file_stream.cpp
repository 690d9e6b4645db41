// The settings-file stream: the windows of a file that its cursor reads.

#include "settings/files/settings_file_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <exception>
#include <limits>
#include <utility>

namespace Quorvane::Folioprint::PrintSettings {

namespace {

// Settings files are a few kilobytes: one window holds the whole file.
constexpr size_t kWindowSize = 64 * 1024;
// Set after a failed seek or read, so that ReadFileAt's comparison no longer matches and the next
// read seeks before it reads.
constexpr uint64_t kUnknownPosition = std::numeric_limits<uint64_t>::max();

}  // namespace

// Delegating to the default constructor gives every member an empty starting state before the move
// assignment takes the other's fields.
SettingsFileStream::SettingsFileStream(SettingsFileStream&& other) noexcept : SettingsFileStream() {
    *this = std::move(other);
}

SettingsFileStream& SettingsFileStream::operator=(SettingsFileStream&& other) noexcept {
    if (this != &other) {
        // The position and failure are taken before any field moves, because the cursor is rebuilt
        // afterwards and starts fresh.
        const uint64_t position = other.position();
        const bool failed = other.failed();
        file_ = std::move(other.file_);
        open_ = std::exchange(other.open_, false);
        size_ = std::exchange(other.size_, 0);
        file_position_ = std::exchange(other.file_position_, 0);
        heap_window_ = std::move(other.heap_window_);
        other.heap_window_.clear();
        window_inline_ = std::exchange(other.window_inline_, false);
        window_size_ = std::exchange(other.window_size_, 0);
        window_start_ = std::exchange(other.window_start_, 0);
        // Only the inline window lives inside the object and must be copied byte by byte; the heap
        // window was moved above.
        if (window_inline_) {
            std::copy_n(other.inline_window_.data(), window_size_, inline_window_.data());
        }
        // A cursor bound to the other stream would read that stream's windows, so a new one is
        // bound to this object.
        cursor_ = ByteCursor(static_cast<ByteWindows&>(*this));
        cursor_.Seek(position);
        if (failed) {
            cursor_.Fail();
        }
        // The other stream is left closed and at position 0, with its failure flag kept.
        other.cursor_.Seek(0);  // the other keeps its failure
    }
    return *this;
}

SettingsFileStream SettingsFileStream::Open(std::u16string_view path, Platform::OpenError* error) {
    SettingsFileStream stream;
    stream.file_ = Platform::ReadOnlyFile::Open(path, error);
    if (!stream.file_.IsOpen()) {
        return stream;
    }
    stream.open_ = true;
    // With a known size nothing is read yet: windows load on demand in Copy. Without one the whole
    // file is read now.
    if (const auto size = stream.file_.Size()) {
        stream.size_ = *size;
    } else {
        stream.ReadWholeFile();
    }
    stream.cursor_.Seek(0);
    return stream;
}

SettingsFileStream SettingsFileStream::FromBytes(std::vector<uint8_t> bytes) {
    SettingsFileStream stream;
    stream.open_ = true;
    stream.size_ = bytes.size();
    stream.heap_window_.assign(bytes.begin(), bytes.end());
    stream.window_size_ = stream.heap_window_.size();
    stream.cursor_.Seek(0);
    return stream;
}

void SettingsFileStream::Close() noexcept {
    file_.Close();
    open_ = false;
    size_ = 0;
    file_position_ = 0;
    // Swapping with an empty vector frees the heap window's capacity, which clear() would keep.
    Window().swap(heap_window_);
    window_inline_ = false;
    window_size_ = 0;
    window_start_ = 0;
    cursor_.Seek(0);
}

ByteWindows::Window SettingsFileStream::Current() const noexcept {
    if (!open_) {
        return {};
    }
    // Clips the window to the file's current size. Example: size_ 70000 and window_start_ 65536
    // give in_file 4464, so at most 4464 window bytes are shown.
    const uint64_t in_file = size_ - std::min(size_, window_start_);
    const auto in_window = static_cast<size_t>(std::min<uint64_t>(window_size_, in_file));
    return {std::span(WindowData(), in_window), window_start_, size_};
}

Expected<std::string, SettingsFileStream::ReadToEndFailure> SettingsFileStream::ReadToEnd() {
    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(Remaining()));
    } catch (const std::exception&) {
        // std::bad_alloc, or std::length_error beyond what a string holds
        return Unexpected{ReadToEndFailure::kTooLarge};
    }
    const uint64_t start = position();
    const Copied copied = Copy(start, std::as_writable_bytes(std::span(bytes)));
    // The bytes copied before a read error are kept, and the cursor advances past them even when
    // the call fails.
    bytes.resize(copied.count);
    if (copied.error) {
        cursor_.Fail();
    }
    Seek(start + copied.count);
    if (copied.error) {
        return Unexpected{ReadToEndFailure::kReadError};
    }
    return bytes;
}

FileHeader SettingsFileStream::ReadHeader() {
    // Zero-filled, so bytes a short file lacks stay 0; ClassifyFirstBytes also gets the real
    // count.
    std::array<uint8_t, 2 * sizeof(uint32_t)> bytes{};
    const Copied copied = Copy(0, std::as_writable_bytes(std::span(bytes)));
    if (copied.error) {
        cursor_.Fail();
    }
    // Leaves the cursor at the start, where the format readers begin.
    Seek(0);
    return ClassifyFirstBytes(bytes.data(), copied.count);
}

ByteWindows::Copied SettingsFileStream::Copy(uint64_t start, std::span<std::byte> out) {
    Copied result;
    // A start at or past the end copies nothing and is not an error.
    if (!open_ || start >= size_) {
        return result;
    }
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(out.size(), size_ - start));
    while (result.count < wanted) {
        const uint64_t at = start + result.count;
        const std::span<std::byte> rest = out.subspan(result.count, wanted - result.count);
        if (at >= window_start_ && at - window_start_ < window_size_) {
            const auto available = std::as_bytes(std::span(WindowData(), window_size_))
                                       .subspan(static_cast<size_t>(at - window_start_));
            const size_t count = std::min(rest.size(), available.size());
            std::copy_n(available.begin(), count, rest.begin());
            result.count += count;
            continue;
        }
        if (!file_.IsOpen()) {
            break;  // bytes in memory: all of them are in the window
        }
        // A request of a whole window or more skips the window and reads straight into `out`;
        // example: 70000 bytes at once use one direct read.
        if (rest.size() >= kWindowSize) {
            const Copied read = ReadFileAt(at, rest);
            result.count += read.count;
            if (read.error) {
                result.error = true;
                break;
            }
            // A short direct read means the file shrank, so size_ is lowered to where the read
            // stopped.
            if (read.count < rest.size()) {
                size_ = at + read.count;  // the file has become shorter since it was opened
                break;
            }
            continue;
        }
        // Otherwise a window is loaded at `at` and the loop copies from it on the next pass.
        if (!LoadWindow(at)) {
            result.error = true;
            break;
        }
        // A window that loaded with no bytes marks the real end of the file at `at`.
        if (window_size_ == 0) {
            size_ = at;
            break;
        }
    }
    return result;
}

ByteWindows::Copied SettingsFileStream::ReadFileAt(uint64_t offset, std::span<std::byte> out) {
    // Seeks only when the handle is elsewhere, so reads that follow each other skip the seek.
    if (file_position_ != offset) {
        if (!file_.Seek(offset)) {
            file_position_ = kUnknownPosition;
            return {0, true};
        }
        file_position_ = offset;
    }
    Copied read;
    read.error = !file_.Read(out.data(), out.size(), &read.count);
    file_position_ = read.error ? kUnknownPosition : file_position_ + read.count;
    return read;
}

bool SettingsFileStream::LoadWindow(uint64_t offset) {
    // Callers pass an offset below size_, so the subtraction cannot wrap.
    const auto wanted = static_cast<size_t>(std::min<uint64_t>(kWindowSize, size_ - offset));
    window_inline_ = wanted <= inline_window_.size();
    uint8_t* data = inline_window_.data();
    if (!window_inline_) {
        heap_window_.resize(wanted);
        data = heap_window_.data();
    }
    window_start_ = offset;
    const Copied read = ReadFileAt(offset, std::as_writable_bytes(std::span(data, wanted)));
    // A failed read leaves an empty window, and the heap window is trimmed to the bytes actually
    // read.
    window_size_ = read.error ? 0 : read.count;
    if (!window_inline_) {
        heap_window_.resize(window_size_);
    }
    return !read.error;
}

void SettingsFileStream::ReadWholeFile() {
    // Without a size the end is found by reading; the whole file then stays in the window.
    Window& window = heap_window_;
    window.clear();
    window_inline_ = false;
    window_start_ = 0;
    // Grows by one window per read until a read returns 0 bytes or fails; a 70000-byte file takes
    // reads of 65536, 4464 and 0 bytes.
    for (;;) {
        const size_t before = window.size();
        window.resize(before + kWindowSize);
        size_t got = 0;
        const bool ok =
            file_.Read(std::as_writable_bytes(std::span(window)).subspan(before).data(), kWindowSize, &got);
        window.resize(before + got);
        if (!ok) {
            cursor_.Fail();
            break;
        }
        if (got == 0) {
            break;
        }
    }
    window_size_ = window.size();
    size_ = window_size_;
    // After reading to the end, the handle stands at size_, so this matches its real position.
    file_position_ = size_;
}

}  // namespace Quorvane::Folioprint::PrintSettings
