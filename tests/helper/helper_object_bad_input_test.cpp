// Every operation meets bad input (null, empty, over-long and embedded-zero strings, any window handle, null
// out-pointers) without a crash or a failure code; and the debug lines of the operations.

#include <gtest/gtest.h>

#include <vector>

#include "platform/files.h"
#include "platform/win32/unique_resource.h"
#include "tests/helper/helper_object_support.h"
#include "tests/platform/test_folder.h"

using namespace helper_test;

namespace {

// S_FALSE is the "not found" answer the tests below expect from NP2FP and PSFindFirst; any failure
// HRESULT fails the check.
bool IsOkOrFalse(HRESULT result) {
    return result == S_OK || result == S_FALSE;
}

// Empty texts, lengths one below, at and one above 260, a very long text, and texts with embedded
// zeros. Each is then repeated as a subkey under Software\\Quorvane\\FolioBadInput, giving 14
// texts, so the registry calls meet both bare names and key paths. The test deletes that key at
// its end.
std::vector<std::wstring> BadTexts() {
    std::vector<std::wstring> texts = {L"",
                                       std::wstring(259, L'a'),
                                       std::wstring(260, L'b'),
                                       std::wstring(261, L'c'),
                                       std::wstring(100000, L'd'),
                                       std::wstring(L"ab\0cd", 5),
                                       std::wstring(L"\0", 1)};
    std::vector<std::wstring> keys;
    for (const std::wstring& text : texts) {
        keys.push_back(L"Software\\Quorvane\\FolioBadInput\\" + text);
    }
    texts.insert(texts.end(), keys.begin(), keys.end());
    return texts;
}

}  // namespace

TEST(BadInputTest, EveryOperationAnswersOkOrFalse) {
    Helper helper;
    std::vector<Bstr> inputs;
    // A default Bstr is the null BSTR, so null is tried first.
    inputs.emplace_back();  // null
    for (const std::wstring& text : BadTexts()) {
        inputs.emplace_back(text);
    }
    for (const Bstr& input : inputs) {
        const BSTR in = input.get();
        // Failure messages show at most 40 characters, which keeps the 100000-character input
        // readable.
        const std::wstring shown = input.text().substr(0, 40);
        EXPECT_TRUE(IsOkOrFalse(helper->SetDefPrinter(in))) << shown;
        // SetPSFN, SetAlternateJobName, Log, OpenPDF, PSFindClose and EndMMF must answer exactly
        // S_OK; the other calls may also answer S_FALSE.
        EXPECT_EQ(S_OK, helper->SetPSFN(in)) << shown;
        EXPECT_EQ(S_OK, helper->SetAlternateJobName(in)) << shown;
        EXPECT_TRUE(IsOkOrFalse(helper->StartMMF())) << shown;
        EXPECT_TRUE(IsOkOrFalse(helper->SelectPrinter(in))) << shown;
        EXPECT_EQ(S_OK, helper->Log(in)) << shown;
        EXPECT_TRUE(IsOkOrFalse(helper->WriteRegHKCU(in, in, in))) << shown;
        Bstr text;
        EXPECT_TRUE(IsOkOrFalse(helper->ReadRegHKCU(in, in, text.out()))) << shown;
        // Even when the call answers S_FALSE, the out string must be set to a non-null BSTR; the
        // same holds for PSFindFirst and NP2FP below.
        EXPECT_NE(nullptr, text.get());
        EXPECT_TRUE(IsOkOrFalse(helper->WriteIntRegHKCU(in, in, -32768))) << shown;
        SHORT number = 0;
        EXPECT_TRUE(IsOkOrFalse(helper->ReadIntRegHKCU(in, in, &number))) << shown;
        EXPECT_EQ(S_OK, helper->OpenPDF(in)) << shown;
        EXPECT_TRUE(IsOkOrFalse(helper->IsPrintFinished(&number))) << shown;
        Bstr fn;
        Bstr name;
        EXPECT_TRUE(IsOkOrFalse(helper->PSFindFirst(in, fn.out(), name.out()))) << shown;
        EXPECT_NE(nullptr, fn.get());
        EXPECT_NE(nullptr, name.get());
        EXPECT_TRUE(IsOkOrFalse(helper->PSFindNext(fn.out(), name.out()))) << shown;
        EXPECT_EQ(S_OK, helper->PSFindClose());
        Bstr full;
        EXPECT_TRUE(IsOkOrFalse(helper->NP2FP(in, full.out()))) << shown;
        EXPECT_NE(nullptr, full.get());
        EXPECT_EQ(S_OK, helper->EndMMF());
    }
    // Window handles travel as 64-bit numbers: zero, one, -1 and both extremes are passed.
    for (LONGLONG hwnd :
         {0LL, 1LL, -1LL, 0x7FFFFFFFFFFFFFFFLL, static_cast<LONGLONG>(0x8000000000000000ULL)}) {
        EXPECT_TRUE(IsOkOrFalse(helper->DocProp(hwnd)));
    }
    // Values other than 0 and 1, including both SHORT limits, must still be accepted.
    for (SHORT value : {SHORT(-32768), SHORT(-2), SHORT(2), SHORT(32767)}) {
        EXPECT_EQ(S_OK, helper->SetOpenPDF(value));
    }
    // Null out-pointers.
    EXPECT_TRUE(IsOkOrFalse(helper->ReadRegHKCU(nullptr, nullptr, nullptr)));
    EXPECT_TRUE(IsOkOrFalse(helper->ReadIntRegHKCU(nullptr, nullptr, nullptr)));
    EXPECT_TRUE(IsOkOrFalse(helper->IsPrintFinished(nullptr)));
    EXPECT_TRUE(IsOkOrFalse(helper->PSFindFirst(nullptr, nullptr, nullptr)));
    EXPECT_TRUE(IsOkOrFalse(helper->PSFindNext(nullptr, nullptr)));
    EXPECT_TRUE(IsOkOrFalse(helper->UserPSDir(nullptr)));
    EXPECT_TRUE(IsOkOrFalse(helper->NP2FP(nullptr, nullptr)));
    DeleteUserKey(L"Software\\Quorvane\\FolioBadInput");
}

