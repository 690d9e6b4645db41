// The shared job record: its name, security and layout as StartMMF leaves it, a record the driver made
// first, IsPrintFinished, republishing, and the driver's side through driver-sim.

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "base/hex_text.h"
#include "platform/win32/program_path.h"
#include "platform/win32/program_start.h"
#include "platform/win32/unique_resource.h"
#include "tests/helper/helper_object_support.h"
#include "tests/platform/test_folder.h"

using namespace helper_test;
using namespace Quorvane::Folioprint;

namespace {

constexpr uint32_t kFlags = kCommonMmfFlagSettingsFile | kCommonMmfFlagOpenPdf;

std::wstring SectionName(const std::wstring& printer = kDefaultPrinterName) {
    const auto name = FormCommonMmfName(printer, UserName());
    EXPECT_TRUE(name);
    return name.value_or(std::wstring());
}

// The test's own view of the record, as the driver would open it.
class RecordView {
  public:
    explicit RecordView(const std::wstring& name = SectionName())
        : section_(::OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str())) {
        if (section_) {
            view_.reset(::MapViewOfFile(section_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
        }
    }
    ZELK_COMMON_MMF* get() const { return static_cast<ZELK_COMMON_MMF*>(view_.get()); }
    ZELK_COMMON_MMF* operator->() const { return get(); }

  private:
    Platform::unique_handle section_;
    Platform::unique_mapview view_;
};

bool SectionExists(const std::wstring& name = SectionName()) {
    Platform::unique_handle section(::OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
    return static_cast<bool>(section);
}

SHORT PrintFinished(Helper& helper, HRESULT expected) {
    SHORT value = -99;
    EXPECT_EQ(expected, helper->IsPrintFinished(&value));
    return value;
}

}  // namespace

TEST(JobRecordTest, SectionNameJoinsPrinterAndUser) {
    const auto name = FormCommonMmfName(L"PrinterX", L"bob");
    ASSERT_TRUE(name);
    EXPECT_EQ(L"zelk_common_mmf_s23rewsd_PrinterX_bob", *name);
    // 25 + 1 characters around the two names; the name holds at most 259, and no zero.
    const auto longest = FormCommonMmfName(std::wstring(230, L'p'), L"bob");
    ASSERT_TRUE(longest);
    EXPECT_EQ(259u, longest->size());
    const auto too_long = FormCommonMmfName(std::wstring(231, L'p'), L"bob");
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error(), SectionNameRefusal::kTooLong);
    const auto with_zero = FormCommonMmfName(L"PrinterX", std::wstring(L"b\0b", 3));
    ASSERT_FALSE(with_zero);
    EXPECT_EQ(with_zero.error(), SectionNameRefusal::kEmbeddedZero);
}

TEST(JobRecordTest, NewRecordHoldsItsInitialValues) {
    Helper helper;
    ASSERT_FALSE(SectionExists());
    DebugOutput::Clear();
    ASSERT_EQ(S_OK, helper->StartMMF());
    EXPECT_TRUE(DebugOutput::Contains(L"Czelk_AddonHelper::StartMMF"));
    RecordView view;
    ASSERT_NE(nullptr, view.get());
    ZELK_COMMON_MMF expected;
    std::memset(&expected, 0, sizeof(expected));
    expected.version = 605;
    expected.openPdf = -1;
    EXPECT_EQ(0, std::memcmp(&expected, view.get(), sizeof(expected)));
    EXPECT_EQ(0, PrintFinished(helper, S_OK));
}

TEST(JobRecordTest, StartMMFPublishesTheOptionsWithTheirFlags) {
    Helper helper;
    ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(L"a.ps4").get()));
    ASSERT_EQ(S_OK, helper->SetOpenPDF(0));
    ASSERT_EQ(S_OK, helper->SetAlternateJobName(Bstr(L"Invoice 7").get()));
    ASSERT_EQ(S_OK, helper->StartMMF());
    RecordView view;
    ASSERT_NE(nullptr, view.get());
    EXPECT_EQ(kFlags | kCommonMmfFlagAlternateJobName, view->flags);
    EXPECT_EQ(L"a.ps4", RecordFieldText(view->settingsFile));
    EXPECT_EQ(0, view->openPdf);
    EXPECT_EQ(L"Invoice 7", RecordFieldText(view->alternateJobName));

    // Any non-zero choice is stored as 1.
    ASSERT_EQ(S_OK, helper->SetOpenPDF(5));
    ASSERT_EQ(S_OK, helper->StartMMF());
    EXPECT_EQ(1, view->openPdf);
}

