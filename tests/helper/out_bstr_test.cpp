// OutBstr: an out-string is never left null, whatever path the operation leaves by.

#include "helper/out_bstr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Quorvane::Folioprint {
namespace {

// Reads SysStringLen units instead of stopping at the first zero, so the "an embedded zero kept"
// case compares all three units of "a\0b" and not just "a".
std::wstring Whole(BSTR text) {
    return std::wstring(text, ::SysStringLen(text));
}

// The caller's out-variable holds whatever was there before: it is never read or freed.
BSTR Uninitialised() {
    // Any non-null value will do here: the test only needs to see it replaced, first with null and
    // then with a real string.
    return reinterpret_cast<BSTR>(static_cast<uintptr_t>(0xBAD0));
}

TEST(OutBstrTest, EveryPathLeavesAString) {
    struct Case {
        const char* path;
        void (*operation)(OutBstr&);
        std::wstring expected;
    };
    const Case cases[] = {
        {"never set", [](OutBstr&) {}, L""},
        {"set", [](OutBstr& out) { out.Set(L"C:\\folder\\a.ps4"); }, L"C:\\folder\\a.ps4"},
        {"set twice",
         [](OutBstr& out) {
             out.Set(L"first");
             out.Set(L"second");
         },
         L"second"},
        {"set, then cleared",
         [](OutBstr& out) {
             out.Set(L"found");
             out.Clear();
         },
         L""},
        {"an embedded zero kept", [](OutBstr& out) { out.Set(std::wstring(L"a\0b", 3)); },
         std::wstring(L"a\0b", 3)},
        {"set empty", [](OutBstr& out) { out.Set(L""); }, L""},
    };
    for (const Case& c : cases) {
        BSTR result = Uninitialised();
        {
            OutBstr out(&result);
            // The constructor writes null into the out-variable at once, before the operation
            // runs.
            EXPECT_EQ(nullptr, result) << c.path << ": null while the operation runs";
            c.operation(out);
        }
        // Checked after the inner scope closes, so this sees what OutBstr's destructor left: an
        // empty BSTR, not null, for "never set", "set, then cleared" and "set empty".
        ASSERT_NE(nullptr, result) << c.path;
        EXPECT_EQ(c.expected, Whole(result)) << c.path;
        ::SysFreeString(result);
    }
}

TEST(OutBstrTest, AnExceptionLeavesAnEmptyString) {
    BSTR result = Uninitialised();
    try {
        OutBstr out(&result);
        out.Set(L"half done");
        out.Clear();
        // The throw unwinds the try block, running OutBstr's destructor before the handler is
        // entered, so result already holds a string when the checks run.
        throw std::runtime_error("the operation failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(L"", Whole(result));
    ::SysFreeString(result);
}

}  // namespace
}  // namespace Quorvane::Folioprint
