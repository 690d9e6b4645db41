// The add-on's registry operations over RegistryStore, the key confinement, and the product directory.

#include <gtest/gtest.h>

#include "platform/win32/registry_store.h"
#include "platform/win32/unique_resource.h"
#include "platform/win32/wide_text.h"
#include "settings/catalog/product_dir.h"
#include "settings/catalog/product_key.h"
#include "tests/helper/helper_object_support.h"

using namespace helper_test;
using namespace Quorvane::Folioprint;

namespace {

// Scratch key under the current user. Every RegistryTest case writes only beneath it, and the
// fixture deletes it before and after each test so that values from one case cannot reach the
// next.
constexpr wchar_t kTestKey[] = L"Software\\Quorvane\\FolioHelperTests";

class RegistryTest : public testing::Test {
  protected:
    // Deleting in SetUp as well as TearDown also clears what a run left behind if it stopped
    // before its TearDown.
    void SetUp() override { DeleteUserKey(kTestKey); }
    void TearDown() override { DeleteUserKey(kTestKey); }

    // Writes a value of any type directly, as another program might have.
    static void Put(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        // Creates the key if it is absent, with set-value access only. An ASSERT inside this void
        // helper returns from Put alone, so the calling test goes on running after a failed write.
        Platform::unique_hkey key;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_SET_VALUE,
                                                   nullptr, key.put(), nullptr));
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size));
    }
    // Reads a value raw, without going through the helper, in two calls. The first call passes no
    // buffer and yields the byte size; the second fills a buffer of exactly that size. It returns
    // false when the key or the value is missing, which lets callers tell an absent value from an
    // empty one.
    static bool Stored(const wchar_t* name, DWORD* type, std::vector<BYTE>* data) {
        Platform::unique_hkey key;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
            return false;
        }
        DWORD size = 0;
        if (::RegQueryValueExW(key.get(), name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) {
            return false;
        }
        data->resize(size);
        return ::RegQueryValueExW(key.get(), name, nullptr, type, data->data(), &size) == ERROR_SUCCESS;
    }

    // Checks the helper's HRESULT against expected and returns the text. The out string starts
    // non-empty, so an empty result shows that the helper replaced it.
    std::wstring ReadString(const std::wstring& key, const wchar_t* name, HRESULT expected) {
        Bstr value(L"garbage");
        EXPECT_EQ(expected, helper_->ReadRegHKCU(Bstr(key).get(), Bstr(name).get(), value.out()));
        EXPECT_NE(nullptr, value.get());  // always a string, empty on failure
        return value.text();
    }
    // The variable starts at 1234 so a test can see whether the helper overwrote it. The
    // refused-key case expects 0, so the helper writes 0 even when it refuses.
    SHORT ReadNumber(const std::wstring& key, const wchar_t* name, HRESULT expected) {
        SHORT value = 1234;
        EXPECT_EQ(expected, helper_->ReadIntRegHKCU(Bstr(key).get(), Bstr(name).get(), &value));
        return value;
    }

    Helper helper_;
};

}  // namespace

// The helper stores exactly the characters it is given. For "hello" that is five UTF-16 units, or
// 10 bytes, with no trailing zero of its own.
TEST_F(RegistryTest, StringRoundTripStoresNoTerminatingZero) {
    ASSERT_EQ(S_OK, helper_->WriteRegHKCU(Bstr(kTestKey).get(), Bstr(L"Name").get(), Bstr(L"hello").get()));
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(Stored(L"Name", &type, &data));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    // Ten bytes are given; the system itself may count the zero that follows them in memory.
    EXPECT_TRUE(data.size() == 10 || (data.size() == 12 && data[10] == 0 && data[11] == 0)) << data.size();
    EXPECT_EQ(L"hello", ReadString(kTestKey, L"Name", S_OK));

    // A string stored without a terminating zero reads up to the end of its data.
    Put(L"Bare", REG_SZ, L"abcX", 6);
    // A size of 6 bytes keeps only "abc", three units of two bytes each, and leaves out the X and
    // the terminator. The read stops at the end of the data and yields "abc".
    ASSERT_TRUE(Stored(L"Bare", &type, &data));
    ASSERT_EQ(6u, data.size());
    EXPECT_EQ(L"abc", ReadString(kTestKey, L"Bare", S_OK));

    // A null value is an empty string; a null value name is the key's default value.
    ASSERT_EQ(S_OK, helper_->WriteRegHKCU(Bstr(kTestKey).get(), Bstr::Null().get(), Bstr::Null().get()));
    // The empty name reaches the key's default value, stored with zero bytes because the value was
    // null.
    ASSERT_TRUE(Stored(L"", &type, &data));
    EXPECT_EQ(0u, data.size());
    EXPECT_EQ(L"", ReadString(kTestKey, L"", S_OK));

    // A longer string read back whole, and one stored with its terminator by someone else.
    const std::wstring long_text(100000, L'x');
    // 100000 characters are 200000 bytes, so the read must size its buffer from the stored value
    // rather than use a fixed one.
    ASSERT_EQ(S_OK, helper_->WriteRegHKCU(Bstr(kTestKey).get(), Bstr(L"Long").get(), Bstr(long_text).get()));
    EXPECT_EQ(long_text, ReadString(kTestKey, L"Long", S_OK));
    // The 16 bytes cover "abc", a zero, "def" and the literal's own terminator. The read stops at
    // the first zero and returns "abc".
    Put(L"Terminated", REG_SZ, L"abc\0def", 16);
    EXPECT_EQ(L"abc", ReadString(kTestKey, L"Terminated", S_OK));
}

