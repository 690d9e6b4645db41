// The handle owners: a close keeps the thread's last error, so a failed call's code survives its cleanup.

#include "platform/win32/unique_resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <utility>

namespace Quorvane::Folioprint::Platform {
namespace {

// A resource whose close fails and says why, as a close of a stale handle does.
struct FailingCloseTraits {
    using pointer = int;
    static int closes;
    static pointer Invalid() { return 0; }
    static bool IsValid(pointer value) { return value != 0; }
    static void Close(pointer) {
        ++closes;
        ::SetLastError(ERROR_INVALID_HANDLE);
    }
};
int FailingCloseTraits::closes = 0;
using FailingClose = UniqueResource<FailingCloseTraits>;

TEST(UniqueResourceTest, CloseKeepsTheLastError) {
    FailingCloseTraits::closes = 0;
    {
        FailingClose owner(1);
        ::SetLastError(ERROR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    FailingClose reset(2);
    ::SetLastError(ERROR_ACCESS_DENIED);
    reset.reset(3);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    FailingClose assigned(4);
    ::SetLastError(ERROR_SHARING_VIOLATION);
    assigned = std::move(reset);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(assigned.get(), 3);
    EXPECT_EQ(FailingCloseTraits::closes, 3);
}

// With real handles: a failed open's code is still there after another handle was closed.
TEST(UniqueResourceTest, FailedOpenCodeSurvivesAClose) {
    unique_handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    const unique_hfile missing(
        ::CreateFileW(L"Z:\\no\\such\\folio\\file.ps4", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_FALSE(missing);
    const DWORD failed = ::GetLastError();
    ASSERT_NE(failed, static_cast<DWORD>(ERROR_SUCCESS));
    event.reset();
    EXPECT_EQ(::GetLastError(), failed);
}

TEST(UniqueResourceTest, ReleaseHandsOverWithoutClosing) {
    FailingCloseTraits::closes = 0;
    FailingClose owner(7);
    const int taken = owner.release();
    EXPECT_EQ(taken, 7);
    EXPECT_FALSE(owner);
    owner.reset();
    EXPECT_EQ(FailingCloseTraits::closes, 0);
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
