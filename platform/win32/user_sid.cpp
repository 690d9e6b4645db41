// The running account's SID.

#include "platform/win32/user_sid.h"

#include <windows.h>

#include <sddl.h>

#include <memory>

#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {

std::wstring CurrentUserSid() {
    unique_handle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) {
        return {};
    }
    // The first query only learns the needed size: it fails for the empty buffer but sets size,
    // and zero means the token gave nothing.
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return {};
    }
    auto buffer = std::make_unique<unsigned char[]>(size);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size)) {
        return {};
    }
    wchar_t* text = nullptr;
    // The SID points into buffer, which therefore has to outlive this conversion.
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
        return {};
    }
    // The result is copied into the returned wstring before owner frees text with LocalFree.
    const unique_hlocal owner(text);
    return text;
}

}  // namespace Quorvane::Folioprint::Platform
