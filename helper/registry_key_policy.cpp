// Which registry keys and values the add-on may touch through the helper.

#include "helper/registry_key_policy.h"

#include <windows.h>

#include <vector>

namespace Quorvane::Folioprint {

namespace {

bool EqualNoCase(const std::wstring& a, const wchar_t* b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

std::vector<std::wstring> KeyComponents(const std::wstring& key) {
    std::vector<std::wstring> components;
    size_t start = 0;
    for (;;) {
        const size_t end = key.find(L'\\', start);
        components.push_back(key.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) {
            return components;
        }
        start = end + 1;
    }
}

}  // namespace

bool IsAddonKey(const std::wstring& key) {
    const std::vector<std::wstring> parts = KeyComponents(key);
    if (parts.size() < 3 || !EqualNoCase(parts[0], L"Software") || !EqualNoCase(parts[1], L"Quorvane")) {
        return false;
    }
    for (const std::wstring& part : parts) {
        if (part.empty()) {
            return false;
        }
    }
    return true;
}

bool IsProductDirValue(const std::wstring& key, const std::wstring& name) {
    const std::vector<std::wstring> parts = KeyComponents(key);
    return parts.size() == 4 && EqualNoCase(parts[2], L"Folioprint") && EqualNoCase(parts[3], L"7.5") &&
           EqualNoCase(name, L"PdfDllPath");
}

}  // namespace Quorvane::Folioprint
