// Files and folders on POSIX systems.

#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/device_path.h"
#include "platform/environment.h"
#include "platform/text.h"

namespace Quorvane::Folioprint::Platform {

namespace {

// A path with an embedded NUL names no file; refuse it rather than open a shorter name.
std::optional<std::string> NativePath(std::u16string_view path) {
    // Every stat, open and mkdir in this file goes through here, so empty paths and paths holding
    // a zero never reach the system.
    if (!IsUsablePath(path)) {
        return std::nullopt;
    }
    return Utf16ToUtf8(path);
}

bool Stat(std::u16string_view path, struct stat* info) {
    const auto native = NativePath(path);
    // Any failure (missing, no permission, a broken link) answers false; stat follows links, so a
    // link to a folder counts as a folder.
    return native && ::stat(native->c_str(), info) == 0;
}

}  // namespace

std::filesystem::path ToFilesystemPath(std::u16string_view path) {
    return std::filesystem::path(Utf16ToUtf8(path));
}

std::u16string AbsolutePath(std::u16string_view path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(ToFilesystemPath(path), error);
    // absolute only puts the current folder in front; ".." and links stay as written.
    return error ? std::u16string(path) : Utf8ToUtf16(absolute.native());
}

bool PathExists(std::u16string_view path) {
    struct stat info;
    return Stat(path, &info);
}

bool IsDirectory(std::u16string_view path) {
    struct stat info;
    return Stat(path, &info) && S_ISDIR(info.st_mode);
}

// Anything that is not a folder counts, a pipe or a device node included.
bool IsFile(std::u16string_view path) {
    struct stat info;
    return Stat(path, &info) && !S_ISDIR(info.st_mode);
}

bool CreateFolder(std::u16string_view path) {
    const auto native = NativePath(path);
    // Creates the last level only, with 0777 narrowed by the umask; an existing folder also
    // answers false.
    return native && ::mkdir(native->c_str(), 0777) == 0;
}

void SleepMilliseconds(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The source is left at -1 so its destructor closes nothing.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(std::exchange(other.size_, 0)),
      size_unknown_(std::exchange(other.size_unknown_, false)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    // Without this check a self-move would close the descriptor before taking it.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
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
    // The seam is asked before anything else, and its error wins even for a path that would open.
    const OpenFault fault = OpenFaultFor(path);
    const auto native = NativePath(path);
    if (fault.error != OpenError::kNone) {
        result = fault.error;
    } else if (!native || IsDevicePath(path)) {
        result = OpenError::kNotFound;
    } else if ((file.fd_ = ::open(native->c_str(), O_RDONLY | O_CLOEXEC)) < 0) {
        // ENOTDIR means a component before the last is not a folder ("a.txt/b"), so nothing is
        // there; EACCES, ELOOP and the rest are kOther.
        result = errno == ENOENT || errno == ENOTDIR ? OpenError::kNotFound : OpenError::kOther;
    } else if (struct stat info; ::fstat(file.fd_, &info) != 0) {
        // The file stays open with result kNone but no size; the caller then finds the end by
        // reading.
        file.size_unknown_ = true;
    } else if (S_ISDIR(info.st_mode)) {
        // A folder opens for reading here but is no file; refused as Windows refuses it.
        file.Close();
        result = OpenError::kFolder;
    } else {
        // A pipe or a device says 0, and is then read as empty: an endless device is never read whole.
        file.size_ = static_cast<uint64_t>(info.st_size);
        // The seam's size_unknown applies only here; on the fstat failure above the size is
        // already unknown.
        file.size_unknown_ = fault.size_unknown;
        // Sequential read-ahead pays only for files larger than what the kernel reads ahead anyway.
        constexpr uint64_t kReadAheadWorthIt = 128 * 1024;
        // A 200 KiB file gets the advice, a 100 KiB one does not; the advice changes only
        // read-ahead, not what Read returns.
        if (file.size_ > kReadAheadWorthIt) {
            ::posix_fadvise(file.fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
        }
    }
    // Written on every path, kNone on success; on failure the returned file is closed.
    if (error) {
        *error = result;
    }
    return file;
}

bool ReadOnlyFile::IsOpen() const noexcept {
    return fd_ >= 0;
}

bool ReadOnlyFile::Read(void* buffer, size_t size, size_t* got) noexcept {
    *got = 0;
    if (fd_ < 0) {
        return false;
    }
    auto* out = static_cast<char*>(buffer);
    // Loops until `size` bytes arrive or read gives 0, so a short read from a pipe does not end
    // early; on an error *got keeps what arrived before it.
    while (*got < size) {
        const ssize_t n = ::read(fd_, out + *got, size - *got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            break;
        }
        *got += static_cast<size_t>(n);
    }
    return true;
}

bool ReadOnlyFile::Seek(uint64_t offset) noexcept {
    // Offsets above INT64_MAX are refused before the cast, where off_t would turn negative.
    return fd_ >= 0 && offset <= static_cast<uint64_t>(INT64_MAX) &&
           ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::optional<uint64_t> ReadOnlyFile::Size() const noexcept {
    if (fd_ < 0 || size_unknown_) {
        return std::nullopt;
    }
    return size_;
}

std::optional<std::u16string> ReadOnlyFile::FinalPath() const {
    if (fd_ < 0) {
        return std::nullopt;
    }
    // The kernel's own record of the open file (Linux); elsewhere the system does not tell.
    const std::string link = "/proc/self/fd/" + std::to_string(fd_);
    // Room for 260 units at up to four UTF-8 bytes each.
    char target[kPathCapacity * 4] = {};
    const ssize_t length = ::readlink(link.c_str(), target, sizeof(target));
    // readlink adds no terminator, and a full buffer may be cut short, so it is refused; an answer
    // not starting with '/' (a pipe or socket) names no path.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(target) || target[0] != '/') {
        return std::nullopt;
    }
    std::u16string path = Utf8ToUtf16(std::string_view(target, static_cast<size_t>(length)));
    // Measured in UTF-16 units after conversion, the unit of kPathCapacity.
    if (!FitsPathBuffer(path)) {
        return std::nullopt;
    }
    return path;
}

void ReadOnlyFile::Close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // The size fields reset even when already closed, so a reused object starts with no size.
    size_ = 0;
    size_unknown_ = false;
}

std::optional<std::u16string> SystemRoamingAppDataFolder() {
    // Taken as given, absolute or not; otherwise HOME "/home/u" gives "/home/u/.config", and with
    // neither set there is none.
    if (std::u16string config = ReadEnvironmentText("XDG_CONFIG_HOME"); !config.empty()) {
        return config;
    }
    if (const std::u16string home = ReadEnvironmentText("HOME"); !home.empty()) {
        return home + u"/.config";
    }
    return std::nullopt;
}

}  // namespace Quorvane::Folioprint::Platform
