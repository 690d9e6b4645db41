// A value or the named reason there is none.

#include "base/expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/problem.h"

namespace Quorvane::Folioprint {
namespace {

// The two reasons Named can give, with fixed values so that error() results compare by value.
enum class [[nodiscard]] Reason{kMissing = 1, kBroken = 2};

// 0 gives the value "found"; 1 gives kMissing and any other number gives kBroken, so both Named(2)
// and Named(-5) yield kBroken. The string converts into the value side, and wrapping the reason in
// Unexpected picks the error side.
Expected<std::string, Reason> Named(int which) {
    if (which == 0) {
        return std::string("found");
    }
    return Unexpected{which == 1 ? Reason::kMissing : Reason::kBroken};
}

TEST(ExpectedTest, AValueOrItsReason) {
    const auto found = Named(0);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, "found");
    EXPECT_EQ(found->size(), 5u);
    // value_or hands back the held value when there is one, and the fallback only on the error
    // side, as the missing case below shows.
    EXPECT_EQ(found.value_or("other"), "found");

    const auto missing = Named(1);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), Reason::kMissing);
    EXPECT_EQ(missing.value_or("other"), "other");
    EXPECT_EQ(Named(2).error(), Reason::kBroken);
}

TEST(ExpectedTest, MoveOnlyValuesAndProblemsWithoutAValue) {
    Expected<std::unique_ptr<int>, Reason> owned(std::make_unique<int>(7));
    // Calling value() on the moved Expected lets the move-only pointer be taken out into `taken`.
    const std::unique_ptr<int> taken = std::move(owned).value();
    EXPECT_EQ(*taken, 7);

    // A default-built Expected<void, Problem> is a success with no value; a failure is built from
    // an Unexpected, as in Named.
    const Expected<void, Problem> done;
    EXPECT_TRUE(done);
    const Expected<void, Problem> failed = Unexpected{Problem{"the key cannot be written"}};
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "the key cannot be written");
}

}  // namespace
}  // namespace Quorvane::Folioprint
