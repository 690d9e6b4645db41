#pragma once

// Whether anyone other than the administrators can change a program file or the folders it sits in, read
// from their owners and access lists.

#include <windows.h>

#include <optional>
#include <string>

namespace Quorvane::Folioprint::Platform {

enum class GuardedPlace {
    kProgram,      // the program file or its own folder: no one else may write to it at all
    kFolderAbove,  // a folder further up: no one else may remove, rename or take it over (creating a
                   // folder beside ours changes nothing of ours, and the system drive's root allows it)
};

// What in `descriptor` lets an account other than SYSTEM, the Administrators group, TrustedInstaller and
// `also_trusted` (a SID as text, or empty) change the place: an owner of another account, a missing access
// list, or a right the place forbids granted to another account (access entries that apply only to what is
// created inside are not the place's own). Empty when nothing does.
[[nodiscard]] std::wstring JudgeSecurity(PSECURITY_DESCRIPTOR descriptor, GuardedPlace place,
                                         const std::wstring& also_trusted);

struct ChangeableByOthers {
    std::wstring path;
    std::wstring reason;  // as JudgeSecurity says it, or why the security could not be read
};

// The program file, its folder and each folder above up to the root, in that order: the first that
// someone other than the administrators can change; nothing when none. Under Wine, where files have no
// security of their own, the running account counts as an administrator's.
[[nodiscard]] std::optional<ChangeableByOthers> FirstChangeableByOthers(const std::wstring& program_path);

}  // namespace Quorvane::Folioprint::Platform
