// The list of running processes on Windows.

#include "platform/win32/processes.h"

#include <tlhelp32.h>

#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {

std::vector<DWORD> ProcessIdsNamed(const wchar_t* program) {
    std::vector<DWORD> ids;
    const unique_handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return ids;
    }
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        if (::lstrcmpiW(entry.szExeFile, program) == 0) {
            ids.push_back(entry.th32ProcessID);
        }
    }
    return ids;
}

}  // namespace Quorvane::Folioprint::Platform
