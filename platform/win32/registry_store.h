#pragma once

// The owner of one registry key, opened (or created) per operation and closed with the store.

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {

inline constexpr REGSAM kRegistryWriteAccess = KEY_READ | KEY_WRITE;  // 0x2001F
inline constexpr REGSAM kRegistryReadAccess = KEY_READ;               // 0x20019

class RegistryStore {
  public:
    RegistryStore() = default;
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;
    ~RegistryStore() { Close(); }

    // Opens `path` under `hive` (created when missing and the parent allows it), in the 64-bit view unless
    // `access` names a view. Under HKEY_CURRENT_USER the user's own hive root is used when it can be
    // opened. True when a key is open.
    bool Open(HKEY hive, const std::wstring& path, REGSAM access);
    bool IsOpen() const { return static_cast<bool>(key_); }
    HKEY key() const { return key_.get(); }

    // A REG_SZ value up to its first zero character (stored strings may lack one); empty when the value is
    // absent, of another type or unreadable.
    std::wstring ReadString(const std::wstring& name) const;
    // A REG_DWORD of exactly 4 bytes; 0 for anything else.
    uint32_t ReadNumber(const std::wstring& name) const;

    // The string's characters without a terminating zero, as REG_SZ.
    bool WriteString(const std::wstring& name, const std::wstring& value) const;
    bool WriteNumber(const std::wstring& name, uint32_t value) const;

    // Closes the key, then the user root.
    void Close();

  private:
    unique_hkey key_;
    unique_hkey user_root_;
};

}  // namespace Quorvane::Folioprint::Platform