TEST(JobRecordTest, OpenPdfChoiceIsClampedAndMinusOneLeavesTheField) {
    Helper helper;
    ASSERT_EQ(S_OK, helper->StartMMF());
    RecordView view;  // keeps the record between the calls
    ASSERT_NE(nullptr, view.get());
    struct Case {
        SHORT given;
        int32_t field;  // after StartMMF on a record whose field holds 7
        bool flag;
    };
    for (const Case& c : {Case{5, 1, true}, Case{1, 1, true}, Case{0, 0, true}, Case{-1, 7, false},
                          Case{-7, 7, false}, Case{-32768, 7, false}, Case{32767, 1, true}}) {
        view->openPdf = 7;
        view->flags = 0;
        ASSERT_EQ(S_OK, helper->SetOpenPDF(c.given));
        ASSERT_EQ(S_OK, helper->StartMMF());
        EXPECT_EQ(c.field, view->openPdf) << c.given;
        EXPECT_EQ(c.flag, (view->flags & kCommonMmfFlagOpenPdf) != 0) << c.given;
    }
}

TEST(JobRecordTest, RecordTheDriverMadeFirstKeepsEveryFieldTheHelperDoesNotWrite) {
    const JobRecordSection driver = OpenJobRecordSection(SectionName().c_str());
    ASSERT_TRUE(driver.created());
    ZELK_COMMON_MMF* record = driver.get();
    ASSERT_NE(nullptr, record);
    std::memset(record, 0xA5, sizeof(*record));
    record->version = 605;
    record->flags = 0x00000001;
    ZELK_COMMON_MMF before;
    std::memcpy(&before, record, sizeof(before));

    Helper helper;
    ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(L"a.ps4").get()));
    ASSERT_EQ(S_OK, helper->SetOpenPDF(0));
    ASSERT_EQ(S_OK, helper->StartMMF());

    EXPECT_EQ(0x00000001u | kFlags, record->flags);
    EXPECT_EQ(L"a.ps4", RecordFieldText(record->settingsFile));
    EXPECT_EQ(0, record->openPdf);
    // Everything else is byte for byte what the driver left.
    const auto* now = reinterpret_cast<const unsigned char*>(record);
    const auto* was = reinterpret_cast<const unsigned char*>(&before);
    auto written = [](size_t offset) {
        return (offset >= 0x004 && offset < 0x008) || (offset >= 0x210 && offset < 0x418) ||
               (offset >= 0x7F4 && offset < 0x7F8);
    };
    for (size_t offset = 0; offset < sizeof(ZELK_COMMON_MMF); ++offset) {
        if (!written(offset)) {
            ASSERT_EQ(was[offset], now[offset]) << "offset " << HexNumber(static_cast<uint32_t>(offset));
        }
    }
}

TEST(JobRecordTest, OlderRecordIsNotUsed) {
    const JobRecordSection driver = OpenJobRecordSection(SectionName().c_str());
    ASSERT_NE(nullptr, driver.get());
    InitCommonMmf(driver.get());
    driver.get()->version = 604;

    Helper helper;
    ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(L"a.ps4").get()));
    DebugOutput::Clear();
    EXPECT_EQ(S_FALSE, helper->StartMMF());
    EXPECT_EQ(3, PrintFinished(helper, S_FALSE));
    EXPECT_TRUE(DebugOutput::ContainsInOrder({L"IsPrintFinished", L"IPF:mmf not ok"}));
    EXPECT_EQ(0u, driver.get()->flags);
    EXPECT_EQ(L"", RecordFieldText(driver.get()->settingsFile));
}

