// The registry writer: values as registration writes them, in the view named and no other, and removal of
// what is already gone.

#include "platform/win32/registry_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace Quorvane::Folioprint::Platform {
namespace {

// Under the machine's software key, which 64-bit Windows keeps apart for 32-bit programs.
constexpr wchar_t kTestKey[] = L"Software\\Quorvane\\FolioRegistryWriterTests";

// TearDown deletes the test key in both views after every test, pass or fail, so keys left by one
// test never reach the next. The result is discarded because the key is often already gone.
class RegistryWriterTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const RegistryView view : {RegistryView::k64Bit, RegistryView::k32Bit}) {
            (void)DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestKey, view);
        }
    }
};

TEST_F(RegistryWriterTest, WritesTextWithItsTerminatingZeroAndNumbers) {
    const auto key = RegistryKeyWriter::Create(HKEY_LOCAL_MACHINE, kTestKey, RegistryView::k64Bit);
    ASSERT_TRUE(key) << key.error().code;
    // A null name writes the key's default value.
    ASSERT_TRUE(key->WriteText(nullptr, L"folio"));
    ASSERT_TRUE(key->WriteNumber(L"Policy", 3));

    wchar_t text[16] = {};
    DWORD size = sizeof(text);
    DWORD type = 0;
    // RRF_SUBKEY_WOW6464KEY reads the 64-bit view whatever the test's own bitness, and
    // RRF_NOEXPAND returns the text as stored. size comes back in bytes.
    ASSERT_EQ(::RegGetValueW(HKEY_LOCAL_MACHINE, kTestKey, nullptr,
                             RRF_RT_ANY | RRF_NOEXPAND | RRF_SUBKEY_WOW6464KEY, &type, text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD{REG_SZ});
    // "folio" has 5 characters plus the terminating zero, which makes 6 wchar_t. This shows the
    // writer stores the zero.
    EXPECT_EQ(size, DWORD{6 * sizeof(wchar_t)});
    EXPECT_EQ(std::wstring(text), L"folio");
    DWORD number = 0;
    // Reset, because the call above overwrote size with the text's byte count.
    size = sizeof(number);
    ASSERT_EQ(::RegGetValueW(HKEY_LOCAL_MACHINE, kTestKey, L"Policy", RRF_RT_ANY | RRF_SUBKEY_WOW6464KEY,
                             &type, &number, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD{REG_DWORD});
    EXPECT_EQ(number, 3u);
}

TEST_F(RegistryWriterTest, AKeyIsWrittenAndRemovedInTheViewNamedOnly) {
    for (const RegistryView view : {RegistryView::k64Bit, RegistryView::k32Bit}) {
        // Creating "Inner" also creates kTestKey in that view. The other view must not see it.
        const RegistryView other = view == RegistryView::k64Bit ? RegistryView::k32Bit : RegistryView::k64Bit;
        const auto key =
            RegistryKeyWriter::Create(HKEY_LOCAL_MACHINE, std::wstring(kTestKey) + L"\\Inner", view);
        ASSERT_TRUE(key) << key.error().code;
        EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kTestKey, view));
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kTestKey, other));
        // The tree removal also takes the Inner subkey.
        EXPECT_TRUE(DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestKey, view));
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kTestKey, view));
    }
}

TEST_F(RegistryWriterTest, RemovingWhatIsAlreadyGoneSucceeds) {
    for (const RegistryView view : {RegistryView::k64Bit, RegistryView::k32Bit}) {
        // Nothing creates the key in this test, so both removals meet a missing key, in each view,
        // and must still answer true.
        EXPECT_TRUE(DeleteRegistryKey(HKEY_LOCAL_MACHINE, kTestKey, view));
        EXPECT_TRUE(DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestKey, view));
    }
}

TEST_F(RegistryWriterTest, AKeyWithSubkeysIsNotRemovedAlone) {
    ASSERT_TRUE(RegistryKeyWriter::Create(HKEY_LOCAL_MACHINE, std::wstring(kTestKey) + L"\\Inner",
                                          RegistryView::k64Bit));
    // Unlike DeleteRegistryTree, this call fails while Inner exists and leaves the key where it
    // was.
    const auto removed = DeleteRegistryKey(HKEY_LOCAL_MACHINE, kTestKey, RegistryView::k64Bit);
    EXPECT_FALSE(removed);
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kTestKey, RegistryView::k64Bit));
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
