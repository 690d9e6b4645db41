// Registry keys and values written and removed in a named view.

#include "platform/win32/registry_writer.h"

namespace Quorvane::Folioprint::Platform {

namespace {

Expected<void, SystemError> FromStatus(LSTATUS status) {
    if (status != ERROR_SUCCESS) {
        return Unexpected{SystemError{static_cast<uint32_t>(status)}};
    }
    return {};
}

// Removing what is already gone succeeds.
Expected<void, SystemError> FromRemovalStatus(LSTATUS status) {
    // Both not-found codes count as success, so removing twice gives the same result as removing
    // once.
    return FromStatus(status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND ? ERROR_SUCCESS
                                                                                       : status);
}

}  // namespace

REGSAM AccessOf(RegistryView view) {
    // The view flag is added to each access mask below so that the named view is used whatever the
    // program's own bitness.
    return view == RegistryView::k64Bit ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

Expected<RegistryKeyWriter, SystemError> RegistryKeyWriter::Create(HKEY root, const std::wstring& path,
                                                                   RegistryView view) {
    unique_hkey key;
    // KEY_SET_VALUE is the only right asked for, which covers the writes and value removals below;
    // missing parent keys are created as well.
    const LSTATUS status = ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_SET_VALUE | AccessOf(view), nullptr, key.put(), nullptr);
    if (status != ERROR_SUCCESS) {
        return Unexpected{SystemError{static_cast<uint32_t>(status)}};
    }
    return RegistryKeyWriter(std::move(key));
}

Expected<void, SystemError> RegistryKeyWriter::WriteText(const wchar_t* name,
                                                         const std::wstring& text) const {
    // The size counts the terminating zero: "abc" is stored as 8 bytes.
    return FromStatus(::RegSetValueExW(key_.get(), name, 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
}

Expected<void, SystemError> RegistryKeyWriter::WriteNumber(const wchar_t* name, uint32_t number) const {
    const DWORD value = number;
    return FromStatus(::RegSetValueExW(key_.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                       sizeof(value)));
}

Expected<void, SystemError> RegistryKeyWriter::DeleteValue(const wchar_t* name) const {
    return FromRemovalStatus(::RegDeleteValueW(key_.get(), name));
}

Expected<void, SystemError> DeleteRegistryKey(HKEY root, const std::wstring& path, RegistryView view) {
    // RegDeleteKeyExW removes only a key with no subkeys; the view flag picks which of the two
    // keys of that name goes.
    return FromRemovalStatus(::RegDeleteKeyExW(root, path.c_str(), AccessOf(view), 0));
}

Expected<void, SystemError> DeleteRegistryTree(HKEY root, const std::wstring& path, RegistryView view) {
    unique_hkey key;
    // These are the rights RegDeleteTreeW needs on the key it empties.
    const LSTATUS status = ::RegOpenKeyExW(
        root, path.c_str(), 0,
        DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | AccessOf(view), key.put());
    // A key that is already gone succeeds here; any other failure to open is returned.
    if (status != ERROR_SUCCESS) {
        return FromRemovalStatus(status);
    }
    // With a null subkey, RegDeleteTreeW removes everything beneath the key and its values, but
    // not the key itself, which the next step deletes.
    if (auto emptied = FromRemovalStatus(::RegDeleteTreeW(key.get(), nullptr)); !emptied) {
        return emptied;
    }
    return DeleteRegistryKey(root, path, view);
}

bool RegistryKeyExists(HKEY root, const std::wstring& path, RegistryView view) {
    unique_hkey key;
    // Any failure to open, denied access included, reads as absent.
    return ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | AccessOf(view), key.put()) == ERROR_SUCCESS;
}

}  // namespace Quorvane::Folioprint::Platform
