// Files and folders on Windows.

#include "platform/files.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <windows.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/device_path.h"
#include "platform/win32/unique_resource.h"
#include "platform/win32/wide_text.h"

namespace Quorvane::Folioprint::Platform {

std::filesystem::path ToFilesystemPath(std::u16string_view path) {
    return std::filesystem::path(std::wstring(path.begin(), path.end()));
}

std::u16string AbsolutePath(std::u16string_view path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(ToFilesystemPath(path), error);
    if (error) {
        return std::u16string(path);
    }
    const std::wstring& text = absolute.native();
    return std::u16string(text.begin(), text.end());
}

bool PathExists(std::u16string_view path) {
    return IsUsablePath(path) && ::PathFileExistsW(AsWide(std::u16string(path)));
}

bool IsDirectory(std::u16string_view path) {
    return IsUsablePath(path) && ::PathIsDirectoryW(AsWide(std::u16string(path)));
}

bool IsFile(std::u16string_view path) {
    if (!IsUsablePath(path)) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(AsWide(std::u16string(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(std::u16string_view path) {
    return IsUsablePath(path) && ::CreateDirectoryW(AsWide(std::u16string(path)), nullptr);
}

void SleepMilliseconds(unsigned milliseconds) {
    ::Sleep(milliseconds);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      size_unknown_(std::exchange(other.size_unknown_, false)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        size_unknown_ = std::exchange(other.size_unknown_, false);
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() {
    Close();
}

ReadOnlyFile ReadOnlyFile::Open(std::u16string_view path, OpenError* error) {
    ReadOnlyFile file;
    OpenError result = OpenError::kNone;
    const OpenFault fault = OpenFaultFor(path);
    if (fault.error != OpenError::kNone) {
        result = fault.error;
    } else if (!IsUsablePath(path) || IsDevicePath(path)) {
        result = OpenError::kNotFound;
    } else {
        const std::u16string text(path);
        // Identification only: whatever answers at the other end of the path cannot act as this user.
        unique_hfile handle(::CreateFileW(AsWide(text), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_ARCHIVE |
                                              SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                                          nullptr));
        const DWORD last_error = ::GetLastError();
        if (handle && ::GetFileType(handle.get()) != FILE_TYPE_DISK) {
            // A pipe, console or character device may never answer a read: it is closed unread.
            result = OpenError::kNotFound;
        } else if (handle) {
            file.handle_ = handle.release();
            file.size_unknown_ = fault.size_unknown;
        } else if (last_error == ERROR_SHARING_VIOLATION) {
            result = OpenError::kSharingViolation;
        } else if (last_error == ERROR_FILE_NOT_FOUND || last_error == ERROR_PATH_NOT_FOUND) {
            result = OpenError::kNotFound;
        } else if (const DWORD attributes = ::GetFileAttributesW(AsWide(text));
                   attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            result = OpenError::kFolder;  // a folder cannot be opened as a file (access denied)
        } else {
            result = OpenError::kOther;
        }
    }
    if (error) {
        *error = result;
    }
    return file;
}

bool ReadOnlyFile::IsOpen() const noexcept {
    return handle_ != nullptr;
}

bool ReadOnlyFile::Read(void* buffer, size_t size, size_t* got) noexcept {
    *got = 0;
    if (!handle_) {
        return false;
    }
    auto* out = static_cast<char*>(buffer);
    while (*got < size) {
        // ReadFile counts in a DWORD: large reads go in pieces of 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - *got, 1u << 30));
        DWORD read = 0;
        if (!::ReadFile(handle_, out + *got, chunk, &read, nullptr)) {
            return false;
        }
        if (read == 0) {
            break;
        }
        *got += read;
    }
    return true;
}

bool ReadOnlyFile::Seek(uint64_t offset) noexcept {
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return handle_ && offset <= static_cast<uint64_t>(INT64_MAX) &&
           ::SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN);
}

std::optional<uint64_t> ReadOnlyFile::Size() const noexcept {
    LARGE_INTEGER size;
    if (!handle_ || size_unknown_ || !::GetFileSizeEx(handle_, &size)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(size.QuadPart);
}

void ReadOnlyFile::Close() noexcept {
    // Hand the handle back to its owner type so it is closed in one place.
    unique_hfile{std::exchange(handle_, nullptr)};
    size_unknown_ = false;
}

namespace {

std::u16string& RoamingAppDataFolderOverride() {
    static std::u16string folder;
    return folder;
}

}  // namespace

void SetRoamingAppDataFolderOverride(std::u16string folder) {
    RoamingAppDataFolderOverride() = std::move(folder);
}

std::optional<std::u16string> RoamingAppDataFolder() {
    if (!RoamingAppDataFolderOverride().empty()) {
        return RoamingAppDataFolderOverride();
    }
    wchar_t folder[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_APPDATA, FALSE)) {
        return std::nullopt;
    }
    return FromWide(folder);
}

}  // namespace Quorvane::Folioprint::Platform
