// A fresh temporary folder per test.

#include "tests/platform/test_folder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/files.h"

namespace Quorvane::Folioprint::Testing {

namespace fs = std::filesystem;

// The name pairs a random number with a process-wide counter, so two folders made in one process
// still differ even if the random number repeats.
TestFolder::TestFolder() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const fs::path folder = fs::temp_directory_path() /
                            ("folio-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    fs::create_directories(folder);
    path_ = folder.u16string();
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(fs::path(path_), ignored);
}

std::u16string TestFolder::Join(const std::u16string& name) const {
    return path_ + Platform::kPathSeparator + name;
}

std::u16string TestFolder::WriteFile(const std::u16string& name, const std::string& bytes) const {
    const std::u16string full = Join(name);
    // Binary mode writes the bytes untranslated, and trunc replaces whatever the file held before.
    std::ofstream out(fs::path(full), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

}  // namespace Quorvane::Folioprint::Testing
