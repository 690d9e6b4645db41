// Files and folders on Windows.

#include "platform/files.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <windows.h>

#include <winioctl.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/device_path.h"
#include "platform/long_path.h"
#include "platform/win32/create_file_seam.h"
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

namespace {

// ERROR_CANNOT_BREAK_OPLOCK: the open would have had to wait for another process's oplock to be given up.
constexpr DWORD kCannotBreakOplock = 802;

}  // namespace

// A read oplock, requested right after the open as the open's flag asks; its request stays pending until
// the oplock is broken or the handle closes. A read oplock's break never waits for an acknowledgement, so
// holding one makes nobody wait. Each read waits on an event of its own.
struct ReadOnlyFile::Overlapped {
    unique_handle read_event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    unique_handle oplock_event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    OVERLAPPED oplock{};
    REQUEST_OPLOCK_INPUT_BUFFER request{};
    REQUEST_OPLOCK_OUTPUT_BUFFER granted{};
    bool oplock_pending = false;

    void RequestOplock(HANDLE file) {
        if (!oplock_event) {
            return;
        }
        oplock.hEvent = oplock_event.get();
        request.StructureVersion = REQUEST_OPLOCK_CURRENT_VERSION;
        request.StructureLength = sizeof(request);
        request.RequestedOplockLevel = OPLOCK_LEVEL_CACHE_READ;
        request.Flags = REQUEST_OPLOCK_INPUT_FLAG_REQUEST;
        granted.StructureVersion = REQUEST_OPLOCK_CURRENT_VERSION;
        granted.StructureLength = sizeof(granted);
        // Pending means granted; a file system without oplocks refuses, and the file is read all the same.
        oplock_pending = !::DeviceIoControl(file, FSCTL_REQUEST_OPLOCK, &request, sizeof(request), &granted,
                                            sizeof(granted), nullptr, &oplock) &&
                         ::GetLastError() == ERROR_IO_PENDING;
    }
    // Before the handle closes: the request's buffers must outlive it.
    void Release(HANDLE file) {
        if (oplock_pending) {
            DWORD ignored = 0;
            ::CancelIoEx(file, &oplock);
            ::GetOverlappedResult(file, &oplock, &ignored, TRUE);
            oplock_pending = false;
        }
    }
};

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      position_(std::exchange(other.position_, 0)),
      overlapped_(std::exchange(other.overlapped_, nullptr)),
      size_unknown_(std::exchange(other.size_unknown_, false)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        position_ = std::exchange(other.position_, 0);
        overlapped_ = std::exchange(other.overlapped_, nullptr);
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
        CREATEFILE2_EXTENDED_PARAMETERS parameters{};
        parameters.dwSize = sizeof(parameters);
        parameters.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        // An open that would break another process's oplock fails at once rather than wait for that
        // process to acknowledge the break, which it may never do.
        parameters.dwFileFlags =
            FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OVERLAPPED | FILE_FLAG_OPEN_REQUIRING_OPLOCK;
        // Identification only: whatever answers at the other end of the path cannot act as this user.
        parameters.dwSecurityQosFlags = SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;
        unique_hfile handle(
            CreateCallerFile(AsWide(text), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &parameters));
        DWORD last_error = ::GetLastError();
        if (!handle && (last_error == ERROR_INVALID_PARAMETER || last_error == ERROR_NOT_SUPPORTED ||
                        last_error == ERROR_INVALID_FUNCTION)) {
            // A file system without oplocks may refuse the flag itself: there is then no oplock to wait for.
            parameters.dwFileFlags &= ~FILE_FLAG_OPEN_REQUIRING_OPLOCK;
            handle.reset(
                CreateCallerFile(AsWide(text), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &parameters));
            last_error = ::GetLastError();
        }
        auto overlapped = std::make_unique<Overlapped>();
        if (handle) {
            // First, as the open's flag asks: any other operation on the handle before it may deadlock.
            overlapped->RequestOplock(handle.get());
        }
        if (handle && (::GetFileType(handle.get()) != FILE_TYPE_DISK || !overlapped->read_event)) {
            // A pipe, console or character device may never answer a read: it is closed unread.
            overlapped->Release(handle.get());
            result = handle && !overlapped->read_event ? OpenError::kOther : OpenError::kNotFound;
        } else if (handle) {
            file.handle_ = handle.release();
            file.overlapped_ = overlapped.release();
            file.size_unknown_ = fault.size_unknown;
        } else if (last_error == ERROR_SHARING_VIOLATION || last_error == kCannotBreakOplock) {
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

std::optional<std::u16string> ReadOnlyFile::FinalPath() const {
    if (!handle_) {
        return std::nullopt;
    }
    constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    // The long form is at most six units longer than its plain path (\\?\UNC\ for \\).
    constexpr DWORD kCapacity = kPathCapacity + 6;
    wchar_t buffer[kCapacity] = {};
    const DWORD length = ::GetFinalPathNameByHandleW(handle_, buffer, kCapacity, kFlags);
    if (length == 0 || length >= kCapacity) {
        return std::nullopt;  // no answer, or a path too long to have a plain form that fits
    }
    return PlainPathOfLongForm(std::u16string(buffer, buffer + length));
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
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(position_);
        at.OffsetHigh = static_cast<DWORD>(position_ >> 32);
        at.hEvent = overlapped_->read_event.get();
        DWORD read = 0;
        if (!::ReadFile(handle_, out + *got, chunk, nullptr, &at) && ::GetLastError() != ERROR_IO_PENDING) {
            if (::GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            return false;
        }
        if (!::GetOverlappedResult(handle_, &at, &read, TRUE)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            return false;
        }
        if (read == 0) {
            break;
        }
        *got += read;
        position_ += read;
    }
    return true;
}

bool ReadOnlyFile::Seek(uint64_t offset) noexcept {
    if (!handle_ || offset > static_cast<uint64_t>(INT64_MAX)) {
        return false;
    }
    position_ = offset;
    return true;
}

std::optional<uint64_t> ReadOnlyFile::Size() const noexcept {
    LARGE_INTEGER size;
    if (!handle_ || size_unknown_ || !::GetFileSizeEx(handle_, &size)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(size.QuadPart);
}

void ReadOnlyFile::Close() noexcept {
    if (handle_ && overlapped_) {
        overlapped_->Release(handle_);
    }
    // Hand the handle back to its owner type so it is closed in one place.
    unique_hfile{std::exchange(handle_, nullptr)};
    delete std::exchange(overlapped_, nullptr);
    position_ = 0;
    size_unknown_ = false;
}

std::optional<std::u16string> SystemRoamingAppDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_APPDATA, FALSE)) {
        return std::nullopt;
    }
    return FromWide(folder);
}

}  // namespace Quorvane::Folioprint::Platform
