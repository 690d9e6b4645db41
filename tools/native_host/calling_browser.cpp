// The calling browser: Chrome's --parent-window and the browser's process.

#include "tools/native_host/calling_browser.h"

#include <charconv>
#include <string_view>

#include "platform/win32/processes.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

constexpr std::string_view kParentWindow = "--parent-window=";

}  // namespace

// Only the first argument with the prefix counts: a malformed one answers nothing without looking
// at later arguments.
std::optional<uint64_t> ParentWindowArgument(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (!argument.starts_with(kParentWindow)) {
            continue;
        }
        // A handle may come sign-extended, as a negative number.
        const std::string_view digits = std::string_view(argument).substr(kParentWindow.size());
        int64_t number = 0;
        // from_chars takes an optional leading minus but no plus sign, so "+5" fails.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // Empty digits, trailing characters, or a value outside intptr_t's range answer nothing.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            number < INTPTR_MIN || number > INTPTR_MAX) {
            return std::nullopt;
        }
        // Casting through intptr_t and uintptr_t keeps the handle's bits: -2 becomes
        // 0xFFFFFFFFFFFFFFFE on a 64-bit build and 0xFFFFFFFE on a 32-bit one.
        return static_cast<uint64_t>(static_cast<uintptr_t>(static_cast<intptr_t>(number)));
    }
    return std::nullopt;
}

CallingBrowser FindCallingBrowser(const std::vector<std::string>& arguments) {
    CallingBrowser browser;
    const auto number = ParentWindowArgument(arguments);
    const HWND window = number ? reinterpret_cast<HWND>(static_cast<uintptr_t>(*number)) : nullptr;
    DWORD process = 0;
    // The window is kept only while it still exists and its process can be found. Otherwise,
    // including for 0 or an absent argument, the window stays null and the process is the host's
    // starter, or 0.
    if (window != nullptr && ::IsWindow(window) && ::GetWindowThreadProcessId(window, &process) != 0) {
        browser.window = window;
        browser.process = process;
        return browser;
    }
    browser.process = Platform::StarterOf(::GetCurrentProcessId()).value_or(0);
    return browser;
}

}  // namespace Quorvane::Folioprint::NativeMessaging
