#pragma once

// Files and folders as the portable code sees them: path checks, folder creation, a read-only file, the
// user's application-data folder, and the seam through which tests make opens fail.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quorvane::Folioprint::Platform {

// The one place that decides how paths are joined on this platform.
#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// The fixed path buffers that the product's records, the driver and the settings lookup share: 260 units
// with the terminating zero, so a path that fits holds at most 259.
inline constexpr size_t kPathCapacity = 260;

// True when `path` fits such a buffer with its terminator.
inline constexpr bool FitsPathBuffer(std::u16string_view path) {
    return path.size() < kPathCapacity;
}

// A path the file system can take as given: not empty, and no zero that would end it early and name
// another file.
inline bool IsUsablePath(std::u16string_view path) {
    return !path.empty() && path.find(u'\0') == std::u16string_view::npos;
}

// A path that names the same place whatever the current drive and folder: a drive path (X:\...) or a UNC
// path on Windows, a path from the root elsewhere.
inline bool IsAbsolutePath(std::u16string_view path) {
#ifdef _WIN32
    const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    const bool drive = path.size() >= 3 &&
                       ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
                       path[1] == u':' && separator(path[2]);
    return drive || (path.size() >= 2 && separator(path[0]) && separator(path[1]));
#else
    return !path.empty() && path[0] == u'/';
#endif
}

// The path for standard file streams, built without a conversion that could throw on a lone surrogate.
std::filesystem::path ToFilesystemPath(std::u16string_view path);

// `path` made absolute against the current folder (for paths the user types); as given when that fails.
std::u16string AbsolutePath(std::u16string_view path);

bool PathExists(std::u16string_view path);
bool IsDirectory(std::u16string_view path);
// Exists and is not a folder; one look at the file system instead of two.
bool IsFile(std::u16string_view path);
// Creates one folder level with default security; false when it cannot be created.
bool CreateFolder(std::u16string_view path);
void SleepMilliseconds(unsigned milliseconds);

// Why an open failed: nothing at the path, a folder there, another process holding the file, or another
// reason.
enum class OpenError { kNone, kNotFound, kFolder, kSharingViolation, kOther };

// A file opened for reading only, shared with other readers but not writers, for sequential reads.
// Owns its handle; moving transfers it. A folder is never opened (kFolder).
class ReadOnlyFile {
  public:
    ReadOnlyFile() = default;
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    // A device path (IsDevicePath) is never opened and answers kNotFound: whatever answers there may never
    // answer a read. Where the system has opportunistic locks, an open that would have to wait for another
    // process to give up its oplock fails at once instead (kSharingViolation), and the file is held with a
    // read oplock of its own, which never makes another process wait.
    [[nodiscard]] static ReadOnlyFile Open(std::u16string_view path, OpenError* error = nullptr);

    bool IsOpen() const noexcept;
    // Reads up to `size` bytes at the current position. False on a system error; `*got` is what arrived
    // (0 at the end of the file).
    [[nodiscard]] bool Read(void* buffer, size_t size, size_t* got) noexcept;
    // Absolute position; a position past the end is allowed (later reads give nothing).
    [[nodiscard]] bool Seek(uint64_t offset) noexcept;
    // None when the system cannot tell (then the end is found by reading). Where the system answers the
    // size together with the file's kind, it is the size when the file was opened.
    std::optional<uint64_t> Size() const noexcept;
    // The path the system reached the open file by, links, short names and relative steps resolved, as a
    // plain path (C:\..., \\server\share\...; see PlainPathOfLongForm). None when the system cannot tell
    // or that path does not fit a path buffer (kPathCapacity).
    std::optional<std::u16string> FinalPath() const;
    void Close() noexcept;

  private:
#ifdef _WIN32
    struct Overlapped;
    void* handle_ = nullptr;
    // Opened for overlapped I/O (a read oplock is held while the file is open): reads go at an offset
    // kept here, and the oplock request's state lives until the handle is closed.
    uint64_t position_ = 0;
    Overlapped* overlapped_ = nullptr;  // owned, released by Close
#else
    int fd_ = -1;
    uint64_t size_ = 0;  // from the one status query made when opening
#endif
    bool size_unknown_ = false;  // set only through the test seam below
};

// The test seam of the file layer. While a hook is set, every ReadOnlyFile::Open asks it first: an error
// other than kNone makes that attempt fail with it (as when another process holds the file), and
// size_unknown makes the opened file answer no size. Set and cleared only while no file is being opened.
struct OpenFault {
    OpenError error = OpenError::kNone;
    bool size_unknown = false;
};
using OpenFaultHook = std::function<OpenFault(std::u16string_view path)>;
void SetOpenFaultHook(OpenFaultHook hook);
// What the hook says about opening `path`; no fault when none is set.
OpenFault OpenFaultFor(std::u16string_view path);

// Folder of the user's roaming application data, when the platform knows one.
std::optional<std::u16string> RoamingAppDataFolder();
// The settings tool's --appdata: when set, RoamingAppDataFolder answers it. An empty text removes it.
void SetRoamingAppDataFolderOverride(std::u16string folder);
// Each platform's own answer, without the override: the shell's folder on Windows, XDG_CONFIG_HOME or
// ~/.config elsewhere.
std::optional<std::u16string> SystemRoamingAppDataFolder();

}  // namespace Quorvane::Folioprint::Platform
