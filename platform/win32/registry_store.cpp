// The owner of one registry key and its value reads and writes.

#include "platform/win32/registry_store.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace Quorvane::Folioprint::Platform {

void RegistryStore::Close() {
    key_.reset();
    user_root_.reset();
}

bool RegistryStore::Open(HKEY hive, const std::wstring& path, REGSAM access) {
    // Whatever key an earlier Open left is released first, so a failed Open leaves the store
    // closed.
    Close();
    if ((access & (KEY_WOW64_64KEY | KEY_WOW64_32KEY)) == 0) {
        access |= KEY_WOW64_64KEY;
    }
    HKEY parent = hive;
    // RegOpenCurrentUser gives the hive of the user the thread runs as, an impersonated one
    // included; when it fails, the predefined HKEY_CURRENT_USER is the parent.
    if (hive == HKEY_CURRENT_USER && ::RegOpenCurrentUser(access, user_root_.put()) == ERROR_SUCCESS &&
        user_root_) {
        parent = user_root_.get();
    }
    HKEY key = nullptr;
    if (::RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                          nullptr) == ERROR_SUCCESS) {
        key_.reset(key);
    }
    return IsOpen();
}

std::wstring RegistryStore::ReadString(const std::wstring& name) const {
    if (!key_) {
        return {};
    }
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return {};
    }
    // One unit more than the reported size, zero-filled, so the text ends in a zero even when the
    // stored bytes do not: 4 bytes of "ab" give a 3-unit buffer.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    // If the value grew since its size was asked, this query fails and the result is empty.
    if (::RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                           &got) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return {};
    }
    // The count returned is in bytes; wcsnlen then stops at the first zero, so "ab" stored with
    // its zero (6 bytes) still reads as two characters.
    const size_t units = std::min<size_t>(got / sizeof(wchar_t), data.size());
    return std::wstring(data.data(), wcsnlen(data.data(), units));
}

uint32_t RegistryStore::ReadNumber(const std::wstring& name) const {
    if (!key_) {
        return 0;
    }
    DWORD type = 0;
    DWORD size = 0;
    // The first query rejects any other length before the 4 bytes of `value` are handed over.
    if (::RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(DWORD)) {
        return 0;
    }
    DWORD value = 0;
    if (::RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                           &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(DWORD)) {
        return 0;
    }
    return value;
}

bool RegistryStore::WriteString(const std::wstring& name, const std::wstring& value) const {
    // A longer string's byte count would not fit the DWORD size argument.
    if (!key_ || value.size() > MAXDWORD / sizeof(wchar_t)) {
        return false;
    }
    return ::RegSetValueExW(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data()),
                            static_cast<DWORD>(value.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegistryStore::WriteNumber(const std::wstring& name, uint32_t value) const {
    if (!key_) {
        return false;
    }
    const DWORD data = value;
    return ::RegSetValueExW(key_.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                            sizeof(data)) == ERROR_SUCCESS;
}

}  // namespace Quorvane::Folioprint::Platform
