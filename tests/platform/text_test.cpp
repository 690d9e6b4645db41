// UTF-8 and UTF-16 conversions.

#include "platform/text.h"

#include <gtest/gtest.h>

namespace Quorvane::Folioprint::Platform {
namespace {

TEST(TextTest, RoundTripsEveryPlane) {
    const std::u16string text = u"A\u00e9\u4e2d\U0001F600z";
    EXPECT_EQ(Utf16ToUtf8(text), "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z");
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    EXPECT_EQ(Utf8ToUtf16(""), u"");
}

TEST(TextTest, MalformedUtf8BecomesReplacementCharacter) {
    struct Case {
        std::string utf8;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                                         // byte that never starts a sequence
        {"a\xC3", u"a\uFFFD"},                                 // truncated sequence at the end
        {"\xE4\xB8z", u"\uFFFDz"},                             // truncated in the middle
        {"\xC0\xAF", u"\uFFFD"},                               // overlong encoding
        {"\xED\xA0\x80", u"\uFFFD"},                           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},                       // beyond U+10FFFF
        {std::string("x\0y", 3), std::u16string(u"x\0y", 3)},  // NUL is a character like any other
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << Utf16ToUtf8(c.expected);
    }
}

TEST(TextTest, LoneSurrogatesBecomeReplacementCharacter) {
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD83D)}), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00), char16_t(0xD800)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
