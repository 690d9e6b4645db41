#pragma once

// The broadcast that tells running programs the default printer changed, sent from a thread of its own.

#include <windows.h>

namespace Quorvane::Folioprint {

// The section named in the broadcast's text.
inline constexpr wchar_t kDefaultPrinterSection[] = L"windows";
// How long one window may take to answer; a hung window is passed over at once.
inline constexpr UINT kBroadcastWindowMs = 500;
inline constexpr UINT kBroadcastFlags = SMTO_NORMAL | SMTO_ABORTIFHUNG;

// Sends WM_SETTINGCHANGE for the "windows" section to every top-level window, from a worker thread: however
// many windows do not answer, they hold that thread and never the caller. A change while a broadcast is
// under way is broadcast once more after it, so the last change is always told.
void BroadcastDefaultPrinterChange();

// The seam: the call that sends the broadcast, SendMessageTimeoutW unless a test set another. Set and
// cleared only while no broadcast is under way.
using BroadcastCall = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM, UINT, UINT, PDWORD_PTR);
void SetBroadcastCall(BroadcastCall call);

}  // namespace Quorvane::Folioprint
