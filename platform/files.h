#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

// A path the file system can take as given: not empty, and no zero that would end it early and name
// another file.
inline bool IsUsablePath(std::u16string_view path) {
    return !path.empty() && path.find(u'\0') == std::u16string_view::npos;
}

// The path for standard file streams, built without a conversion that could throw on a lone surrogate.
std::filesystem::path ToFilesystemPath(std::u16string_view path);

bool PathExists(std::u16string_view path);
bool IsDirectory(std::u16string_view path);
// Exists and is not a folder; one look at the file system instead of two.
bool IsFile(std::u16string_view path);
// Creates one folder level with default security; false when it cannot be created.
bool CreateFolder(std::u16string_view path);
void SleepMilliseconds(unsigned milliseconds);

enum class OpenError { kNone, kNotFound, kSharingViolation, kOther };

// A file opened for reading only, shared with other readers but not writers, for sequential reads.
// Owns its handle; moving transfers it.
class ReadOnlyFile {
  public:
    ReadOnlyFile() = default;
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    static ReadOnlyFile Open(std::u16string_view path, OpenError* error = nullptr);

    bool IsOpen() const;
    // Reads up to `size` bytes at the current position. False on a system error; `*got` is what arrived
    // (0 at the end of the file).
    bool Read(void* buffer, size_t size, size_t* got);
    // Absolute position; a position past the end is allowed (later reads give nothing).
    bool Seek(uint64_t offset);
    std::optional<uint64_t> Size() const;
    void Close();

  private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Folder of the user's roaming application data, when the platform knows one.
std::optional<std::u16string> RoamingAppDataFolder();
// The settings tool's --appdata: when set, RoamingAppDataFolder answers it. An empty text removes it.
void SetRoamingAppDataFolderOverride(std::u16string folder);

}  // namespace Quorvane::Folioprint::Platform