TEST(JobRecordTest, IsPrintFinishedFollowsTheRecord) {
    Helper helper;
    DebugOutput::Clear();
    EXPECT_EQ(2, PrintFinished(helper, S_FALSE));
    EXPECT_TRUE(DebugOutput::ContainsInOrder({L"IsPrintFinished", L"IPF:no mmf"}));

    ASSERT_EQ(S_OK, helper->SetAlternateJobName(Bstr(L"Job 12").get()));
    ASSERT_EQ(S_OK, helper->StartMMF());
    DebugOutput::Clear();
    EXPECT_EQ(0, PrintFinished(helper, S_OK));
    EXPECT_TRUE(DebugOutput::ContainsInOrder({L"IsPrintFinished", L"AlternateJobName is ", L"Job 12"}));
    {
        RecordView view;
        view->printFinished = 0x100;  // any non-zero value
    }
    EXPECT_EQ(1, PrintFinished(helper, S_OK));
    EXPECT_EQ(S_FALSE, helper->IsPrintFinished(nullptr));

    DebugOutput::Clear();
    EXPECT_EQ(S_OK, helper->EndMMF());
    EXPECT_TRUE(DebugOutput::Contains(L"Czelk_AddonHelper::EndMMF"));
    EXPECT_FALSE(SectionExists());
    EXPECT_EQ(2, PrintFinished(helper, S_FALSE));
    DebugOutput::Clear();
    EXPECT_EQ(S_OK, helper->EndMMF());  // no holder: no marker
    EXPECT_FALSE(DebugOutput::Contains(L"Czelk_AddonHelper::EndMMF"));
}

TEST(JobRecordTest, EveryStartMMFPublishesTheStoredOptionsAgain) {
    Helper helper;
    ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(L"first.ps4").get()));
    ASSERT_EQ(S_OK, helper->StartMMF());
    RecordView view;  // keeps the section between the two calls, as the driver would
    ASSERT_NE(nullptr, view.get());
    view->flags = 0;
    std::memset(view->settingsFile, 0, sizeof(view->settingsFile));
    view->printFinished = 1;

    ASSERT_EQ(S_OK, helper->StartMMF());
    EXPECT_EQ(kCommonMmfFlagSettingsFile, view->flags);
    EXPECT_EQ(L"first.ps4", RecordFieldText(view->settingsFile));
    EXPECT_EQ(1u, view->printFinished);  // an existing record is not reset

    // An empty or null name is no value: the field and its flag stay as they are.
    view->flags = 0;
    ASSERT_EQ(S_OK, helper->SetPSFN(Bstr::Null().get()));
    ASSERT_EQ(S_OK, helper->SetAlternateJobName(Bstr(L"").get()));
    ASSERT_EQ(S_OK, helper->StartMMF());
    EXPECT_EQ(0u, view->flags);
    EXPECT_EQ(L"first.ps4", RecordFieldText(view->settingsFile));
}

