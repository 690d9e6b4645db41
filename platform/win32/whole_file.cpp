// Writing a whole file at once on Windows: a new file beside the target, then a move that replaces or not.

#include "platform/whole_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/device_path.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/win32/unique_resource.h"
#include "platform/win32/wide_text.h"

namespace Quorvane::Folioprint::Platform {

namespace {

bool WriteAll(HANDLE file, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(file, bytes.data() + done, part, &wrote, nullptr) || wrote == 0) {
            return false;
        }
        done += wrote;
    }
    return true;
}

bool NameTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

}  // namespace

WriteResult WriteWholeFile(std::u16string_view path, std::string_view bytes, WriteMode mode) {
    if (!IsUsablePath(path) || IsDevicePath(path)) {
        return WriteResult::kFailed;
    }
    const std::u16string target(path);
    // A name no other writer picks: this process's id and a count; a leftover of another run is passed over.
    static std::atomic<unsigned> count{0};
    std::u16string temporary;
    unique_hfile file;
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        temporary = target + u".tmp" + Utf8ToUtf16(std::to_string(::GetCurrentProcessId())) + u"-" +
                    Utf8ToUtf16(std::to_string(count++));
        file.reset(::CreateFileW(AsWide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file && !NameTaken(::GetLastError())) {
            return WriteResult::kFailed;
        }
    }
    if (!file) {
        return WriteResult::kFailed;
    }
    // A write cut short by the test seam fails as a full disk would.
    const std::string_view writable = WritableBytes(path, bytes);
    bool written =
        WriteAll(file.get(), writable) && writable.size() == bytes.size() && ::FlushFileBuffers(file.get());
    written = ::CloseHandle(file.release()) && written;
    WriteResult result = WriteResult::kFailed;
    if (written) {
        // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken, with no moment in between.
        const DWORD flags =
            MOVEFILE_WRITE_THROUGH | (mode == WriteMode::kReplace ? MOVEFILE_REPLACE_EXISTING : 0);
        if (::MoveFileExW(AsWide(temporary), AsWide(target), flags)) {
            return WriteResult::kWritten;
        }
        if (mode == WriteMode::kKeep && NameTaken(::GetLastError())) {
            result = WriteResult::kExists;
        }
    }
    ::DeleteFileW(AsWide(temporary));
    return result;
}

}  // namespace Quorvane::Folioprint::Platform
