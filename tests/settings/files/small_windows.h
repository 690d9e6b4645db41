#pragma once

// A file in memory handed to a cursor in small windows, as the stream hands over a file larger than its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "settings/files/byte_cursor.h"

namespace Quorvane::Folioprint::Testing {

// Windows of `size` bytes (at least 1) on multiples of `size`; a copy moves the window to where it ended.
class SmallWindows final : public PrintSettings::ByteWindows {
  public:
    SmallWindows(std::span<const uint8_t> file, size_t size)
        : file_(file), size_(std::max<size_t>(size, 1)) {}

    Window Current() const noexcept override {
        const size_t start = std::min(start_, file_.size());
        return {file_.subspan(start, std::min(size_, file_.size() - start)), start, file_.size()};
    }
    Copied Copy(uint64_t offset, std::span<std::byte> out) override {
        if (offset >= file_.size()) {
            return {};
        }
        const auto from = static_cast<size_t>(offset);
        const size_t count = std::min(out.size(), file_.size() - from);
        if (count != 0) {
            std::memcpy(out.data(), file_.data() + from, count);
        }
        start_ = (from + count) / size_ * size_;
        return {count, false};
    }

  private:
    std::span<const uint8_t> file_;
    size_t size_;
    size_t start_ = 0;
};

}  // namespace Quorvane::Folioprint::Testing
