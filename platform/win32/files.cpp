#include "platform/files.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <windows.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/device_path.h"
#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {

namespace {

// A path with an embedded NUL names no file; refuse it rather than use a shorter name.
bool Usable(std::u16string_view path) {
    return !path.empty() && path.find(u'\0') == std::u16string_view::npos;
}

}  // namespace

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
    return Usable(path) && ::PathFileExistsW(AsWide(std::u16string(path)));
}

bool IsDirectory(std::u16string_view path) {
    return Usable(path) && ::PathIsDirectoryW(AsWide(std::u16string(path)));
}

bool IsFile(std::u16string_view path) {
    if (!Usable(path)) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(AsWide(std::u16string(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(std::u16string_view path) {
    return Usable(path) && ::CreateDirectoryW(AsWide(std::u16string(path)), nullptr);
}

void SleepMilliseconds(unsigned milliseconds) {
    ::Sleep(milliseconds);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = nullptr;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() {
    Close();
}

ReadOnlyFile ReadOnlyFile::Open(std::u16string_view path, OpenError* error) {
    ReadOnlyFile file;
    DWORD last_error = ERROR_FILE_NOT_FOUND;
    if (Usable(path) && !IsDevicePath(path)) {
        // Identification only: whatever answers at the other end of the path cannot act as this user.
        unique_hfile handle(::CreateFileW(AsWide(std::u16string(path)), GENERIC_READ, FILE_SHARE_READ,
                                          nullptr, OPEN_EXISTING,
                                          FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_ARCHIVE |
                                              SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                                          nullptr));
        last_error = ::GetLastError();
        // A pipe, console or character device may never answer a read: it is closed unread.
        if (handle && ::GetFileType(handle.get()) != FILE_TYPE_DISK) {
            handle.reset();
            last_error = ERROR_FILE_NOT_FOUND;
        }
        file.handle_ = handle.release();
        if (file.handle_ == INVALID_HANDLE_VALUE) {
            file.handle_ = nullptr;
        }
    }
    if (error) {
        *error = file.handle_                            ? OpenError::kNone
                 : last_error == ERROR_SHARING_VIOLATION ? OpenError::kSharingViolation
                 : (last_error == ERROR_FILE_NOT_FOUND || last_error == ERROR_PATH_NOT_FOUND)
                     ? OpenError::kNotFound
                     : OpenError::kOther;
    }
    return file;
}

bool ReadOnlyFile::IsOpen() const {
    return handle_ != nullptr;
}

bool ReadOnlyFile::Read(void* buffer, size_t size, size_t* got) {
    *got = 0;
    if (!handle_) {
        return false;
    }
    auto* out = static_cast<char*>(buffer);
    while (*got < size) {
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

bool ReadOnlyFile::Seek(uint64_t offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return handle_ && offset <= static_cast<uint64_t>(INT64_MAX) &&
           ::SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN);
}

std::optional<uint64_t> ReadOnlyFile::Size() const {
    LARGE_INTEGER size;
    if (!handle_ || !::GetFileSizeEx(handle_, &size)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(size.QuadPart);
}

void ReadOnlyFile::Close() {
    // Hand the handle back to its owner type so it is closed in one place.
    unique_hfile{std::exchange(handle_, nullptr)};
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
