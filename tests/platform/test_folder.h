#pragma once

// A fresh temporary folder per test.

#include <string>

namespace Quorvane::Folioprint::Testing {

// A fresh, empty folder under the system's temporary folder, removed with everything in it at the end.
class TestFolder {
  public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::u16string& path() const { return path_; }
    // path + separator + name
    std::u16string Join(const std::u16string& name) const;
    // Writes `bytes` to path/name (creating the file), returns the full path.
    std::u16string WriteFile(const std::u16string& name, const std::string& bytes) const;

  private:
    std::u16string path_;
};

}  // namespace Quorvane::Folioprint::Testing
