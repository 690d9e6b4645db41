// registry_wxs: prints the server's registration (server/registration_table.h) as WiX registry elements, so
// that the package writes exactly what /RegServer writes. Built and run on the build machine.
//
//   registry_wxs win64 FILE   the 64-bit registry view: class, AppID, elevation-policy and type-library keys
//   registry_wxs wow64 FILE   the 32-bit view: the elevation policy, and the interface keys that
//                             RegisterTypeLib enters there as well
//   registry_wxs remove FILE  the keys that registration empties before writing them again, as rows of the
//                             RemoveRegistry table (an .idt file for msibuild: wixl has no element for them)
//   registry_wxs product FILE the product directory's value under the product key
//                             (settings/catalog/product_key.h), naming the installed folder
//
// The elements go inside a component of the package (installer/folioprint-addon-helper.wxs), which defines
// the file id of addon_helper.exe, the directory id ProductFolder and the variable HelpDir (the server's
// folder without a trailing separator).

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "server/registration_table.h"
#include "settings/catalog/product_key.h"

using namespace Quorvane::Folioprint::Server;
using Quorvane::Folioprint::kProductDirValue;
using Quorvane::Folioprint::kProductKey;

namespace {

// The id of addon_helper.exe in the package; "[#id]" is its installed full path.
constexpr std::string_view kServerFile = "[#AddonHelperExe]";

// The package's components for the two registry views (installer/folioprint-addon-helper.wxs).
std::string ComponentOf(RegistryView view) {
    return view == RegistryView::k64Bit ? "AddonHelper" : "AddonHelperWow64";
}

bool WrittenIn(RegistryHive hive, RegistryView view) {
    return std::ranges::find(ViewsOf(hive), view) != ViewsOf(hive).end();
}

// The table's texts as XML attribute text; anything outside printable ASCII as a character reference.
std::string Xml(std::wstring_view text) {
    std::string out;
    for (const wchar_t c : text) {
        switch (c) {
            case L'&':
                out += "&amp;";
                break;
            case L'<':
                out += "&lt;";
                break;
            case L'>':
                out += "&gt;";
                break;
            case L'"':
                out += "&quot;";
                break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    out += static_cast<char>(c);
                } else {
                    char reference[16];
                    std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(c));
                    out += reference;
                }
        }
    }
    return out;
}

std::string RootKey(RegistryHive hive) {
    return Xml(hive == RegistryHive::kClasses ? kMachineClassesKey : kMachineElevationPolicyKey);
}

std::string ValueText(std::wstring_view text) {
    if (text == kModuleText) {
        return "&quot;" + std::string(kServerFile) + "&quot;";
    }
    if (text == kAppIdText) {
        return Xml(kAppId);
    }
    return Xml(text);
}

// One registry value in the machine hive; an empty name is the key's default value.
void AddValue(std::string& out, const std::string& key, const std::string& name, const std::string& type,
              const std::string& value, bool key_path = false) {
    out += "  <RegistryValue Root=\"HKLM\" Key=\"" + key + "\"";
    if (!name.empty()) {
        out += " Name=\"" + name + "\"";
    }
    out += " Type=\"" + type + "\" Value=\"" + value + "\"" + (key_path ? " KeyPath=\"yes\"" : "") + "/>\n";
}

// A key that the package creates when installed and removes with everything under it when uninstalled
// (the Registry table's "*" name with no value).
void AddOwnedKey(std::string& out, const std::string& key) {
    out += "  <RegistryValue Root=\"HKLM\" Key=\"" + key + "\" Name=\"*\" Type=\"string\"/>\n";
}

void AddServerEntries(std::string& out, RegistryView view) {
    for (const RegistryEntry& entry : kRegistryEntries) {
        if (!WrittenIn(entry.hive, view)) {
            continue;
        }
        const std::string key = RootKey(entry.hive) + Xml(entry.key);
        const std::string name = entry.value_name ? Xml(entry.value_name) : std::string();
        switch (entry.kind) {
            case RegistryKind::kText:
                AddValue(out, key, name, "string", ValueText(entry.text));
                break;
            case RegistryKind::kNumber:
                AddValue(out, key, name, "integer", std::to_string(entry.number));
                break;
            case RegistryKind::kKeyOnly:
                AddOwnedKey(out, key);
                break;
        }
        if (entry.removal == RegistryRemoval::kTree) {
            AddOwnedKey(out, key);
        }
    }
}

void AddTypeLibraryEntries(std::string& out) {
    const TypeLibraryRegistration& library = kTypeLibrary;
    const std::string library_key = Xml(kMachineClassesKey) + "TypeLib\\" + Xml(library.library_id);
    const std::string key = library_key + "\\" + Xml(library.version);
    AddOwnedKey(out, library_key);
    AddValue(out, key, "", "string", Xml(library.description));
    for (const TypeLibraryBuild& build : kTypeLibraryBuilds) {
        for (const std::wstring_view locale : {library.locale, kNeutralLocale}) {
            AddValue(out, key + "\\" + Xml(locale) + "\\" + Xml(build.platform), "", "string",
                     std::string(kServerFile) + Xml(build.resource));
        }
    }
    AddValue(out, key + "\\FLAGS", "", "string", Xml(library.flags));
    AddValue(out, key + "\\HELPDIR", "", "string", "$(var.HelpDir)");
}

