// Listing folders.

#include "platform/directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/files.h"
#include "tests/platform/test_folder.h"

namespace Quorvane::Folioprint::Platform {
namespace {

using Testing::TestFolder;
using ::testing::UnorderedElementsAre;

// Collects the names in the order the search yields them. The loop stops at the first false from
// Start or Advance, so a pattern that matches nothing gives an empty vector, and that search must
// also report itself closed.
std::vector<std::u16string> Names(const std::u16string& pattern) {
    std::vector<std::u16string> names;
    DirectorySearch search;
    // name() is read only after a call that answered true, so it always refers to an entry the
    // search actually reached.
    for (bool more = search.Start(pattern); more; more = search.Advance()) {
        names.push_back(search.name());
    }
    EXPECT_FALSE(search.IsOpen()) << "a search that ran out closes itself";
    return names;
}

TEST(DirectorySearchTest, EveryEntryOfTheFolder) {
    TestFolder folder;
    folder.WriteFile(u"a.ps4", "a");
    folder.WriteFile(u"noextension", "b");
    CreateFolder(folder.Join(u"sub"));
    // Both patterns must list the same five names, including "." and "..", and "*.*" must also
    // match a name without a dot. The order of the listing is left unchecked.
    const auto all = UnorderedElementsAre(u".", u"..", u"a.ps4", u"noextension", u"sub");
    EXPECT_THAT(Names(folder.Join(u"*.*")), all);
    EXPECT_THAT(Names(folder.Join(u"*")), all);
}

TEST(DirectorySearchTest, FailuresAndMoves) {
    TestFolder folder;
    DirectorySearch search;
    // A folder that is missing fails at Start and leaves the search closed. Advance on that closed
    // search then answers false as well.
    EXPECT_FALSE(search.Start(folder.Join(u"missing") + kPathSeparator + u"*.*"));
    EXPECT_FALSE(search.IsOpen());
    EXPECT_FALSE(search.Advance());
    // The two units "x" and NUL must fail, and must not be taken as a search of the shorter folder
    // "x".
    EXPECT_FALSE(search.Start(std::u16string(u"x\0", 2) + kPathSeparator + u"*.*"));

    ASSERT_TRUE(search.Start(folder.Join(u"*.*")));
    // The move hands over the open search, leaving the source closed.
    DirectorySearch moved = std::move(search);
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_FALSE(search.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_TRUE(moved.Advance());   // "." and ".." at least
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
