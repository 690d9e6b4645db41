// Listing a folder on Windows.

#include "platform/directory.h"

#include <windows.h>

#include <utility>

#include "platform/win32/unique_resource.h"
#include "platform/win32/wide_text.h"

namespace Quorvane::Folioprint::Platform {

// The find handle together with the record that FindFirstFileW and FindNextFileW fill on each
// step.
struct DirectorySearch::Handle {
    unique_hfind find;
    WIN32_FIND_DATAW data{};
};

DirectorySearch::DirectorySearch() = default;
DirectorySearch::DirectorySearch(DirectorySearch&& other) noexcept = default;
DirectorySearch& DirectorySearch::operator=(DirectorySearch&& other) noexcept = default;
DirectorySearch::~DirectorySearch() = default;

// Any earlier search is closed first, so a refused or failed start leaves the object closed with
// an empty name. A zero inside the pattern would cut the wide string short, so it is refused.
bool DirectorySearch::Start(std::u16string_view pattern) {
    Close();
    if (pattern.empty() || pattern.find(u'\0') != std::u16string_view::npos) {
        return false;
    }
    auto handle = std::make_unique<Handle>();
    handle->find.reset(::FindFirstFileW(AsWide(std::u16string(pattern)), &handle->data));
    if (!handle->find) {
        return false;
    }
    name_ = FromWide(handle->data.cFileName);
    handle_ = std::move(handle);
    return true;
}

bool DirectorySearch::Advance() {
    if (!handle_) {
        return false;
    }
    // When no entry is left, or the call fails, the search closes: IsOpen turns false and each
    // later Advance returns false.
    if (!::FindNextFileW(handle_->find.get(), &handle_->data)) {
        Close();
        return false;
    }
    name_ = FromWide(handle_->data.cFileName);
    return true;
}

bool DirectorySearch::IsOpen() const {
    return handle_ != nullptr;
}

// Resetting the handle releases the find handle through its owner.
void DirectorySearch::Close() {
    handle_.reset();
    name_.clear();
}

}  // namespace Quorvane::Folioprint::Platform
