// Shared sections: which existing sections count as plain memory, by the attributes the system keeps.

#include "platform/win32/shared_section.h"

#include <gtest/gtest.h>

#include <string>

#include "base/hex_text.h"
#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {
namespace {

// This value is the size the table cases ask for, and also the size of Record, so both tests
// measure sections against the same number.
constexpr uint64_t kNeeded = 4120;

TEST(SharedSectionTest, OnlyCommittedPagingFileSectionsLargeEnoughArePlainMemory) {
    struct AttributesCase {
        uint32_t attributes;
        uint64_t size;
        bool plain;
    };
    // A section counts as plain only when it has SEC_COMMIT and a size of at least kNeeded, so
    // 8192 passes while kNeeded - 1 and 0 fail. SEC_NOCACHE does not disqualify it, but
    // SEC_RESERVE, SEC_FILE or any image flag does, even when combined with SEC_COMMIT.
    const AttributesCase cases[] = {
        {SEC_COMMIT, kNeeded, true},
        {SEC_COMMIT, 8192, true},
        {SEC_COMMIT, kNeeded - 1, false},
        {SEC_COMMIT, 0, false},
        {SEC_COMMIT | SEC_NOCACHE, kNeeded, true},
        {0, kNeeded, false},
        {SEC_RESERVE, kNeeded, false},
        {SEC_COMMIT | SEC_RESERVE, kNeeded, false},
        {SEC_FILE, kNeeded, false},
        {SEC_FILE | SEC_COMMIT, kNeeded, false},
        {SEC_IMAGE, kNeeded, false},
        {SEC_IMAGE_NO_EXECUTE | SEC_COMMIT, kNeeded, false},
        {SEC_PROTECTED_IMAGE | SEC_COMMIT, kNeeded, false},
    };
    for (const AttributesCase& c : cases) {
        // The attributes are shown in hex in a failure message.
        EXPECT_EQ(c.plain, IsPlainMemorySection(c.attributes, c.size, kNeeded))
            << HexNumber(c.attributes) << " size " << c.size;
    }
}

// A block of kNeeded bytes that SharedSection maps. Its sizeof is the size every section here is
// judged against.
struct Record {
    unsigned char bytes[kNeeded];
};

// What the system answers for sections made each way, and what an open of an existing one concludes.
TEST(SharedSectionTest, TheSystemTellsHowASectionWasMade) {
    // The process id keeps sections from test runs in other processes apart, since sections are
    // found by name.
    const std::wstring name = L"folio_shared_section_test_" + std::to_wstring(::GetCurrentProcessId());
    SharedSection<Record> first = SharedSection<Record>::Open(name.c_str(), nullptr);
    ASSERT_EQ(SharedSection<Record>::Outcome::kCreated, first.outcome());
    // The system's report for the section this code created must itself pass the plain-memory test
    // at sizeof(Record).
    const auto first_told = QuerySectionAttributes(first.section());
    ASSERT_TRUE(first_told);
    EXPECT_TRUE(IsPlainMemorySection(first_told->attributes, first_told->size, sizeof(Record)))
        << HexNumber(first_told->attributes);
    // The name now exists, so this Open finds the section and accepts it. Both views then read the
    // same byte.
    const SharedSection<Record> second = SharedSection<Record>::Open(name.c_str(), nullptr);
    EXPECT_EQ(SharedSection<Record>::Outcome::kOpened, second.outcome());
    EXPECT_EQ(first.get()->bytes[7], second.get()->bytes[7]);

    const std::wstring reserved_name = name + L"_reserved";
    // Made directly with SEC_RESERVE. The handle keeps it alive under its name while Open examines
    // it, and Open must refuse it as kNotUsable.
    unique_handle reserved(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_RESERVE,
                                                0, sizeof(Record), reserved_name.c_str()));
    ASSERT_TRUE(reserved);
    const auto reserved_told = QuerySectionAttributes(reserved.get());
    ASSERT_TRUE(reserved_told);
    EXPECT_NE(0u, reserved_told->attributes & SEC_RESERVE) << HexNumber(reserved_told->attributes);
    EXPECT_EQ(SharedSection<Record>::Outcome::kNotUsable,
              SharedSection<Record>::Open(reserved_name.c_str(), nullptr).outcome());

    // Smaller than the record: the view cannot be made at its size.
    const std::wstring small_name = name + L"_small";
    unique_handle small(
        ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, small_name.c_str()));
    ASSERT_TRUE(small);
    // Only requires that the section is not taken as opened. Which refusal comes back is left
    // open.
    EXPECT_NE(SharedSection<Record>::Outcome::kOpened,
              SharedSection<Record>::Open(small_name.c_str(), nullptr).outcome());
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
