// Wide text to UTF-8 and back, and a system error code as it is shown.

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/system_error.h"

namespace Quorvane::Folioprint::Platform {
namespace {

TEST(WideTextTest, Utf8BothWays) {
    const std::wstring text = L"A\u00E9\u4E2D\U0001F600z";
    EXPECT_EQ(WideToUtf8(text), "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z");
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(WideToUtf8(std::wstring{L'a', wchar_t(0xD800), L'b'}),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(SystemErrorTest, ShownAsTheSystemGaveIt) {
    EXPECT_EQ(SystemErrorText(ERROR_ACCESS_DENIED), "error 5");
    EXPECT_EQ(SystemErrorText(0xFFFFFFFF), "error 4294967295");
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