TEST(JobRecordTest, ValuesThatDoNotFitPublishNothing) {
    Helper helper;
    // 259 characters and the terminating zero fill a field exactly.
    ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(std::wstring(259, L's')).get()));
    ASSERT_EQ(S_OK, helper->SetAlternateJobName(Bstr(std::wstring(259, L'j')).get()));
    ASSERT_EQ(S_OK, helper->StartMMF());
    {
        RecordView view;
        EXPECT_EQ(std::wstring(259, L's'), RecordFieldText(view->settingsFile));
        EXPECT_EQ(std::wstring(259, L'j'), RecordFieldText(view->alternateJobName));
    }
    ASSERT_EQ(S_OK, helper->EndMMF());

    for (const auto& [psfn, job] : {std::pair{std::wstring(260, L's'), std::wstring()},
                                    std::pair{std::wstring(), std::wstring(260, L'j')},
                                    std::pair{std::wstring(100000, L's'), std::wstring(100000, L'j')}}) {
        ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(psfn).get()));
        ASSERT_EQ(S_OK, helper->SetAlternateJobName(Bstr(job).get()));
        EXPECT_EQ(S_FALSE, helper->StartMMF());
        EXPECT_FALSE(SectionExists());
        EXPECT_EQ(3, PrintFinished(helper, S_FALSE));
    }
}

TEST(JobRecordTest, SectionIsOpenOnlyToItsUserAndSystemAndLabelledLow) {
    auto security = BuildCommonMmfSecurity();
    ASSERT_TRUE(security);
    void* const built = security->data();
    // The label: low integrity, no write-up.
    BOOL present = FALSE;
    BOOL defaulted = TRUE;
    PACL sacl = nullptr;
    ASSERT_TRUE(::GetSecurityDescriptorSacl(built, &present, &sacl, &defaulted));
    ASSERT_TRUE(present);
    ASSERT_NE(nullptr, sacl);
    ASSERT_EQ(1u, sacl->AceCount);
    SYSTEM_MANDATORY_LABEL_ACE* label = nullptr;
    ASSERT_TRUE(::GetAce(sacl, 0, reinterpret_cast<void**>(&label)));
    EXPECT_EQ(SYSTEM_MANDATORY_LABEL_ACE_TYPE, label->Header.AceType);
    EXPECT_EQ(static_cast<DWORD>(SYSTEM_MANDATORY_LABEL_NO_WRITE_UP), label->Mask);
    unsigned char low[SECURITY_MAX_SID_SIZE];
    DWORD low_size = sizeof(low);
    ASSERT_TRUE(::CreateWellKnownSid(WinLowLabelSid, nullptr, low, &low_size));
    EXPECT_TRUE(::EqualSid(&label->SidStart, low));

    Helper helper;
    ASSERT_EQ(S_OK, helper->StartMMF());
    Platform::unique_handle section(
        ::OpenFileMappingW(READ_CONTROL | FILE_MAP_READ, FALSE, SectionName().c_str()));
    ASSERT_TRUE(section);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::GetSecurityInfo(section.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION,
                                               nullptr, nullptr, &dacl, nullptr, &descriptor));
    Platform::unique_hlocal owner(descriptor);
    ASSERT_NE(nullptr, dacl);  // never a null DACL
    ASSERT_EQ(2u, dacl->AceCount);

    // The current user and LocalSystem, each with full access to the section.
    Platform::unique_handle token;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put()));
    unsigned char user[256];
    DWORD got = 0;
    ASSERT_TRUE(::GetTokenInformation(token.get(), TokenUser, user, sizeof(user), &got));
    unsigned char system_sid[SECURITY_MAX_SID_SIZE];
    DWORD system_size = sizeof(system_sid);
    ASSERT_TRUE(::CreateWellKnownSid(WinLocalSystemSid, nullptr, system_sid, &system_size));
    PSID expected[] = {reinterpret_cast<TOKEN_USER*>(user)->User.Sid, system_sid};
    for (DWORD i = 0; i < 2; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(::GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType);
        EXPECT_TRUE(::EqualSid(&ace->SidStart, expected[i])) << i;
        // Full access, as given or as the system maps it for sections.
        EXPECT_TRUE(ace->Mask == GENERIC_ALL ||
                    (ace->Mask & SECTION_ALL_ACCESS) == static_cast<DWORD>(SECTION_ALL_ACCESS))
            << HexNumber(ace->Mask);
    }
}

