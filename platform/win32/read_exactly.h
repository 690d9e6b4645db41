#pragma once

// Reading a whole count of bytes from a pipe or file handle on Windows.

#include <windows.h>

#include <cstddef>

namespace Quorvane::Folioprint::Platform {

// Reads until `size` bytes have arrived; false when a read fails or the other end closes first (what
// arrived by then is in `buffer`).
[[nodiscard]] inline bool ReadExactly(HANDLE handle, void* buffer, size_t size) {
    auto* at = static_cast<char*>(buffer);
    while (size > 0) {
        DWORD got = 0;
        const DWORD want = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        if (!::ReadFile(handle, at, want, &got, nullptr) || got == 0) {
            return false;
        }
        at += got;
        size -= got;
    }
    return true;
}

}  // namespace Quorvane::Folioprint::Platform
