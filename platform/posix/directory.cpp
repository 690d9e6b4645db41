// Listing a folder on POSIX systems.

#include "platform/directory.h"

#include <dirent.h>

#include <utility>

#include "platform/files.h"
#include "platform/text.h"

namespace Quorvane::Folioprint::Platform {

// Owns the open DIR stream and closes it when destroyed, so resetting handle_ ends the search;
// copying is deleted so the stream is closed once. It is only built from a stream that opened.
struct DirectorySearch::Handle {
    explicit Handle(DIR* opened) : dir(opened) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { ::closedir(dir); }
    DIR* dir;
};

namespace {

// readdir has no wildcards; only the two that name every entry are understood.
bool NamesEveryEntry(std::u16string_view wildcard) {
    // Exact comparison: "*.txt" or "a*" is not understood and Start answers false.
    return wildcard == u"*" || wildcard == u"*.*";
}

}  // namespace

DirectorySearch::DirectorySearch() = default;
DirectorySearch::DirectorySearch(DirectorySearch&& other) noexcept = default;
DirectorySearch& DirectorySearch::operator=(DirectorySearch&& other) noexcept = default;
DirectorySearch::~DirectorySearch() = default;

bool DirectorySearch::Start(std::u16string_view pattern) {
    // Releases any earlier search and clears name_ first, so a failed Start leaves the object
    // closed.
    Close();
    const size_t split = pattern.rfind(kPathSeparator);
    const std::u16string_view folder =
        split == std::u16string_view::npos ? u"." : pattern.substr(0, split + 1);
    const std::u16string_view wildcard =
        split == std::u16string_view::npos ? pattern : pattern.substr(split + 1);
    // A zero in the folder would end the C string early and list another folder.
    if (!NamesEveryEntry(wildcard) || folder.find(u'\0') != std::u16string_view::npos) {
        return false;
    }
    DIR* dir = ::opendir(Utf16ToUtf8(folder).c_str());
    if (dir == nullptr) {
        return false;
    }
    handle_ = std::make_unique<Handle>(dir);
    // The first entry is loaded here; a stream with no entry is closed at once.
    return Advance();
}

bool DirectorySearch::Advance() {
    if (!handle_) {
        return false;
    }
    // A null answer comes both at the end and on a read error; either way the search closes.
    const dirent* entry = ::readdir(handle_->dir);
    if (entry == nullptr) {
        Close();
        return false;
    }
    // Entry names are taken as UTF-8.
    name_ = Utf8ToUtf16(entry->d_name);
    return true;
}

bool DirectorySearch::IsOpen() const {
    return handle_ != nullptr;
}

void DirectorySearch::Close() {
    handle_.reset();
    name_.clear();
}

}  // namespace Quorvane::Folioprint::Platform
