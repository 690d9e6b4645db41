#pragma once

// Waiting on a thread that has windows: the thread's messages are dispatched while it waits.

#include <windows.h>

namespace Quorvane::Folioprint::Platform {

// Waits until `handle` is signalled, dispatching the thread's messages meanwhile (sent ones as well), so
// that whoever sends to a window of the waiting thread gets an answer. False when the wait failed.
[[nodiscard]] bool WaitDispatchingMessages(HANDLE handle);

}  // namespace Quorvane::Folioprint::Platform
