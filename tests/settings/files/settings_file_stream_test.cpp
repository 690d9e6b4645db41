// The settings-file stream over files and over bytes in memory.

#include "settings/files/settings_file_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "settings/model/file_signatures.h"

#include "tests/platform/test_folder.h"
#include "tests/settings/byte_writer.h"
#include "tests/settings/resource_bound.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::ByteWriter;
using Testing::TestFolder;

// Every behaviour holds alike for a file and for the same bytes in memory.
class StreamSourceTest : public ::testing::TestWithParam<bool> {
  protected:
    SettingsFileStream Make(const ByteWriter& bytes) {
        if (!GetParam()) {
            return SettingsFileStream::FromBytes(bytes.bytes());
        }
        Platform::OpenError error = Platform::OpenError::kOther;
        SettingsFileStream stream =
            SettingsFileStream::Open(folder_.WriteFile(u"s.bin", bytes.str()), &error);
        EXPECT_EQ(error, Platform::OpenError::kNone);
        return stream;
    }

  private:
    TestFolder folder_;
};

INSTANTIATE_TEST_SUITE_P(FileAndMemory, StreamSourceTest, ::testing::Bool());

// The first two words as ClassifyFirstBytes takes them, a word the file does not hold whole reading as 0;
// the stream stays at its start, so the reader then reads the same bytes from the window.
TEST_P(StreamSourceTest, HeaderIsTheFirstTwoWordsAndLeavesTheStreamAtItsStart) {
    const ByteWriter whole = ByteWriter().U32(kInlineVersion).U32(0x11223344).U32(7);
    struct Case {
        size_t size;
        uint32_t first;
        uint32_t second;
        FileFormat format;
    };
    for (const Case& c : {Case{12, kInlineVersion, 0x11223344, kFormatInline},
                          Case{7, kInlineVersion, 0, kFormatInline}, Case{3, 0, 0, kFormatUnknown}}) {
        SCOPED_TRACE(c.size);
        ByteWriter cut = whole;
        cut.Truncate(c.size);
        SettingsFileStream stream = Make(cut);
        const FileHeader header = stream.ReadHeader();
        EXPECT_EQ(header.first, c.first);
        EXPECT_EQ(header.second, c.second);
        EXPECT_EQ(header.format, c.format);
        EXPECT_EQ(stream.position(), 0u);
        EXPECT_FALSE(stream.failed());
        EXPECT_EQ(stream.ReadU32(), c.first);
    }
}

TEST_P(StreamSourceTest, NumbersAreLittleEndianAndZeroPastTheEnd) {
    ByteWriter bytes;
    bytes.U32(0x04030201).U16(0xBEEF).U8(0x7F);
    SettingsFileStream stream = Make(bytes);
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.ReadU32(), 0x04030201u);
    EXPECT_EQ(stream.ReadU16(), 0xBEEF);
    EXPECT_EQ(stream.Remaining(), 1u);
    // One byte left: a short number is 0 and is not an error.
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_FALSE(stream.failed());
    stream.Seek(1u << 30);
    EXPECT_EQ(stream.Remaining(), 0u);
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_FALSE(stream.failed());
    stream.Seek(2);
    EXPECT_EQ(stream.ReadU16(), 0x0403);
}

TEST_P(StreamSourceTest, ShortTextKeepsWhatArrivedAndSetsFailed) {
    ByteWriter bytes;
    bytes.Units(u"abc").U8('d');
    SettingsFileStream stream = Make(bytes);
    std::array<char16_t, 6> field;
    field.fill(u'#');
    stream.ReadText(field, field.size());
    // Three whole units and the low byte of a fourth arrived; the rest is zero.
    EXPECT_EQ(std::u16string(field.data(), field.size()), std::u16string(u"abcd\0\0", 6));
    EXPECT_TRUE(stream.failed());
}

TEST_P(StreamSourceTest, TextPassesOverTheUnitsItDoesNotKeep) {
    ByteWriter bytes;
    bytes.Units(u"abcdef").U32(77);
    SettingsFileStream stream = Make(bytes);
    std::array<char16_t, 2> kept{};
    stream.ReadText(kept, 6);
    EXPECT_EQ(std::u16string(kept.data(), 2), u"ab");
    EXPECT_EQ(stream.ReadU32(), 77u);
    EXPECT_FALSE(stream.failed());

    // Stored units running past the end are a short read even when the kept ones arrived.
    stream.Seek(0);
    stream.ReadText(kept, 100);
    EXPECT_EQ(std::u16string(kept.data(), 2), u"ab");
    EXPECT_TRUE(stream.failed());
}

