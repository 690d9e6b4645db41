// The hexadecimal spelling shared by messages, records and tests.

#include "base/hex_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace Quorvane::Folioprint {
namespace {

TEST(HexTextTest, NumbersAndBytes) {
    EXPECT_EQ(HexNumber(0), "0x0");
    EXPECT_EQ(HexNumber(0x2A), "0x2A");
    EXPECT_EQ(HexNumber(0xFFFFFFFFu), "0xFFFFFFFF");
    EXPECT_EQ(HexNumber(5, 8), "0x00000005");
    EXPECT_EQ(HexNumber(0x80070005u, 8), "0x80070005");
    const std::vector<uint8_t> bytes{0x00, 0x01, 0xAB, 0xFF};
    EXPECT_EQ(HexBytes(bytes), "0001abff");
    EXPECT_EQ(HexBytes({}), "");
}

}  // namespace
}  // namespace Quorvane::Folioprint
