// The dialog's owner: a window of the caller or of the caller's starter, or none.

#include "helper/dialog_owner.h"

#include <rpc.h>

#include <algorithm>
#include <utility>

#include "platform/win32/processes.h"

namespace Quorvane::Folioprint {

namespace {

// With no binding, the runtime answers for the call in progress on this thread (a local client's process).
bool AskRpcRuntime(DWORD* process) {
    unsigned long pid = 0;
    if (I_RpcBindingInqLocalClientPID(nullptr, &pid) != RPC_S_OK || pid == 0) {
        return false;
    }
    *process = pid;
    return true;
}

CallingProcessQuery g_query = &AskRpcRuntime;

std::vector<DWORD>& InProcessCaller() {
    static std::vector<DWORD> processes;
    return processes;
}

}  // namespace

HWND AcceptedOwner(HWND window, std::span<const DWORD> callers) {
    if (window == nullptr || !::IsWindow(window)) {
        return nullptr;
    }
    DWORD process = 0;
    if (::GetWindowThreadProcessId(window, &process) == 0) {
        return nullptr;
    }
    return std::find(callers.begin(), callers.end(), process) != callers.end() ? window : nullptr;
}

std::vector<DWORD> CallerProcesses() {
    if (!InProcessCaller().empty()) {
        return InProcessCaller();
    }
    std::vector<DWORD> processes;
    DWORD caller = 0;
    if (g_query(&caller)) {
        processes.push_back(caller);
        if (const auto starter = Platform::StarterOf(caller)) {
            processes.push_back(*starter);
        }
    }
    return processes;
}

void SetInProcessCaller(std::vector<DWORD> processes) {
    InProcessCaller() = std::move(processes);
}

void SetCallingProcessQuery(CallingProcessQuery query) {
    g_query = query ? query : &AskRpcRuntime;
}

}  // namespace Quorvane::Folioprint