TEST_P(StreamSourceTest, ReadsPastTheEndAndFailedIsSticky) {
    ByteWriter bytes;
    bytes.U32(5);
    SettingsFileStream stream = Make(bytes);
    stream.Seek(100);
    std::array<uint8_t, 3> out{9, 9, 9};
    stream.ReadBytes(out);
    EXPECT_EQ(out, (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_TRUE(stream.failed());
    stream.Seek(0);
    EXPECT_EQ(stream.ReadU32(), 5u);
    EXPECT_TRUE(stream.failed());
}

TEST_P(StreamSourceTest, MoveTakesTheFileAndTheFlag) {
    ByteWriter bytes;
    bytes.U32(1).U32(2);
    SettingsFileStream stream = Make(bytes);
    EXPECT_EQ(stream.ReadU32(), 1u);
    std::array<uint8_t, 8> out{};
    stream.ReadBytes(out);  // short: sets failed
    stream.Seek(4);
    SettingsFileStream moved = std::move(stream);
    EXPECT_FALSE(stream.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_EQ(stream.ReadU32(), 0u);
    ASSERT_TRUE(moved.IsOpen());
    EXPECT_TRUE(moved.failed());
    EXPECT_EQ(moved.ReadU32(), 2u);

    SettingsFileStream assigned;
    assigned = std::move(moved);
    EXPECT_FALSE(moved.IsOpen());  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(assigned.IsOpen());
    assigned.Close();
    EXPECT_FALSE(assigned.IsOpen());
    EXPECT_EQ(assigned.ReadU32(), 0u);
}

// A file larger than what is buffered at a time, read forwards, backwards and in large pieces.
TEST_P(StreamSourceTest, LargeFileReadsTheSameAnywhere) {
    constexpr uint32_t kValues = 100000;  // 400 KB
    ByteWriter bytes;
    for (uint32_t i = 0; i < kValues; ++i) {
        bytes.U32(i * 2654435761u);
    }
    SettingsFileStream stream = Make(bytes);
    const auto value_at = [](uint32_t index) { return index * 2654435761u; };
    for (uint32_t index : {0u, 99999u, 16383u, 16384u, 16385u, 50000u, 1u, 70000u, 32767u}) {
        stream.Seek(uint64_t{index} * 4);
        EXPECT_EQ(stream.ReadU32(), value_at(index)) << index;
    }
    // A value straddling two buffer fills.
    stream.Seek(65534);
    std::array<uint8_t, 4> straddling{};
    stream.ReadBytes(straddling);
    EXPECT_EQ(straddling, (std::array<uint8_t, 4>{bytes.bytes()[65534], bytes.bytes()[65535],
                                                  bytes.bytes()[65536], bytes.bytes()[65537]}));
    // A read larger than the buffer, then the rest of the file.
    std::vector<uint8_t> big(300000);
    stream.Seek(10);
    stream.ReadBytes(big);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), bytes.bytes().begin() + 10));
    EXPECT_EQ(stream.ReadU32(), bytes.bytes()[300010] | bytes.bytes()[300011] << 8 |
                                    bytes.bytes()[300012] << 16 |
                                    static_cast<uint32_t>(bytes.bytes()[300013]) << 24);
    EXPECT_FALSE(stream.failed());
}

TEST(SettingsFileStreamTest, MissingFileIsNotOpenAndDoesNothing) {
    TestFolder folder;
    Platform::OpenError error = Platform::OpenError::kNone;
    SettingsFileStream stream = SettingsFileStream::Open(folder.Join(u"missing.ps4"), &error);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(error, Platform::OpenError::kNotFound);
    std::array<char16_t, 4> field{u'x', u'x', u'x', u'x'};
    stream.ReadText(field, 4);
    EXPECT_EQ(field[0], u'x');
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_FALSE(stream.failed());
    EXPECT_EQ(stream.Remaining(), 0u);
}

// Bytes that differ from their neighbours and from a shifted copy of themselves.
ByteWriter Counting(size_t size) {
    ByteWriter bytes;
    for (size_t i = 0; i < size; ++i) {
        bytes.U8(static_cast<uint8_t>((i * 131 + i / 251) & 0xFF));
    }
    return bytes;
}

std::vector<uint8_t> Slice(const ByteWriter& bytes, size_t from, size_t count) {
    return std::vector<uint8_t>(bytes.bytes().begin() + static_cast<ptrdiff_t>(from),
                                bytes.bytes().begin() + static_cast<ptrdiff_t>(from + count));
}

constexpr size_t kWindow = 64 * 1024;  // what the stream buffers at a time

// Reads of a window or more go straight to the file, shorter ones through the window; wherever they start,
// both give the file's bytes.
TEST_P(StreamSourceTest, ReadsAroundTheWindowSize) {
    const ByteWriter bytes = Counting(5 * kWindow + 123);
    SettingsFileStream stream = Make(bytes);
    struct Read {
        size_t at;
        size_t count;
    };
    for (const Read read :
         {Read{0, kWindow}, Read{7, kWindow - 1}, Read{kWindow + 3, kWindow}, Read{3 * kWindow, kWindow + 1},
          Read{2 * kWindow - 2, 2 * kWindow + 5}, Read{1, kWindow}, Read{4 * kWindow, kWindow + 123}}) {
        SCOPED_TRACE(::testing::Message() << read.at << " " << read.count);
        std::vector<uint8_t> out(read.count, 0xAA);
        stream.Seek(read.at);
        stream.ReadBytes(out);
        EXPECT_EQ(out, Slice(bytes, read.at, read.count));
        EXPECT_EQ(stream.position(), read.at + read.count);
    }
    EXPECT_FALSE(stream.failed());
    // Past the end by one byte: a short read.
    std::vector<uint8_t> over(kWindow + 1);
    stream.Seek(bytes.size() - kWindow);
    stream.ReadBytes(over);
    EXPECT_TRUE(stream.failed());
    EXPECT_EQ(std::vector<uint8_t>(over.begin(), over.end() - 1),
              Slice(bytes, bytes.size() - kWindow, kWindow));
    EXPECT_EQ(over.back(), 0);
}