TEST(JobRecordTest, RecordVersionsFrom605UpAreAcceptedOlderOnesAreNot) {
    struct Case {
        uint32_t version;
        bool accepted;
    };
    for (const Case& c :
         {Case{0, false}, Case{604, false}, Case{605, true}, Case{606, true}, Case{0xFFFFFFFF, true}}) {
        SCOPED_TRACE(c.version);
        const JobRecordSection driver = OpenJobRecordSection(SectionName().c_str());
        ASSERT_TRUE(driver.created());
        InitCommonMmf(driver.get());
        driver.get()->version = c.version;
        driver.get()->printFinished = 1;

        Helper helper;
        ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(L"a.ps4").get()));
        EXPECT_EQ(c.accepted ? S_OK : S_FALSE, helper->StartMMF());
        EXPECT_EQ(c.accepted ? 1 : 3, PrintFinished(helper, c.accepted ? S_OK : S_FALSE));
        EXPECT_EQ(c.accepted ? kCommonMmfFlagSettingsFile : 0u, driver.get()->flags);
        EXPECT_EQ(c.version, driver.get()->version);  // an accepted record is left as it is
    }
}

// The driver finished the job and let its view go: the helper's next StartMMF must close its own handle
// before it opens again, or the old record (finished) lives on instead of a fresh one.
TEST(JobRecordTest, NextStartMMFAfterTheDriverClosedItsViewStartsAFreshRecord) {
    Helper helper;
    ASSERT_EQ(S_OK, helper->SetAlternateJobName(Bstr(L"Job 1").get()));
    ASSERT_EQ(S_OK, helper->StartMMF());
    {
        RecordView driver;
        ASSERT_NE(nullptr, driver.get());
        driver->printFinished = 1;
        driver->flags |= 0x1;
    }
    EXPECT_EQ(1, PrintFinished(helper, S_OK));

    ASSERT_EQ(S_OK, helper->StartMMF());
    EXPECT_EQ(0, PrintFinished(helper, S_OK));
    RecordView view;
    ASSERT_NE(nullptr, view.get());
    EXPECT_EQ(kCommonMmfFlagAlternateJobName, view->flags);
}

// The driver's process sets and clears its own flag bits while StartMMF runs over and over: every change
// the driver makes must survive, and the helper's bits must all be set after each run.
TEST(JobRecordTest, DriverFlagBitsSurviveStartMMFRunningAtTheSameTime) {
    const JobRecordSection driver = OpenJobRecordSection(SectionName().c_str());
    ASSERT_TRUE(driver.created());
    InitCommonMmf(driver.get());
    auto* flags = reinterpret_cast<volatile LONG*>(&driver.get()->flags);
    static constexpr LONG kDriverBits[] = {0x1, 0x4, 0x100, 0x10000, 0x40000000};

    struct Shared {
        volatile LONG* flags;
        volatile LONG stop = 0;
        LONG lost = 0;
        LONG changes = 0;
    } shared{flags};
    const auto driver_loop = [](void* argument) -> DWORD {
        auto* s = static_cast<Shared*>(argument);
        LONG mine = 0;  // the driver's bits as it last left them
        for (unsigned i = 0; ::InterlockedCompareExchange(&s->stop, 0, 0) == 0; ++i) {
            const LONG bit = kDriverBits[i % (sizeof kDriverBits / sizeof kDriverBits[0])];
            LONG driver_mask = 0;
            for (LONG b : kDriverBits) {
                driver_mask |= b;
            }
            if ((::InterlockedCompareExchange(s->flags, 0, 0) & driver_mask) != mine) {
                ++s->lost;
                mine = ::InterlockedCompareExchange(s->flags, 0, 0) & driver_mask;
            }
            if (mine & bit) {
                ::InterlockedAnd(s->flags, ~bit);
            } else {
                ::InterlockedOr(s->flags, bit);
            }
            mine ^= bit;
            ++s->changes;
        }
        return 0;
    };
    Platform::unique_handle thread(
        ::CreateThread(nullptr, 0, static_cast<LPTHREAD_START_ROUTINE>(driver_loop), &shared, 0, nullptr));
    ASSERT_TRUE(thread);

    Helper helper;
    ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(L"a.ps4").get()));
    ASSERT_EQ(S_OK, helper->SetOpenPDF(1));
    ASSERT_EQ(S_OK, helper->SetAlternateJobName(Bstr(L"Job").get()));
    constexpr uint32_t kHelperBits = kFlags | kCommonMmfFlagAlternateJobName;
    int missing = 0;
    for (int run = 0; run < 1500; ++run) {
        ASSERT_EQ(S_OK, helper->StartMMF());
        if ((driver.get()->flags & kHelperBits) != kHelperBits) {
            ++missing;
        }
        // Clear the helper's bits so that each run sets them again over the driver's changes.
        ::InterlockedAnd(flags, ~static_cast<LONG>(kHelperBits));
    }
    ::InterlockedExchange(&shared.stop, 1);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread.get(), 10000));
    EXPECT_EQ(0, shared.lost) << "driver bit changes lost, of " << shared.changes;
    EXPECT_EQ(0, missing);
    EXPECT_GT(shared.changes, 0);
}

