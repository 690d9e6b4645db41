// Judging who besides the administrators can change a program file or a folder it sits in, from owner and
// access list written as SDDL.

#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <string>

#include "platform/win32/folder_security.h"
#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {
namespace {

constexpr wchar_t kInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr wchar_t kSomeone[] = L"S-1-5-21-1-2-3-1001";

std::wstring Judge(const std::wstring& sddl, GuardedPlace place, const std::wstring& also_trusted = {}) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                nullptr)) {
        return L"bad SDDL";
    }
    const unique_hlocal owner(descriptor);
    return JudgeSecurity(descriptor, place, also_trusted);
}

// Each row: the descriptor, and what is said of it as the program's own folder (or file) and as a folder
// above it ("" when only administrators can change it).
TEST(FolderSecurityTest, OnlyAdministratorsMayChangeTheProgramAndOnlyTheyMayReplaceAFolderAbove) {
    const std::wstring installer = std::wstring(L"O:") + kInstaller;
    struct Case {
        std::wstring sddl;
        std::wstring as_program;
        std::wstring as_folder_above;
    };
    const Case cases[] = {
        // As Program Files is set up: users read and run, what is created inside is its creator's.
        {installer + L"D:PAI(A;;FA;;;" + kInstaller +
             L")(A;OICIIO;GA;;;CO)(A;;0x1301bf;;;SY)(A;;0x1301bf;;;BA)"
             L"(A;;0x1200a9;;;BU)(A;OICIIO;GXGR;;;BU)",
         L"", L""},
        // As the system drive's root is: authenticated users may create folders in it, and change what
        // they created (an entry for what is created inside only).
        {installer + L"D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;;0x4;;;AU)"
                     L"(A;OICIIO;SDGXGWGR;;;AU)",
         L"S-1-5-11 may change it", L""},
        {L"O:BAD:(A;;FA;;;SY)(A;;FA;;;BA)", L"", L""},
        {L"O:SYD:(A;;FA;;;BA)", L"", L""},
        {L"O:BAD:", L"", L""},  // no access at all
        // Write rights without removal: the program's folder refuses them, a folder above does not.
        {L"O:BAD:(A;;FW;;;BU)", L"S-1-5-32-545 may change it", L""},
        {L"O:BAD:(A;;GW;;;AU)", L"S-1-5-11 may change it", L""},
        {L"O:BAD:(A;;0x2;;;IU)", L"S-1-5-4 may change it", L""},    // add a file
        {L"O:BAD:(A;;0x100;;;WD)", L"S-1-1-0 may change it", L""},  // write attributes
        {L"O:BAD:(A;;0x10;;;WD)", L"S-1-1-0 may change it", L""},   // write extended attributes
        // What removes, renames or takes over: refused everywhere.
        {L"O:BAD:(A;;SD;;;BU)", L"S-1-5-32-545 may change it", L"S-1-5-32-545 may change it"},
        {L"O:BAD:(A;;0x40;;;AU)", L"S-1-5-11 may change it", L"S-1-5-11 may change it"},  // delete child
        {L"O:BAD:(A;;WD;;;WD)", L"S-1-1-0 may change it", L"S-1-1-0 may change it"},
        {L"O:BAD:(A;;WO;;;IU)", L"S-1-5-4 may change it", L"S-1-5-4 may change it"},
        {L"O:BAD:(A;;GA;;;BU)", L"S-1-5-32-545 may change it", L"S-1-5-32-545 may change it"},
        {L"O:BAD:(A;;FA;;;BA)(A;;FA;;;WD)", L"S-1-1-0 may change it", L"S-1-1-0 may change it"},
        {std::wstring(L"O:BAD:(A;;FA;;;") + kSomeone + L")", std::wstring(kSomeone) + L" may change it",
         std::wstring(kSomeone) + L" may change it"},
        // Denials take rights away, entries for what is created inside are not the folder's own.
        {L"O:BAD:(D;;FA;;;BU)(A;;FR;;;BU)", L"", L""},
        {L"O:BAD:(A;OICIIO;FA;;;BU)", L"", L""},
        // An owner other than the administrators can always change the access list.
        {L"O:BUD:(A;;FA;;;BA)", L"it is owned by S-1-5-32-545", L"it is owned by S-1-5-32-545"},
        {std::wstring(L"O:") + kSomeone + L"D:(A;;FA;;;BA)", std::wstring(L"it is owned by ") + kSomeone,
         std::wstring(L"it is owned by ") + kSomeone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.as_program, Judge(c.sddl, GuardedPlace::kProgram))
            << std::string(c.sddl.begin(), c.sddl.end());
        EXPECT_EQ(c.as_folder_above, Judge(c.sddl, GuardedPlace::kFolderAbove))
            << std::string(c.sddl.begin(), c.sddl.end());
    }
}

// A null access list lets everyone do everything (Wine's SDDL reader makes an empty one of
// NO_ACCESS_CONTROL, so the descriptor is made by hand).
TEST(FolderSecurityTest, NoAccessListLetsEveryoneChangeIt) {
    SECURITY_DESCRIPTOR descriptor;
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(administrators);
    ASSERT_TRUE(::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    ASSERT_TRUE(::SetSecurityDescriptorOwner(&descriptor, administrators, FALSE));
    for (const BOOL present : {TRUE, FALSE}) {
        ASSERT_TRUE(::SetSecurityDescriptorDacl(&descriptor, present, nullptr, FALSE));
        for (const GuardedPlace place : {GuardedPlace::kProgram, GuardedPlace::kFolderAbove}) {
            EXPECT_EQ(L"it has no access list: everyone may change it",
                      JudgeSecurity(&descriptor, place, {}));
        }
    }
}

// The account Wine's files are made out to counts as an administrator's when it is named so.
TEST(FolderSecurityTest, AnAccountNamedTrustedCountsAsAnAdministrators) {
    const std::wstring sddl = std::wstring(L"O:") + kSomeone + L"D:(A;;FA;;;" + kSomeone + L")(A;;FR;;;WD)";
    EXPECT_EQ(std::wstring(L"it is owned by ") + kSomeone, Judge(sddl, GuardedPlace::kProgram));
    EXPECT_EQ(L"", Judge(sddl, GuardedPlace::kProgram, kSomeone));
    EXPECT_EQ(L"S-1-1-0 may change it",
              Judge(std::wstring(L"O:") + kSomeone + L"D:(A;;FA;;;WD)", GuardedPlace::kProgram, kSomeone));
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