// `key_path`: the interface's name is what tells the installer that its component is installed (the 32-bit
// view's component holds nothing else).
void AddInterfaceEntries(std::string& out, bool key_path) {
    const TypeLibraryRegistration& library = kTypeLibrary;
    const std::string key = Xml(kMachineClassesKey) + "Interface\\" + Xml(library.interface_id);
    AddOwnedKey(out, key);
    AddValue(out, key, "", "string", Xml(library.interface_name), key_path);
    AddValue(out, key + "\\ProxyStubClsid", "", "string", Xml(library.proxy_stub_clsid));
    AddValue(out, key + "\\ProxyStubClsid32", "", "string", Xml(library.proxy_stub_clsid));
    AddValue(out, key + "\\TypeLib", "", "string", Xml(library.library_id));
    AddValue(out, key + "\\TypeLib", "Version", "string", Xml(library.version));
}

// The Registry table's root for HKEY_LOCAL_MACHINE, and the RemoveRegistry name that removes a whole key.
constexpr int kMachineRoot = 2;
constexpr std::string_view kWholeKey = "-";

// Rows of RemoveRegistry: each kTree key goes, with everything under it and in each view it is written in,
// when the component of that view is installed, before the package writes it again.
std::string RemovedKeysTable() {
    std::string out =
        "RemoveRegistry\tRoot\tKey\tName\tComponent_\r\n"
        "s72\ti2\tl255\tL255\ts72\r\n"
        "RemoveRegistry\tRemoveRegistry\r\n";
    int row = 0;
    for (const RegistryEntry& entry : kRegistryEntries) {
        if (entry.removal != RegistryRemoval::kTree) {
            continue;
        }
        const std::wstring_view root =
            entry.hive == RegistryHive::kClasses ? kMachineClassesKey : kMachineElevationPolicyKey;
        std::string key;
        for (const std::wstring_view part : {root, entry.key}) {
            for (const wchar_t c : part) {
                key += static_cast<char>(c);  // the table is ASCII
            }
        }
        for (const RegistryView view : ViewsOf(entry.hive)) {
            out += "StaleKey" + std::to_string(++row) + "\t" + std::to_string(kMachineRoot) + "\t" + key +
                   "\t" + std::string(kWholeKey) + "\t" + ComponentOf(view) + "\r\n";
        }
    }
    return out;
}

std::string IncludeFile(std::string_view source, const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!-- Generated by registry_wxs from " +
           std::string(source) + "; do not edit. -->\n<Include>\n" + elements + "</Include>\n";
}

std::string RegistrationFile(bool wow64) {
    std::string out;
    AddServerEntries(out, wow64 ? RegistryView::k32Bit : RegistryView::k64Bit);
    if (!wow64) {
        AddTypeLibraryEntries(out);
    }
    AddInterfaceEntries(out, wow64);
    return IncludeFile("server/registration_table.h", out);
}

std::wstring Wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());  // the product key's texts are ASCII
}

// The product directory, with a trailing separator as the catalog expects; the value is what tells the
// installer that its component is installed.
std::string ProductKeyFile() {
    std::string out;
    AddValue(out, Xml(Wide(kProductKey)), Xml(Wide(kProductDirValue)), "string", "[ProductFolder]", true);
    return IncludeFile("settings/catalog/product_key.h", out);
}

enum class ExitCode : int {
    kWritten = 0,
    kFailed = 1,  // FILE could not be written, or memory ran out
    kUsage = 2,
};

ExitCode Run(int argc, char** argv) {
    const std::string_view view = argc == 3 ? argv[1] : "";
    if (view != "win64" && view != "wow64" && view != "remove" && view != "product") {
        std::fprintf(stderr, "usage: registry_wxs win64|wow64|remove|product FILE\n");
        return ExitCode::kUsage;
    }
    const std::string out = view == "remove"    ? RemovedKeysTable()
                            : view == "product" ? ProductKeyFile()
                                                : RegistrationFile(view == "wow64");

    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "registry_wxs: cannot write %s\n", argv[2]);
        return ExitCode::kFailed;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "registry_wxs: cannot write %s\n", argv[2]);
        return ExitCode::kFailed;
    }
    return ExitCode::kWritten;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return static_cast<int>(Run(argc, argv));
    } catch (const std::exception& error) {  // out of memory: the one thing the standard library throws
        std::fprintf(stderr, "registry_wxs: %s\n", error.what());
        return static_cast<int>(ExitCode::kFailed);
    }
}