// A section someone else created first with only its first page committed: the record's tail is reserved
// memory, which faults on Windows at the first write (Wine reads zeros there, but VirtualQuery tells the
// truth). The record is not available, as for a section that cannot be opened.
TEST(JobRecordTest, ASectionWhoseRecordIsNotAllCommittedIsNotUsed) {
    Platform::unique_handle section(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr,
                                                         PAGE_READWRITE | SEC_RESERVE, 0,
                                                         sizeof(ZELK_COMMON_MMF), SectionName().c_str()));
    ASSERT_TRUE(section);
    Platform::unique_mapview view(::MapViewOfFile(section.get(), FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_TRUE(view);
    ASSERT_NE(nullptr, ::VirtualAlloc(view.get(), 0x1000, MEM_COMMIT, PAGE_READWRITE));
    static_cast<ZELK_COMMON_MMF*>(view.get())->version = 605;

    Helper helper;
    ASSERT_EQ(S_OK, helper->SetAlternateJobName(Bstr(L"Job 7").get()));
    DebugOutput::Clear();
    EXPECT_EQ(S_FALSE, helper->StartMMF());
    EXPECT_TRUE(DebugOutput::Contains(L"mmf not usable"));
    EXPECT_EQ(3, PrintFinished(helper, S_FALSE));
    EXPECT_EQ(0u, static_cast<ZELK_COMMON_MMF*>(view.get())->flags);
}

namespace {

// A section someone made first over the file at `path` (a long form), holding a record of version 605.
void ExpectASectionOverTheFileIsNotUsed(const std::wstring& path) {
    Platform::unique_hfile file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS,
                                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    ASSERT_TRUE(file) << ::GetLastError();
    Platform::unique_handle section(::CreateFileMappingW(file.get(), nullptr, PAGE_READWRITE, 0,
                                                         sizeof(ZELK_COMMON_MMF), SectionName().c_str()));
    ASSERT_TRUE(section);
    Platform::unique_mapview view(::MapViewOfFile(section.get(), FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_TRUE(view);
    InitCommonMmf(static_cast<ZELK_COMMON_MMF*>(view.get()));

    Helper helper;
    ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(L"a.ps4").get()));
    DebugOutput::Clear();
    EXPECT_EQ(S_FALSE, helper->StartMMF());
    EXPECT_TRUE(DebugOutput::Contains(L"mmf not usable"));
    EXPECT_EQ(3, PrintFinished(helper, S_FALSE));
    EXPECT_EQ(0u, static_cast<ZELK_COMMON_MMF*>(view.get())->flags);
}

}  // namespace

// A section backed by a file of someone else's choosing is not the driver's record, whatever the file is
// called: also when its path is longer than MAX_PATH and cannot be read back into a buffer of that size.
TEST(JobRecordTest, ASectionBackedByAFileIsNotUsed) {
    const Testing::TestFolder folder;
    const std::wstring base = L"\\\\?\\" + std::wstring(folder.path().begin(), folder.path().end());
    std::wstring deep = base;
    for (const wchar_t letter : {L'a', L'b'}) {
        deep += L"\\" + std::wstring(120, letter);
        ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr)) << ::GetLastError();
    }
    ASSERT_GT(deep.size(), static_cast<size_t>(MAX_PATH) + 4);
    for (const std::wstring& path : {base + L"\\record.bin", deep + L"\\record.bin"}) {
        SCOPED_TRACE(path.size());
        ExpectASectionOverTheFileIsNotUsed(path);
    }
    // The folder's own removal cannot reach paths this long.
    for (; deep.size() > base.size(); deep.resize(deep.rfind(L'\\'))) {
        ::RemoveDirectoryW(deep.c_str());
    }
}

