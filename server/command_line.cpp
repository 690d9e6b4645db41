// The server's switches and the scan of its command line for them.

#include "server/command_line.h"

#include <array>

namespace Quorvane::Folioprint::Server {

namespace {

struct Switch {
    std::wstring_view name;
    ServerCommand command;
};

// In "/RegServerPerUser", RegServer matches nine letters, but the next character, P, is no word
// end, so RegServerPerUser decides instead.
constexpr std::array<Switch, 4> kSwitches = {{
    {L"RegServer", ServerCommand::kRegServer},
    {L"UnregServer", ServerCommand::kUnregServer},
    {L"RegServerPerUser", ServerCommand::kRegServerPerUser},
    {L"UnregServerPerUser", ServerCommand::kUnregServerPerUser},
}};

// Only whitespace or the end of the arguments closes a switch, so "/RegServer," matches nothing.
bool IsWordEnd(wchar_t c) noexcept {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// The switch names are ASCII, so folding ASCII letters is all the case-blind compare needs.
wchar_t FoldAscii(wchar_t c) noexcept {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool IsWholeWordAt(std::wstring_view text, std::wstring_view word) noexcept {
    if (text.size() < word.size()) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        if (FoldAscii(text[i]) != FoldAscii(word[i])) {
            return false;
        }
    }
    // A word that reaches the very end of the arguments counts as whole.
    return text.size() == word.size() || IsWordEnd(text[word.size()]);
}

}  // namespace

ServerCommand ParseServerCommandLine(std::wstring_view arguments) noexcept {
    // Each dash or slash starts a candidate and the search resumes just past it, so "--RegServer"
    // matches at the second dash.
    for (size_t at = arguments.find_first_of(L"-/"); at != std::wstring_view::npos;
         at = arguments.find_first_of(L"-/", at + 1)) {
        const std::wstring_view word = arguments.substr(at + 1);
        for (const Switch& candidate : kSwitches) {
            if (IsWholeWordAt(word, candidate.name)) {
                return candidate.command;
            }
        }
    }
    // Also the answer for empty arguments or ones without a dash or slash.
    return ServerCommand::kRunServer;
}

}  // namespace Quorvane::Folioprint::Server
