#include "settings/search/settings_display_name.h"

#include "platform/files.h"
#include "settings/files/print_settings.h"

namespace Quorvane::Folioprint {

namespace {

bool FitsDisplayName(std::u16string_view name) {
    return name.size() < kDisplayNameCapacity;
}

}  // namespace

std::u16string_view FileNameWithoutExtension(std::u16string_view path) {
    const size_t separator = path.rfind(Platform::kPathSeparator);
    std::u16string_view name = separator == std::u16string_view::npos ? path : path.substr(separator + 1);
    return name.substr(0, name.rfind(u'.'));
}

std::u16string ReadSettingsDisplayName(const std::u16string& path) {
    // LoadFromFile resolves its argument itself, so the path goes in as given; whether the load succeeds does
    // not matter, only the PSName it leaves.
    std::u16string name;
    {
        PrintSettings::PrintSettings settings;
        settings.LoadFromFile(path);
        name = settings.PSName();
    }
    if (!name.empty() && FitsDisplayName(name)) {
        return name;
    }
    const std::u16string_view file_name = FileNameWithoutExtension(path);
    return FitsDisplayName(file_name) ? std::u16string(file_name) : std::u16string();
}

}  // namespace Quorvane::Folioprint
