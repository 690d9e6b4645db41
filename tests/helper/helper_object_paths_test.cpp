// The paths the operations take: each 260-unit limit from both sides, and the path OpenPDF hands the shell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helper/pdf_shell.h"
#include "platform/files.h"
#include "platform/win32/unique_resource.h"
#include "platform/win32/wide_text.h"
#include "settings/catalog/product_dir.h"
#include "tests/helper/helper_object_support.h"
#include "tests/platform/test_folder.h"

using namespace helper_test;
using namespace Quorvane::Folioprint;

namespace {

// A settings file by its first word (0x20003).
const std::string kSettingsHeader("\x03\x00\x02\x00\x00\x00\x00\x00", 8);

// Paths of any length are made through the long form.
std::wstring LongForm(const std::wstring& path) {
    return L"\\\\?\\" + path;
}

bool MakeFolder(const std::wstring& path) {
    return ::CreateDirectoryW(LongForm(path).c_str(), nullptr) != 0;
}

bool MakeFile(const std::wstring& path, const std::string& bytes) {
    Platform::unique_hfile file(::CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file &&
           ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Files and folders made here go before the test folder, which cannot remove paths this long.
class LongPaths {
  public:
    ~LongPaths() {
        for (auto at = made_.rbegin(); at != made_.rend(); ++at) {
            if (!::DeleteFileW(LongForm(*at).c_str())) {
                ::RemoveDirectoryW(LongForm(*at).c_str());
            }
        }
    }
    std::wstring Folder(const std::wstring& path) {
        EXPECT_TRUE(MakeFolder(path)) << path.size() << " " << ::GetLastError();
        made_.push_back(path);
        return path;
    }
    std::wstring File(const std::wstring& path, const std::string& bytes) {
        EXPECT_TRUE(MakeFile(path, bytes)) << path.size() << " " << ::GetLastError();
        made_.push_back(path);
        return path;
    }

  private:
    std::vector<std::wstring> made_;
};

// A path of exactly `units` units: `folder` (ending in a separator) and a file name filling the rest.
std::wstring PathOfLength(const std::wstring& folder, size_t units, const std::wstring& extension,
                          wchar_t fill) {
    return folder + std::wstring(units - folder.size() - extension.size(), fill) + extension;
}

// What the shell was given, through the seam.
std::vector<std::wstring>* g_launched = nullptr;

BOOL WINAPI RecordLaunch(SHELLEXECUTEINFOW* execute) {
    g_launched->push_back(execute->lpFile ? execute->lpFile : L"(null)");
    EXPECT_STREQ(L".pdf", execute->lpClass);
    return TRUE;
}

class ShellLaunches {
  public:
    ShellLaunches() {
        g_launched = &launched_;
        SetShellExecuteCall(&RecordLaunch);
    }
    ~ShellLaunches() {
        SetShellExecuteCall(nullptr);
        g_launched = nullptr;
    }
    // What OpenPDF(path) handed the shell.
    std::vector<std::wstring> Open(Helper& helper, const std::wstring& path) {
        launched_.clear();
        EXPECT_EQ(S_OK, helper->OpenPDF(Bstr(path).get())) << path;
        return launched_;
    }

  private:
    std::vector<std::wstring> launched_;
};

}  // namespace

// The shell gets the path of the file OpenPDF holds open, as the system resolved it, never the caller's text:
// another letter case, relative steps and a short name all come out as the file's own path. (A junction or
// link swapped in between the check and the launch is what this guards against; Wine makes neither, so the
// resolution is shown with the forms it does resolve.)
TEST(OpenPdfTest, TheShellGetsThePathOfTheHeldFileNotTheCallersText) {
    const Testing::TestFolder folder;
    const std::wstring base = Platform::ToWide(folder.path());
    ASSERT_TRUE(MakeFolder(base + L"\\sub"));
    const std::wstring file = Platform::ToWide(folder.WriteFile(u"Quarterly Report.pdf", "%PDF-1.4\n"));
    wchar_t short_form[MAX_PATH] = {};
    const DWORD short_length = ::GetShortPathNameW(file.c_str(), short_form, MAX_PATH);
    ASSERT_TRUE(short_length > 0 && short_length < MAX_PATH);

    Helper helper;
    ShellLaunches shell;
    const std::vector<std::wstring> landed = shell.Open(helper, file);
    ASSERT_EQ(1u, landed.size());
    EXPECT_EQ(file, landed[0]);
    for (const std::wstring& route :
         {base + L"\\QUARTERLY REPORT.PDF", base + L"\\sub\\..\\Quarterly Report.pdf",
          base + L"\\sub\\.\\..\\.\\Quarterly Report.pdf", std::wstring(short_form, short_length)}) {
        EXPECT_NE(route, landed[0]);
        EXPECT_EQ(landed, shell.Open(helper, route)) << route;
    }
}

// A 260-unit path is refused by its text; a file whose own path is that long is refused as well when it is
// reached through a shorter text (its short name).
TEST(PathLimitsTest, OpenPDFServes259UnitsAndRefuses260) {
    const Testing::TestFolder folder;
    const std::wstring base = Platform::ToWide(folder.path()) + L"\\";
    LongPaths paths;
    const std::wstring inside = paths.File(PathOfLength(base, 259, L".pdf", L'i'), "%PDF-1.4\n");
    const std::wstring outside = paths.File(PathOfLength(base, 260, L".pdf", L'o'), "%PDF-1.4\n");

    Helper helper;
    ShellLaunches shell;
    EXPECT_EQ(std::vector<std::wstring>{inside}, shell.Open(helper, inside));
    EXPECT_TRUE(shell.Open(helper, outside).empty());
    wchar_t short_form[MAX_PATH] = {};
    const DWORD short_length = ::GetShortPathNameW(LongForm(outside).c_str(), short_form, MAX_PATH);
    ASSERT_TRUE(short_length > 4 && short_length < MAX_PATH);
    const std::wstring short_text(short_form + 4, short_form + short_length);  // without the long prefix
    ASSERT_LT(short_text.size(), 100u);
    EXPECT_TRUE(shell.Open(helper, short_text).empty()) << short_text;
}

// NP2FP takes a full path of up to 259 units; 260 is "not found", the input handed back.
TEST(PathLimitsTest, NP2FPServesAFullPathOf259UnitsAndRefuses260) {
    const Testing::TestFolder folder;
    const std::wstring base = Platform::ToWide(folder.path()) + L"\\";
    LongPaths paths;
    const std::wstring inside = paths.File(PathOfLength(base, 259, L".ps4", L'i'), kSettingsHeader);
    const std::wstring outside = paths.File(PathOfLength(base, 260, L".ps4", L'o'), kSettingsHeader);

    Helper helper;
    Bstr full;
    EXPECT_EQ(S_OK, helper->NP2FP(Bstr(inside).get(), full.out()));
    EXPECT_EQ(inside, full.text());
    EXPECT_EQ(S_FALSE, helper->NP2FP(Bstr(outside).get(), full.out()));
    EXPECT_EQ(outside, full.text());
}

// A settings name is found when the file it stands for has a path of up to 259 units in a settings folder.
TEST(PathLimitsTest, NP2FPFindsANameWhosePathHas259UnitsNot260) {
    const Testing::TestFolder roaming;
    Platform::SetRoamingAppDataFolderOverride(roaming.path());
    Helper helper;
    Bstr dir;
    ASSERT_EQ(S_OK, helper->UserPSDir(dir.out()));
    const std::wstring user_folder = dir.text();
    ASSERT_FALSE(user_folder.empty());
    LongPaths paths;
    const std::wstring inside = paths.File(PathOfLength(user_folder, 259, L".ps4", L'i'), kSettingsHeader);
    const std::wstring outside = paths.File(PathOfLength(user_folder, 260, L".ps4", L'o'), kSettingsHeader);
    const auto name_of = [&](const std::wstring& path) {
        return path.substr(user_folder.size(), path.size() - user_folder.size() - 4);
    };

    Bstr full;
    EXPECT_EQ(S_OK, helper->NP2FP(Bstr(name_of(inside)).get(), full.out()));
    EXPECT_EQ(inside, full.text());
    EXPECT_EQ(S_FALSE, helper->NP2FP(Bstr(name_of(outside)).get(), full.out()));
    EXPECT_EQ(name_of(outside), full.text());
    Platform::SetRoamingAppDataFolderOverride(u"");
}

// PSFindFirst searches a folder whose pattern (folder, separator, "*.*") has up to 259 units: a folder of 255
// units is searched, one of 256 is not, whatever it holds.
TEST(PathLimitsTest, PSFindFirstSearchesAFolderOf255UnitsNot256) {
    const Testing::TestFolder folder;
    const std::wstring base = Platform::ToWide(folder.path()) + L"\\";
    LongPaths paths;
    const std::wstring inside = paths.Folder(PathOfLength(base, 255, L"", L'i'));
    const std::wstring outside = paths.Folder(PathOfLength(base, 256, L"", L'o'));
    paths.File(inside + L"\\s", kSettingsHeader);
    paths.File(outside + L"\\s", kSettingsHeader);

    Helper helper;
    Bstr fn;
    Bstr name;
    for (const std::wstring& written : {inside, inside + L"\\"}) {
        EXPECT_EQ(S_OK, helper->PSFindFirst(Bstr(written).get(), fn.out(), name.out())) << written.size();
        EXPECT_EQ(inside + L"\\s", fn.text());
        EXPECT_EQ(L"s", name.text());
    }
    for (const std::wstring& written : {outside, outside + L"\\"}) {
        EXPECT_EQ(S_FALSE, helper->PSFindFirst(Bstr(written).get(), fn.out(), name.out())) << written.size();
        EXPECT_EQ(L"", fn.text());
    }
    EXPECT_EQ(S_OK, helper->PSFindClose());
}

// Each file found must have a path of up to 259 units: one of 260 in the same folder is passed over.
TEST(PathLimitsTest, PSFindFirstListsACandidateOf259UnitsNot260) {
    const Testing::TestFolder folder;
    const std::wstring base = Platform::ToWide(folder.path()) + L"\\";
    LongPaths paths;
    const std::wstring inside = paths.File(PathOfLength(base, 259, L".ps4", L'i'), kSettingsHeader);
    paths.File(PathOfLength(base, 260, L".ps4", L'o'), kSettingsHeader);

    Helper helper;
    Bstr fn;
    Bstr name;
    ASSERT_EQ(S_OK, helper->PSFindFirst(Bstr(base).get(), fn.out(), name.out()));
    EXPECT_EQ(inside, fn.text());
    EXPECT_EQ(S_FALSE, helper->PSFindNext(fn.out(), name.out()));
    EXPECT_EQ(L"", fn.text());
    EXPECT_EQ(S_OK, helper->PSFindClose());
}