// When no settings file matches, NP2FP answers S_FALSE and hands back the input unchanged, even
// for names of 260 and 100000 characters.
TEST(BadInputTest, NP2FPAnswersTheInputWhenNothingFits) {
    Helper helper;
    for (const std::wstring& name :
         {std::wstring(L"Nowhere To Be Found"), std::wstring(260, L'n'), std::wstring(100000, L'n')}) {
        Bstr full;
        EXPECT_EQ(S_FALSE, helper->NP2FP(Bstr(name).get(), full.out()));
        EXPECT_EQ(name, full.text());
    }
}

TEST(DebugOutputTest, LogPassesTheTextUnchanged) {
    Helper helper;
    // Cleared first, so that only the lines of these two calls are compared.
    DebugOutput::Clear();
    EXPECT_EQ(S_OK, helper->Log(Bstr(L"add-on: step 3 of 5").get()));
    EXPECT_EQ(S_OK, helper->Log(Bstr::Null().get()));
    // A null BSTR is logged as an empty line.
    EXPECT_EQ((std::vector<std::wstring>{L"add-on: step 3 of 5", L""}), DebugOutput::Lines());
}

TEST(DebugOutputTest, SettingsSearchWritesItsMarkers) {
    Quorvane::Folioprint::Testing::TestFolder folder;
    const std::wstring path(folder.path().begin(), folder.path().end());
    Helper helper;
    DebugOutput::Clear();
    Bstr fn;
    Bstr name;
    // In an empty folder, the search answers S_FALSE with empty outputs. The trace shows the
    // pattern formed by appending \\*.* to the folder, then "no file".
    EXPECT_EQ(S_FALSE, helper->PSFindFirst(Bstr(path).get(), fn.out(), name.out()));
    EXPECT_EQ(L"", fn.text());
    EXPECT_EQ(L"", name.text());
    EXPECT_TRUE(
        DebugOutput::ContainsInOrder({L"Czelk_AddonHelper::PSFindFirst", path + L"\\*.*", L"no file"}));

    // A settings file: 0x20003 as its first word.
    folder.WriteFile(u"a.ps4", std::string("\x03\x00\x02\x00\x00\x00\x00\x00", 8));
    DebugOutput::Clear();
    // The folder given with its trailing separator forms the same pattern as without it, so the
    // separator is not doubled. The display name is the file name without .ps4.
    EXPECT_EQ(S_OK, helper->PSFindFirst(Bstr(path + L"\\").get(), fn.out(), name.out()));
    EXPECT_EQ(path + L"\\a.ps4", fn.text());
    EXPECT_EQ(L"a", name.text());
    EXPECT_TRUE(DebugOutput::ContainsInOrder(
        {L"Czelk_AddonHelper::PSFindFirst", path + L"\\*.*", path + L"\\a.ps4", L"a"}));
    EXPECT_FALSE(DebugOutput::Contains(L"no file"));

    DebugOutput::Clear();
    // With the only file already given, PSFindNext answers S_FALSE and empties fn. Its trace holds
    // no "no file" marker.
    EXPECT_EQ(S_FALSE, helper->PSFindNext(fn.out(), name.out()));
    EXPECT_EQ(L"", fn.text());
    EXPECT_TRUE(DebugOutput::Contains(L"Czelk_AddonHelper::PSFindNext"));
    EXPECT_FALSE(DebugOutput::Contains(L"no file"));
    EXPECT_EQ(S_OK, helper->PSFindClose());
    // After PSFindClose no search is open, so PSFindNext answers S_FALSE.
    EXPECT_EQ(S_FALSE, helper->PSFindNext(fn.out(), name.out()));  // no search open
}

