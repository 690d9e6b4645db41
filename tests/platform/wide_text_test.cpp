// Wide text to UTF-8 and back through the platform's one conversion, and a system error code as it is shown.

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/system_error.h"

namespace Quorvane::Folioprint::Platform {
namespace {

TEST(WideTextTest, Utf8IsThePortableConversion) {
    const std::wstring text = {L'A', wchar_t(0xE9), wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0xD800)};
    EXPECT_EQ(WideToUtf8(text), Utf16ToUtf8(AsU16View(text)));
    EXPECT_EQ(Utf8ToWide("A\xC3\xA9\xF0\x9F\x98\x80"), text.substr(0, 4));
}

TEST(SystemErrorTest, ShownAsTheSystemGaveIt) {
    EXPECT_EQ(SystemErrorText(ERROR_ACCESS_DENIED), "error 5");
    EXPECT_EQ(SystemErrorText(0xFFFFFFFF), "error 4294967295");
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
