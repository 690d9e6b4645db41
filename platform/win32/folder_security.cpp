// Judging the owner and access list of a program file and its folders.

#include "platform/win32/folder_security.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/win32/under_wine.h"
#include "platform/win32/unique_resource.h"
#include "platform/win32/user_sid.h"

namespace Quorvane::Folioprint::Platform {

namespace {

// SYSTEM, the Administrators group, TrustedInstaller.
constexpr std::array<std::wstring_view, 3> kAdministrators = {
    L"S-1-5-18", L"S-1-5-32-544", L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"};

// Any right that writes to a file or folder, lets it be removed, or hands over its access list or owner.
constexpr ACCESS_MASK kAnyWrite = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                                  FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                  GENERIC_ALL;
// What lets a folder above be removed, renamed or replaced, or its access list or owner changed.
constexpr ACCESS_MASK kReplace = FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_ALL;

std::wstring SidText(PSID sid) {
    wchar_t* text = nullptr;
    if (sid == nullptr || !::ConvertSidToStringSidW(sid, &text)) {
        return L"an unreadable account";
    }
    const unique_hlocal owner(text);
    return text;
}

bool Trusted(const std::wstring& sid, const std::wstring& also_trusted) {
    return std::find(kAdministrators.begin(), kAdministrators.end(), sid) != kAdministrators.end() ||
           (!also_trusted.empty() && sid == also_trusted);
}

// Where the share's root (\\server\share\) ends, the server's name starting at `start`.
size_t ShareRootEnd(const std::wstring& path, size_t start) {
    const size_t server_end = path.find(L'\\', start);
    if (server_end == std::wstring::npos) {
        return path.size();
    }
    const size_t share_end = path.find(L'\\', server_end + 1);
    return share_end == std::wstring::npos ? path.size() : share_end + 1;
}

// The length of the path's root (C:\, \\?\C:\, \\server\share\, \\?\UNC\server\share\); 0 for a path of
// another form.
size_t RootLength(const std::wstring& path) {
    size_t prefix = 0;
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) {
        prefix = 4;
        if (path.compare(prefix, 4, L"UNC\\") == 0) {
            return ShareRootEnd(path, prefix + 4);
        }
    } else if (path.starts_with(L"\\\\")) {
        return ShareRootEnd(path, 2);
    }
    if (path.size() >= prefix + 3 && path[prefix + 1] == L':' && path[prefix + 2] == L'\\') {
        return prefix + 3;
    }
    return 0;
}

// The folder that holds `path` (C:\a\b to C:\a, C:\a to C:\); empty for a root.
std::wstring ParentOf(const std::wstring& path) {
    const size_t root = RootLength(path);
    if (root == 0 || path.size() <= root) {
        return {};
    }
    const size_t cut = path.rfind(L'\\');
    return path.substr(0, cut + 1 <= root ? root : cut);
}

}  // namespace

std::wstring JudgeSecurity(PSECURITY_DESCRIPTOR descriptor, GuardedPlace place,
                           const std::wstring& also_trusted) {
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!::GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || owner == nullptr) {
        return L"it has no owner";
    }
    if (const std::wstring sid = SidText(owner); !Trusted(sid, also_trusted)) {
        return L"it is owned by " + sid;
    }
    BOOL present = FALSE;
    PACL dacl = nullptr;
    if (!::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present ||
        dacl == nullptr) {
        return L"it has no access list: everyone may change it";
    }
    const ACCESS_MASK forbidden = place == GuardedPlace::kProgram ? kAnyWrite : kReplace;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(dacl, i, &entry)) {
            return L"its access list cannot be read";
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // Denials only take rights away; entries for what is created inside do not apply here.
        if ((header->AceType != ACCESS_ALLOWED_ACE_TYPE &&
             header->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE) ||
            (header->AceFlags & INHERIT_ONLY_ACE) != 0) {
            continue;
        }
        // The callback entry starts as the plain one does: the mask, then the SID.
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Mask & forbidden) == 0) {
            continue;
        }
        const std::wstring sid = SidText(const_cast<DWORD*>(&allowed->SidStart));
        if (!Trusted(sid, also_trusted)) {
            return sid + L" may change it";
        }
    }
    return {};
}

std::optional<ChangeableByOthers> FirstChangeableByOthers(const std::wstring& program_path) {
    const std::wstring also_trusted = RunningUnderWine() ? CurrentUserSid() : std::wstring();
    if (RootLength(program_path) == 0) {
        return ChangeableByOthers{program_path, L"its folders cannot be told from its path"};
    }
    GuardedPlace place = GuardedPlace::kProgram;
    int level = 0;
    for (std::wstring path = program_path; !path.empty(); path = ParentOf(path), ++level) {
        if (level == 2) {
            place = GuardedPlace::kFolderAbove;
        }
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        const DWORD error = ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                                    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                                    nullptr, nullptr, nullptr, nullptr, &descriptor);
        const unique_hlocal owner(descriptor);
        if (error != ERROR_SUCCESS) {
            return ChangeableByOthers{path,
                                      L"its security cannot be read (error " + std::to_wstring(error) + L")"};
        }
        if (std::wstring reason = JudgeSecurity(descriptor, place, also_trusted); !reason.empty()) {
            return ChangeableByOthers{path, std::move(reason)};
        }
    }
    return std::nullopt;
}

}  // namespace Quorvane::Folioprint::Platform