// An expandable string is neither expanded nor returned, a number is not converted, and a missing
// value is not an error. All three give an empty string with S_OK. The 14 bytes are "%TEMP%" plus
// its terminator, seven units of two bytes.
TEST_F(RegistryTest, OnlyStringValuesReadAsStrings) {
    const DWORD number = 7;
    Put(L"Expand", REG_EXPAND_SZ, L"%TEMP%", 14);
    Put(L"Number", REG_DWORD, &number, 4);
    EXPECT_EQ(L"", ReadString(kTestKey, L"Expand", S_OK));
    EXPECT_EQ(L"", ReadString(kTestKey, L"Number", S_OK));
    EXPECT_EQ(L"", ReadString(kTestKey, L"Absent", S_OK));
}

// -2 is stored sign-extended as the four bytes 0xFFFFFFFE and reads back as -2 through the SHORT
// result.
TEST_F(RegistryTest, NumbersAreSignExtendedDwords) {
    ASSERT_EQ(S_OK, helper_->WriteIntRegHKCU(Bstr(kTestKey).get(), Bstr(L"Count").get(), -2));
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(Stored(L"Count", &type, &data));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    ASSERT_EQ(4u, data.size());
    EXPECT_EQ(0xFFFFFFFEu, *reinterpret_cast<const DWORD*>(data.data()));
    EXPECT_EQ(-2, ReadNumber(kTestKey, L"Count", S_OK));

    // Only the low 16 bits come back.
    const DWORD wide = 0x00012345;
    Put(L"Wide", REG_DWORD, &wide, 4);
    // 0x00012345 keeps only its low 16 bits, 0x2345, and the high word 0x0001 is dropped.
    EXPECT_EQ(0x2345, ReadNumber(kTestKey, L"Wide", S_OK));

    // Anything but a 4-byte REG_DWORD reads as 0, with the key open.
    const unsigned long long qword = 5;
    const BYTE two[2] = {1, 2};
    Put(L"Qword", REG_QWORD, &qword, 8);
    Put(L"Binary", REG_BINARY, two, 2);
    Put(L"Text", REG_SZ, L"12", 6);
    // Wrong types, wrong sizes and the absent value all give 0 with S_OK. Refused keys instead
    // give S_FALSE.
    for (const wchar_t* name : {L"Qword", L"Binary", L"Text", L"Absent"}) {
        EXPECT_EQ(0, ReadNumber(kTestKey, name, S_OK)) << name;
    }
}