// The flag of a field being rewritten is clear for as long as the field is written, and every other bit
// stays as it was: a driver polling the record never sees a flag over a field that an earlier StartMMF left
// flagged and this one is rewriting. (Shown here through the rewrite itself: a polling thread cannot tell a
// fault from a rewrite that began and ended between two of its looks.)
TEST(JobRecordTest, AFieldIsRewrittenOnlyWhileItsFlagIsClear) {
    ZELK_COMMON_MMF record;
    InitCommonMmf(&record);
    constexpr uint32_t kAll = 0x1u | kCommonMmfFlagSettingsFile | kCommonMmfFlagOpenPdf |
                              kCommonMmfFlagAlternateJobName | 0x80000000u;
    for (const uint32_t flag :
         {kCommonMmfFlagSettingsFile, kCommonMmfFlagOpenPdf, kCommonMmfFlagAlternateJobName}) {
        record.flags = kAll;
        bool written = false;
        RewriteRecordField(&record, flag, [&] {
            EXPECT_EQ(kAll & ~flag, record.flags) << HexNumber(flag);
            written = true;
        });
        EXPECT_TRUE(written);
        EXPECT_EQ(kAll, record.flags) << HexNumber(flag);
    }
}

// The settings file name reaches the driver as a path: a device path is refused as NP2FP refuses it, and the
// job then publishes no settings file.
TEST(JobRecordTest, ADevicePathIsNotPublishedAsTheSettingsFile) {
    Helper helper;
    ASSERT_EQ(S_OK, helper->StartMMF());
    RecordView view;
    ASSERT_NE(nullptr, view.get());
    for (const wchar_t* path : {L"\\\\.\\pipe\\folio", L"\\\\?\\GLOBALROOT\\Device\\Null",
                                L"C:\\temp\\CON.ps4", L"\\\\host\\PIPE\\folio", L"\\\\host\\IPC$\\x"}) {
        ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(L"a.ps4").get()));
        ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(path).get()));
        view->flags = 0;
        ASSERT_EQ(S_OK, helper->StartMMF());
        EXPECT_EQ(0u, view->flags & kCommonMmfFlagSettingsFile) << path;
        EXPECT_EQ(L"", RecordFieldText(view->settingsFile)) << path;
    }
}

