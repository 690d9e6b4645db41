// Writing a whole file at once on POSIX systems: a new file beside the target, then link or rename.

#include "platform/whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/device_path.h"
#include "platform/files.h"
#include "platform/text.h"

namespace Quorvane::Folioprint::Platform {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

WriteResult WriteWholeFile(std::u16string_view path, std::string_view bytes, WriteMode mode) {
    if (!IsUsablePath(path) || IsDevicePath(path)) {
        return WriteResult::kFailed;
    }
    const std::string target = Utf16ToUtf8(path);
    // A name no other writer picks: this process's id and a count; a leftover of another run is passed over.
    static std::atomic<unsigned> count{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(count++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return WriteResult::kFailed;
        }
    }
    if (fd < 0) {
        return WriteResult::kFailed;
    }
    // A write cut short by the test seam fails as a full disk would.
    const std::string_view writable = WritableBytes(path, bytes);
    bool written = WriteAll(fd, writable) && writable.size() == bytes.size() && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    WriteResult result = WriteResult::kFailed;
    if (written && mode == WriteMode::kReplace) {
        if (::rename(temporary.c_str(), target.c_str()) == 0) {
            return WriteResult::kWritten;
        }
    } else if (written) {
        // link() never replaces: the name is taken whole or refused, with no moment in between.
        if (::link(temporary.c_str(), target.c_str()) == 0) {
            result = WriteResult::kWritten;
        } else if (errno == EEXIST) {
            result = WriteResult::kExists;
        }
    }
    ::unlink(temporary.c_str());
    return result;
}

}  // namespace Quorvane::Folioprint::Platform