// Each entry fails confinement. There are parents of the test key, doubled, leading or trailing
// separators, vendor segments with one letter added or dropped, keys elsewhere, and a
// 100000-character key. All four operations must return S_FALSE for every one of them.
TEST_F(RegistryTest, KeysOutsideTheProductsTreeAreNeverOpened) {
    const std::wstring refused[] = {
        L"",
        L"Software",
        L"Software\\Quorvane",
        L"Software\\Quorvane\\",
        L"Software\\Quorvane\\\\FolioHelperTests",
        L"\\Software\\Quorvane\\FolioHelperTests",
        L"Software\\Quorvane\\FolioHelperTests\\",
        L"Software\\QuorvaneX\\FolioHelperTests",
        L"Software\\Quorvan\\FolioHelperTests",
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
        L"Environment",
        L"Quorvane\\FolioHelperTests",
        std::wstring(100000, L'k'),
    };
    for (const std::wstring& key : refused) {
        // Cuts the failure message to 60 characters so the 100000-character key does not flood the
        // output.
        const std::wstring shown = key.substr(0, 60);
        EXPECT_EQ(S_FALSE, helper_->WriteRegHKCU(Bstr(key).get(), Bstr(L"V").get(), Bstr(L"x").get()))
            << shown;
        EXPECT_EQ(S_FALSE, helper_->WriteIntRegHKCU(Bstr(key).get(), Bstr(L"V").get(), 1)) << shown;
        EXPECT_EQ(L"", ReadString(key, L"V", S_FALSE)) << shown;
        EXPECT_EQ(0, ReadNumber(key, L"V", S_FALSE)) << shown;  // whatever the caller's variable held
    }
    // A null key string is refused the same way an empty one is.
    EXPECT_EQ(S_FALSE, helper_->ReadRegHKCU(Bstr::Null().get(), Bstr(L"V").get(), Bstr().out()));
    // Nothing was created on the way.
    Platform::unique_hkey key;
    // This key would exist only if a refused write had created the keys along its path.
    EXPECT_NE(ERROR_SUCCESS,
              ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QuorvaneX", 0, KEY_READ, key.put()));

    // Letter case is ignored; deeper keys are fine.
    const std::wstring deeper = L"SOFTWARE\\quorvane\\FolioHelperTests\\Add-on\\Options";
    // The prefix is compared without regard to case, and keys two levels below the test key are
    // created as needed.
    EXPECT_EQ(S_OK, helper_->WriteIntRegHKCU(Bstr(deeper).get(), Bstr(L"V").get(), 9));
    EXPECT_EQ(9, ReadNumber(deeper, L"V", S_OK));
}

// The product key's PdfDllPath value is refused for both kinds of write, in either letter case of
// key or value name, even though the key lies inside the allowed tree. Reading it is not refused
// and gives S_OK.
TEST_F(RegistryTest, TheProductDirectoryIsNotTheAddOnsToMove) {
    for (const wchar_t* key :
         {L"Software\\Quorvane\\Folioprint\\7.5", L"SOFTWARE\\QUORVANE\\FOLIOPRINT\\7.5"}) {
        for (const wchar_t* name : {L"PdfDllPath", L"pdfdllpath"}) {
            EXPECT_EQ(S_FALSE,
                      helper_->WriteRegHKCU(Bstr(key).get(), Bstr(name).get(), Bstr(L"C:\\x").get()));
            EXPECT_EQ(S_FALSE, helper_->WriteIntRegHKCU(Bstr(key).get(), Bstr(name).get(), 1));
        }
    }
    EXPECT_EQ(L"", ReadString(L"Software\\Quorvane\\Folioprint\\7.5", L"PdfDllPath", S_OK));
}

namespace {

// Wide copies of the narrow product key and value name, made once so the fixture can pass them to
// the wide registry calls.
const std::wstring kWideProductKey = Platform::ToWide(kProductKey);
const std::wstring kWideProductDirValue = Platform::ToWide(kProductDirValue);

class ProductDirTest : public testing::Test {
  protected:
    // The value in both hives and the override are cleared before and after each test, so each
    // test sees only what it sets itself.
    void SetUp() override {
        Clear();
        SetProductDirOverride(u"");
    }
    void TearDown() override {
        Clear();
        SetProductDirOverride(u"");
    }
    // Deletes only the directory value, not the key. KEY_WOW64_64KEY opens the 64-bit registry
    // view whatever the test's own bitness, and a key that cannot be opened simply means there is
    // nothing to clear.
    static void Clear() {
        for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            Platform::unique_hkey key;
            if (::RegOpenKeyExW(hive, kWideProductKey.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                                key.put()) == ERROR_SUCCESS) {
                ::RegDeleteValueW(key.get(), kWideProductDirValue.c_str());
            }
        }
    }
    // Writes through the product's RegistryStore and returns false when the hive cannot be opened
    // for writing. The machine-hive caller skips the test in that case.
    static bool Set(HKEY hive, const wchar_t* value) {
        Platform::RegistryStore store;
        return store.Open(hive, kWideProductKey, Platform::kRegistryWriteAccess) &&
               store.WriteString(kWideProductDirValue, value);
    }
};

}  // namespace

// None of the loop's entries is a full drive-and-root path: they are empty, root-relative,
// relative or drive-relative. Each yields no directory rather than a path resolved against the
// current drive or directory.
TEST_F(ProductDirTest, UserHiveFirstThenMachineAlwaysEndingInABackslash) {
    // Nothing configured, or nothing absolute: no product directory at all (never the current drive's root).
    EXPECT_EQ(u"", GetProductDir());
    EXPECT_EQ(u"", GetMachineProductDir());
    for (const wchar_t* relative : {L"", L"\\", L"\\Program Files\\Folio", L"Folio", L"C:Folio"}) {
        ASSERT_TRUE(Set(HKEY_CURRENT_USER, relative));
        EXPECT_EQ(u"", GetProductDir()) << ::testing::PrintToString(std::wstring(relative));
    }
    // Empties the user value so that the machine value is the one found.
    ASSERT_TRUE(Set(HKEY_CURRENT_USER, L""));
    if (!Set(HKEY_LOCAL_MACHINE, L"C:\\Machine")) {
        GTEST_SKIP() << "the machine hive cannot be written here";
    }
    // "C:\\Machine" gains a trailing backslash, while "D:\\User\\" already ends in one and is kept
    // as it is.
    EXPECT_EQ(u"C:\\Machine\\", GetProductDir());
    EXPECT_EQ(u"C:\\Machine\\", GetMachineProductDir());
    ASSERT_TRUE(Set(HKEY_CURRENT_USER, L"D:\\User\\"));
    EXPECT_EQ(u"D:\\User\\", GetProductDir());
    EXPECT_EQ(u"C:\\Machine\\", GetMachineProductDir());  // the user cannot redirect this one

    // The override wins over both hives and over the machine-only lookup, and gets the same
    // trailing backslash.
    SetProductDirOverride(u"E:\\Given");
    EXPECT_EQ(u"E:\\Given\\", GetProductDir());
    EXPECT_EQ(u"E:\\Given\\", GetMachineProductDir());
}
