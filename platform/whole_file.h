#pragma once

// Writing a whole file at once: it appears under its name complete, or not at all.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace Quorvane::Folioprint::Platform {

// What to do when a file of the name already exists: leave it as it is, or replace it.
enum class WriteMode { kKeep, kReplace };

enum class WriteResult {
    kWritten,
    kExists,  // kKeep found a file of that name: it is left as it was
    kFailed,  // nothing written; a file already there is left as it was
};

// Writes `bytes` to a new file in `path`'s folder and only then gives it `path`'s name, so that a reader
// never sees a part of it and a failure (a full disk, a folder that is not there) leaves nothing behind.
[[nodiscard]] WriteResult WriteWholeFile(std::u16string_view path, std::string_view bytes, WriteMode mode);

// The test seam of the write: while a hook is set, each WriteWholeFile asks it first, and a number makes that
// write fail once that many bytes are written (as when the disk fills). Set only while nothing is written.
using WriteFaultHook = std::function<std::optional<size_t>(std::u16string_view path)>;
void SetWriteFaultHook(WriteFaultHook hook);
// The part of `bytes` the write of `path` may write: all of them unless the hook says otherwise.
std::string_view WritableBytes(std::u16string_view path, std::string_view bytes);

}  // namespace Quorvane::Folioprint::Platform
