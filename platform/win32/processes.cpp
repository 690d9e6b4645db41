// The list of running processes on Windows.

#include "platform/win32/processes.h"

#include <tlhelp32.h>

#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {

namespace {

// Calls `visit` with each running process's entry until it answers false.
template <typename Visit>
void VisitProcesses(Visit visit) {
    // A snapshot of all processes at this moment; when it cannot be taken, no entry is visited.
    const unique_handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return;
    }
    PROCESSENTRY32W entry = {};
    // Process32FirstW refuses an entry whose dwSize is not set to the structure's size.
    entry.dwSize = sizeof(entry);
    // Ends when the snapshot has no more entries or `visit` answers false; the body is empty
    // because both steps sit in the loop head.
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more && visit(entry);
         more = ::Process32NextW(snapshot.get(), &entry)) {
    }
}

// When a process was created; nothing when it cannot be asked.
std::optional<ULONGLONG> CreationTime(DWORD process) {
    const unique_handle handle(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!handle || !::GetProcessTimes(handle.get(), &created, &exited, &kernel, &user)) {
        return std::nullopt;
    }
    // The two halves are joined into one count of 100-nanosecond ticks so that times compare as
    // plain numbers: high 1 and low 5 give 0x100000005.
    return (ULONGLONG(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

std::vector<DWORD> ProcessIdsNamed(const wchar_t* program) {
    std::vector<DWORD> ids;
    VisitProcesses([&](const PROCESSENTRY32W& entry) {
        if (::lstrcmpiW(entry.szExeFile, program) == 0) {
            ids.push_back(entry.th32ProcessID);
        }
        return true;
    });
    return ids;
}

std::optional<DWORD> StarterOf(DWORD process) {
    std::optional<DWORD> parent;
    VisitProcesses([&](const PROCESSENTRY32W& entry) {
        if (entry.th32ProcessID == process) {
            parent = entry.th32ParentProcessID;
        }
        // Stops at the first entry with that id.
        return !parent;
    });
    // Id 0, or a process naming itself as its parent, leaves no starter to report.
    if (!parent || *parent == 0 || *parent == process) {
        return std::nullopt;
    }
    const auto parent_created = CreationTime(*parent);
    const auto created = CreationTime(process);
    // A parent created later than the child holds a reused id; an unreadable time also gives
    // nothing, since reuse cannot then be ruled out.
    if (!parent_created || !created || *parent_created > *created) {
        return std::nullopt;
    }
    return parent;
}

}  // namespace Quorvane::Folioprint::Platform