// A file that does not tell its size (a pipe, a device) is read to its end when it is opened, and then reads
// as any other; what happens to the file afterwards no longer matters.
TEST(SettingsFileStreamTest, FileOfUnknownSizeIsReadToItsEnd) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    TestFolder folder;
    for (const size_t size : {size_t{0}, size_t{5}, kWindow, 3 * kWindow + 17}) {
        SCOPED_TRACE(size);
        const ByteWriter bytes = Counting(size);
        const std::u16string path = folder.WriteFile(u"unsized.bin", bytes.str());
        Platform::SetOpenFaultHook([&path](std::u16string_view opened) {
            return Platform::OpenFault{Platform::OpenError::kNone, opened == path};
        });
        SettingsFileStream stream = SettingsFileStream::Open(path);
        Platform::SetOpenFaultHook({});
        ASSERT_TRUE(stream.IsOpen());
        EXPECT_EQ(stream.Remaining(), size);

        std::error_code error;
        std::filesystem::resize_file(Platform::ToFilesystemPath(path), size / 2, error);
        std::vector<uint8_t> all(size);
        stream.ReadBytes(all);
        EXPECT_EQ(all, bytes.bytes());
        EXPECT_FALSE(stream.failed());
        EXPECT_EQ(stream.ReadU32(), 0u);
        if (size >= 8) {
            stream.Seek(size - 8);
            EXPECT_EQ(stream.ReadU32(), bytes.bytes()[size - 8] | bytes.bytes()[size - 7] << 8 |
                                            bytes.bytes()[size - 6] << 16 |
                                            static_cast<uint32_t>(bytes.bytes()[size - 5]) << 24);
        }
        std::array<uint8_t, 16> past{};
        stream.Seek(size);
        stream.ReadBytes(past);
        EXPECT_TRUE(stream.failed());
    }
}

// The file is cut after the stream was opened and before a read of a window or more: the read keeps the
// bytes that are still there, zeroes the rest and fails, and the stream's end moves to where the read found
// the file ending.
TEST(SettingsFileStreamTest, FileShrinkingBeforeALargeRead) {
    const Testing::ResourceBound bound;  // a reader that grows without end fails here at once
    TestFolder folder;
    const ByteWriter bytes = Counting(4 * kWindow);
    struct Case {
        const char* name;
        bool window_loaded;  // a small read before the cut filled the window from the start
        size_t at;
        size_t count;
        size_t cut;
    };
    const Case cases[] = {
        {"straight to the file", false, 0, 3 * kWindow, kWindow + kWindow / 2},
        {"window first", true, 0, 3 * kWindow, kWindow + kWindow / 2},
        {"cut inside the window", false, 100, kWindow + 10, kWindow / 2},
        {"cut before the read", false, 2 * kWindow, kWindow, kWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = folder.WriteFile(u"shrinking.bin", bytes.str());
        SettingsFileStream stream = SettingsFileStream::Open(path);
        ASSERT_TRUE(stream.IsOpen());
        if (c.window_loaded) {
            EXPECT_EQ(stream.ReadU16(), bytes.bytes()[0] | bytes.bytes()[1] << 8);
        }
        std::error_code error;
        std::filesystem::resize_file(Platform::ToFilesystemPath(path), c.cut, error);
        if (error) {
            GTEST_SKIP() << "this system lets no writer in while the stream is open";
        }
        std::vector<uint8_t> out(c.count, 0xAA);
        stream.Seek(c.at);
        stream.ReadBytes(out);
        EXPECT_TRUE(stream.failed());
        EXPECT_EQ(stream.position(), c.at + c.count);
        // Bytes that were in the window before the cut still count; the rest is what the file still held.
        const size_t held = std::max(c.cut, c.window_loaded ? kWindow : size_t{0});
        const size_t arrived = held > c.at ? std::min(c.count, held - c.at) : 0;
        EXPECT_EQ(Slice(ByteWriter().Bytes(out), 0, arrived), Slice(bytes, c.at, arrived));
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<ptrdiff_t>(arrived), out.end(),
                                [](uint8_t b) { return b == 0; }));
        stream.Seek(0);
        EXPECT_EQ(stream.Remaining(), std::max(held, c.at));
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
