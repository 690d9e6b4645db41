// Writing a whole file at once: written complete or not at all, an existing file kept or replaced as asked.

#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/platform/test_folder.h"

namespace Quorvane::Folioprint::Platform {
namespace {

using Testing::TestFolder;

std::string Contents(const std::u16string& path) {
    std::ifstream in(ToFilesystemPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::u16string> Entries(const std::u16string& folder) {
    std::vector<std::u16string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ToFilesystemPath(folder))) {
        names.push_back(entry.path().filename().u16string());
    }
    return names;
}

// Clears the hook however the test ends.
struct WriteFaultGuard {
    explicit WriteFaultGuard(WriteFaultHook hook) { SetWriteFaultHook(std::move(hook)); }
    ~WriteFaultGuard() { SetWriteFaultHook(nullptr); }
};

TEST(WholeFileTest, KeepsOrReplacesAnExistingFile) {
    TestFolder folder;
    // A non-ASCII name, and bytes with a zero and a line feed that must not be translated.
    const std::u16string path = folder.Join(u"B\u00fcro \u0436.ps4");
    const std::string first("one\0\n\r\n", 7);
    EXPECT_EQ(WriteWholeFile(path, first, WriteMode::kKeep), WriteResult::kWritten);
    EXPECT_EQ(Contents(path), first);
    EXPECT_EQ(WriteWholeFile(path, "two", WriteMode::kKeep), WriteResult::kExists);
    EXPECT_EQ(Contents(path), first);
    EXPECT_EQ(WriteWholeFile(path, "three", WriteMode::kReplace), WriteResult::kWritten);
    EXPECT_EQ(Contents(path), "three");
    EXPECT_EQ(WriteWholeFile(folder.Join(u"empty"), "", WriteMode::kKeep), WriteResult::kWritten);
    EXPECT_EQ(Contents(folder.Join(u"empty")), "");
    // Nothing but the two files: no temporary file is left behind.
    EXPECT_EQ(Entries(folder.path()).size(), 2u);
}

TEST(WholeFileTest, AFailedWriteLeavesNothing) {
    TestFolder folder;
    const std::u16string path = folder.Join(u"cut.ps4");
    const std::string bytes(100000, 'x');
    {
        const WriteFaultGuard fault([&](std::u16string_view written) -> std::optional<size_t> {
            return written == path ? std::optional<size_t>(4096) : std::nullopt;
        });
        EXPECT_EQ(WriteWholeFile(path, bytes, WriteMode::kKeep), WriteResult::kFailed);
        EXPECT_EQ(Entries(folder.path()), std::vector<std::u16string>{});
        // A file already there is left as it was, even when replacing was asked.
        folder.WriteFile(u"cut.ps4", "before");
        EXPECT_EQ(WriteWholeFile(path, bytes, WriteMode::kReplace), WriteResult::kFailed);
        EXPECT_EQ(Contents(path), "before");
        EXPECT_EQ(Entries(folder.path()).size(), 1u);
    }
    EXPECT_EQ(WriteWholeFile(path, bytes, WriteMode::kReplace), WriteResult::kWritten);
    EXPECT_EQ(Contents(path), bytes);

    EXPECT_EQ(WriteWholeFile(folder.Join(u"no") + kPathSeparator + u"such.ps4", "x", WriteMode::kKeep),
              WriteResult::kFailed);
    EXPECT_EQ(WriteWholeFile(folder.path(), "x", WriteMode::kReplace), WriteResult::kFailed);
    EXPECT_EQ(WriteWholeFile(u"", "x", WriteMode::kKeep), WriteResult::kFailed);
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