TEST(SettingsFoldersTest, UserPSDirGivesTheUsersFolderAndNP2FPFindsFilesInIt) {
    Helper helper;
    Bstr dir;
    ASSERT_EQ(S_OK, helper->UserPSDir(dir.out()));
    const std::wstring folder = dir.text();
    const std::wstring tail = L"\\Quorvane\\Folioprint\\7.5\\CustomSettings\\";
    ASSERT_GT(folder.size(), tail.size());
    // The returned folder ends with the product's CustomSettings chain, including its trailing
    // separator, and must exist as a directory.
    EXPECT_EQ(tail, folder.substr(folder.size() - tail.size()));
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);

    // A settings file there (first word 0x20003) is found by its bare name.
    const std::wstring path = folder + L"FolioNp2fpTest.ps4";
    {
        // The handle is opened with share mode 0 and closed at the end of this block, before NP2FP
        // has to read the file's header.
        Quorvane::Folioprint::Platform::unique_hfile file(::CreateFileW(
            path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        const unsigned char header[8] = {0x03, 0x00, 0x02, 0x00, 0, 0, 0, 0};
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(file.get(), header, sizeof(header), &written, nullptr));
    }
    Bstr full;
    // A bare name, without folder or extension, resolves to the full .ps4 path in the user's
    // folder.
    EXPECT_EQ(S_OK, helper->NP2FP(Bstr(L"FolioNp2fpTest").get(), full.out()));
    EXPECT_EQ(path, full.text());
    ::DeleteFileW(path.c_str());
}

TEST(SettingsFoldersTest, UserPSDirCreatesTheWholeChainInAFreshRoamingFolder) {
    namespace Platform = Quorvane::Folioprint::Platform;
    Quorvane::Folioprint::Testing::TestFolder roaming;
    // The override points the roaming folder at an empty test folder. It is reset to the empty
    // string right after the call, so later tests see the real folder.
    Platform::SetRoamingAppDataFolderOverride(roaming.path());
    Helper helper;
    Bstr dir;
    EXPECT_EQ(S_OK, helper->UserPSDir(dir.out()));
    Platform::SetRoamingAppDataFolderOverride(u"");

    const std::wstring base(roaming.path().begin(), roaming.path().end());
    EXPECT_EQ(base + L"\\Quorvane\\Folioprint\\7.5\\CustomSettings\\", dir.text());
    std::wstring level = base;
    // Every level of the chain must have been created, not only the last.
    for (const wchar_t* name : {L"Quorvane", L"Folioprint", L"7.5", L"CustomSettings"}) {
        level += L"\\";
        level += name;
        const DWORD attributes = ::GetFileAttributesW(level.c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            << level;
    }
}

// Device-namespace paths and reserved device names are no settings files and no PDF files: nothing is
// probed or opened, and each answers at once as "not found".
TEST(DevicePathTest, NP2FPPSFindFirstAndOpenPDFTreatDevicePathsAsNotFound) {
    Helper helper;
    for (const wchar_t* path :
         {L"\\\\.\\pipe\\folio-device-test", L"\\\\.\\pipe\\", L"\\\\?\\UNC\\server\\share\\a",
          L"\\\\?\\GLOBALROOT\\Device\\Null", L"NUL", L"C:\\CON.ps4", L"\\\\.\\NUL"}) {
        SCOPED_TRACE(path);
        Bstr full;
        // NP2FP hands the path back unchanged with S_FALSE, as for any name that fits nothing.
        EXPECT_EQ(S_FALSE, helper->NP2FP(Bstr(path).get(), full.out()));
        EXPECT_EQ(path, full.text());
        Bstr fn;
        Bstr name;
        EXPECT_EQ(S_FALSE, helper->PSFindFirst(Bstr(path).get(), fn.out(), name.out()));
        EXPECT_EQ(L"", fn.text());
        EXPECT_EQ(S_FALSE, helper->PSFindNext(fn.out(), name.out()));
        EXPECT_EQ(S_OK, helper->PSFindClose());
        // OpenPDF still answers S_OK for the device path with .pdf appended.
        EXPECT_EQ(S_OK, helper->OpenPDF(Bstr(std::wstring(path) + L".pdf").get()));
    }
}
