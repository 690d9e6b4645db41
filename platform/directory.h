#pragma once

// Listing the entries of one folder.

#include <memory>
#include <string>
#include <string_view>

namespace Quorvane::Folioprint::Platform {

// The entries of one folder, one at a time, in the order the system yields them ("." and ".." included
// where the system lists them). Owns the open search; moving transfers it.
class DirectorySearch {
  public:
    DirectorySearch();
    DirectorySearch(DirectorySearch&& other) noexcept;
    DirectorySearch& operator=(DirectorySearch&& other) noexcept;
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;
    ~DirectorySearch();

    // Starts a search on `pattern`, a folder followed by a wildcard name, and moves to its first entry.
    // Everywhere "*" and "*.*" name every entry; other wildcards work only where the system has them.
    // False when the folder cannot be searched or holds no entry; the search is then closed.
    bool Start(std::u16string_view pattern);
    // Moves to the next entry; false (and closed) when there is none.
    bool Advance();
    bool IsOpen() const;
    // The current entry's name, without the folder.
    const std::u16string& name() const { return name_; }
    void Close();

  private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::u16string name_;
};

}  // namespace Quorvane::Folioprint::Platform
