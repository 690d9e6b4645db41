#include "settings/files/settings_file_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "tests/platform/test_folder.h"
#include "tests/settings/byte_writer.h"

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

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
