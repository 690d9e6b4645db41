// Which registry keys and values the add-on may touch through the helper.

#include "helper/registry_key_policy.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "platform/win32/wide_text.h"
#include "settings/catalog/product_key.h"

namespace Quorvane::Folioprint {

namespace {

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// Splits on every backslash and keeps empty pieces: L"A\\B\\" gives {A, B, ""}, and an empty key
// gives one empty component.
std::vector<std::wstring_view> KeyComponents(std::wstring_view key) {
    std::vector<std::wstring_view> components;
    size_t start = 0;
    for (;;) {
        const size_t end = key.find(L'\\', start);
        components.push_back(
            key.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
        if (end == std::wstring_view::npos) {
            return components;
        }
        start = end + 1;
    }
}

// Split once, on first use, and kept for the life of the process.
const std::vector<std::wstring_view>& ProductKeyComponents() {
    static const std::vector<std::wstring_view> components = KeyComponents(Platform::AsWideView(kProductKey));
    return components;
}

// The first `count` components of `parts` are those of the product key, letter case ignored.
bool StartsLikeProductKey(const std::vector<std::wstring_view>& parts, size_t count) {
    const std::vector<std::wstring_view>& product = ProductKeyComponents();
    // If either side has fewer than `count` components, the check fails here rather than indexing
    // past the end.
    if (parts.size() < count || product.size() < count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!EqualNoCase(parts[i], product[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsAddonKey(const std::wstring& key) {
    const std::vector<std::wstring_view> parts = KeyComponents(key);
    // At least one component must follow the first kMakerKeyComponents, and those leading ones
    // must match the product key's.
    if (parts.size() <= kMakerKeyComponents || !StartsLikeProductKey(parts, kMakerKeyComponents)) {
        return false;
    }
    // Any empty component, from a leading, doubled or trailing backslash, rejects the whole key.
    for (const std::wstring_view part : parts) {
        if (part.empty()) {
            return false;
        }
    }
    return true;
}

bool IsProductDirValue(const std::wstring& key, const std::wstring& name) {
    const std::vector<std::wstring_view> parts = KeyComponents(key);
    // The component count must equal the product key's and every component must match, so a subkey
    // of the product key is not the product directory's key.
    return parts.size() == ProductKeyComponents().size() && StartsLikeProductKey(parts, parts.size()) &&
           EqualNoCase(name, Platform::AsWideView(kProductDirValue));
}

}  // namespace Quorvane::Folioprint