namespace {

constexpr DWORD kDriverSimBoundMs = 30000;  // driver-sim opens, prints and marks the record

struct SimRun {
    DWORD exit_code = 0xFFFFFFFF;
    std::string output;
};

// Runs driver-sim.exe from beside the test program with its output in a file, waiting at most 30 s.
SimRun DriverSim(const std::wstring& arguments) {
    SimRun run;
    wchar_t folder[MAX_PATH] = {};
    wchar_t out[MAX_PATH] = {};
    if (!::GetTempPathW(MAX_PATH, folder) || !::GetTempFileNameW(folder, L"dsm", 0, out)) {
        return run;
    }
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    Platform::unique_hfile file(::CreateFileW(out, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                              &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file) {
        return run;
    }
    const auto child =
        Platform::StartProgram(L"\"" + Platform::ThisProgramFolder() + L"driver-sim.exe\" " + arguments,
                               {.handles = Platform::StandardHandles{nullptr, file.get(), file.get()}});
    if (child) {
        run.exit_code = Platform::WaitForExitOrEnd(child->get(), kDriverSimBoundMs).value_or(run.exit_code);
    }
    file.reset();
    Platform::unique_hfile in(::CreateFileW(out, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    char buffer[4096];
    DWORD got = 0;
    while (in && ::ReadFile(in.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        run.output.append(buffer, got);
    }
    in.reset();
    ::DeleteFileW(out);
    return run;
}

bool Has(const SimRun& run, const char* line) {
    return run.output.find(line) != std::string::npos;
}

}  // namespace

TEST(DriverSimTest, ReadsWhatTheHelperPublishedAndFinishesTheJob) {
    Helper helper;
    ASSERT_EQ(S_OK, helper->SetPSFN(Bstr(L"a.ps4").get()));
    ASSERT_EQ(S_OK, helper->SetOpenPDF(1));
    ASSERT_EQ(S_OK, helper->StartMMF());
    EXPECT_EQ(0, PrintFinished(helper, S_OK));

    const SimRun run = DriverSim(L"--finish");
    EXPECT_EQ(0u, run.exit_code) << run.output;
    EXPECT_TRUE(Has(run, "state: opened")) << run.output;
    EXPECT_TRUE(Has(run, "version: 605")) << run.output;
    EXPECT_TRUE(Has(run, "flags: 0x00001002")) << run.output;
    EXPECT_TRUE(Has(run, "settings file: a.ps4")) << run.output;
    EXPECT_TRUE(Has(run, "open pdf: 1")) << run.output;
    EXPECT_TRUE(Has(run, "print finished: 1")) << run.output;
    EXPECT_EQ(1, PrintFinished(helper, S_OK));
}

TEST(DriverSimTest, FinishNeverWritesIntoARecordOfARefusedVersion) {
    const JobRecordSection helper_side = OpenJobRecordSection(SectionName().c_str());
    ASSERT_TRUE(helper_side.created());
    InitCommonMmf(helper_side.get());
    helper_side.get()->version = 604;

    const SimRun run = DriverSim(L"--no-create --finish=7");
    EXPECT_EQ(4u, run.exit_code) << run.output;
    EXPECT_EQ(0u, helper_side.get()->printFinished);
    EXPECT_EQ(604u, helper_side.get()->version);
}

TEST(DriverSimTest, ExitCodesTellAbsentRecordsAndUsageErrors) {
    EXPECT_EQ(3u, DriverSim(L"--no-create --printer \"Folio Absent Printer\"").exit_code);
    // The whole command line is read before anything is opened; the first of --help and a bad argument
    // decides.
    const struct {
        const wchar_t* arguments;
        DWORD exit_code;
    } usage_cases[] = {
        {L"--bogus", 2},        {L"--version x", 2},
        {L"--hold", 2},         {L"--no-create --printer \"Folio Absent Printer\" --finish=-1", 2},
        {L"--bogus --help", 2}, {L"--help --bogus", 0},
    };
    for (const auto& c : usage_cases) {
        const SimRun run = DriverSim(c.arguments);
        EXPECT_EQ(c.exit_code, run.exit_code)
            << std::string(c.arguments, c.arguments + std::wcslen(c.arguments));
        EXPECT_FALSE(Has(run, "section:")) << run.output;
    }
    const SimRun help = DriverSim(L"--help");
    EXPECT_EQ(0u, help.exit_code);
    EXPECT_TRUE(Has(help, "usage: driver-sim")) << help.output;
}
