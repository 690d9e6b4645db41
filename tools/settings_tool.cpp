#include "tools/settings_tool.h"

#include <algorithm>
#include <ostream>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/catalog/product_dir.h"
#include "settings/catalog/settings_display_name.h"
#include "settings/catalog/settings_folders.h"
#include "settings/catalog/settings_search.h"
#include "settings/files/settings_file_loader.h"
#include "settings/model/print_settings.h"
#include "tools/settings_record_json.h"

namespace Quorvane::Folioprint::Tools {

namespace {

using Platform::Utf16ToUtf8;
using Operands = std::span<const std::u16string>;

struct Streams {
    std::ostream& out;
    std::ostream& err;
};

int Fail(const Streams& io, std::string_view what, const std::u16string& subject) {
    io.err << "folioprint-settings: " << what << ": " << Utf16ToUtf8(subject) << '\n';
    return kExitFailed;
}

int New(Operands, const Streams& io) {
    const PrintSettings::PrintSettings settings;
    if (!settings.Save(io.out)) {
        return Fail(io, "cannot write the document", u"new");
    }
    return kExitSuccess;
}

int Show(Operands operands, const Streams& io) {
    PrintSettings::PrintSettings settings;
    const bool loaded = settings.LoadFromFile(operands[0]);
    // The document of whatever the set holds is written either way.
    if (!settings.Save(io.out)) {
        return Fail(io, "cannot write the document", operands[0]);
    }
    return loaded ? kExitSuccess : Fail(io, "cannot load", operands[0]);
}

int Name(Operands operands, const Streams& io) {
    io.out << Utf16ToUtf8(ReadSettingsDisplayName(operands[0])) << '\n';
    return kExitSuccess;
}

int Resolve(Operands operands, const Streams& io) {
    const std::u16string path = ResolveSettingsPath(operands[0]);
    if (path.empty()) {
        return Fail(io, "no settings file found", operands[0]);
    }
    io.out << Utf16ToUtf8(path) << '\n';
    return kExitSuccess;
}

int List(Operands operands, const Streams& io) {
    SettingsSearch search;
    for (auto entry = search.First(operands[0]); entry; entry = search.Next()) {
        io.out << Utf16ToUtf8(entry->path) << '\t' << Utf16ToUtf8(entry->display_name) << '\n';
    }
    return search.started() ? kExitSuccess : Fail(io, "cannot search the folder", operands[0]);
}

// The document of whatever the set holds is written even when the file did not load.
int Convert(Operands operands, const Streams& io) {
    PrintSettings::PrintSettings settings;
    const bool loaded = settings.impl().LoadRecordFile(operands[0]) == PrintSettings::kResultOk;
    if (!settings.Save(io.out)) {
        return Fail(io, "cannot write the document", operands[0]);
    }
    return loaded ? kExitSuccess : Fail(io, "cannot load", operands[0]);
}

// Zero-filled first, so that the fields the loader leaves alone show as 0.
int Record(Operands operands, const Streams& io) {
    PrintSettings::SettingsRecord record{};
    const int32_t result = PrintSettings::SettingsFileLoader(operands[0].c_str(), record);
    WriteRecordJson(result, record, io.out);
    PrintSettings::ReleaseSettingsRecord(&record);
    return result == 0 ? kExitSuccess : Fail(io, "cannot load", operands[0]);
}

struct Command {
    std::string_view name;
    std::string_view operands;  // as shown in the usage text
    size_t operand_count;
    std::string_view summary;
    std::string_view details;  // more for COMMAND --help, when there is more to say
    int (*run)(Operands operands, const Streams& io);
};

// Adding a command is adding a row.
constexpr Command kCommands[] = {
    {"new", "", 0, "write the JSON document of a new settings set", {}, New},
    {"show", "FILE", 1, "load FILE (a path or a settings name) and write its JSON document", {}, Show},
    {"name", "FILE", 1, "write the display name of the settings file FILE", {}, Name},
    {"resolve", "NAME", 1, "write the full path of the settings file NAME stands for", {}, Resolve},
    {"list", "FOLDER", 1, "write each settings file of FOLDER: full path, a tab, display name", {}, List},
    {"convert", "FILE", 1, "load the settings file FILE in any format and write its JSON document",
     "FILE is a path (not a settings name) to a JSON document or a binary settings file of any version;\n"
     "the settings it holds are written as a JSON document, as show writes them. When FILE cannot be\n"
     "loaded, the document of what was read is still written and the exit code is 1. A set holding a\n"
     "TrimBox or BleedBox value that is not a finite number cannot be written as a document: nothing is\n"
     "written and the exit code is 1 (record shows such values).\n",
     Convert},
    {"record", "FILE", 1, "load the settings file FILE and write the flat record it fills, as JSON",
     "FILE is a path. Writes {\"LoaderResult\": n, \"Record\": {...}}: the loader's result (0 loaded;\n"
     "1 no such file, an unrecognised format or a document that cannot be loaded; 1, 2 or 3 a binary file\n"
     "its reader could not take) and one member per record field, named as the field, in the\n"
     "record's order. Texts are cut at their first zero; NotificationNameBlock is the lowercase hex of its\n"
     "256 bytes; texts and lists the record does not hold are null; ExtraEntries lists each chunk with its\n"
     "data in hex. A TrimBox or BleedBox value that is not a finite number (NaN, infinite) is written as\n"
     "null. Fields the file does not set keep their initial values, or 0. The exit code is 0 when the\n"
     "loader's result is 0, else 1.\n",
     Record},
};

constexpr std::string_view kGlobalOptions =
    "global options:\n"
    "  --product-dir DIR  the product directory (in place of FOLIOPRINT_PRODUCT_DIR or the registry)\n"
    "  --appdata DIR      the roaming application-data folder\n"
    "  --help             this text\n";

constexpr std::string_view kExitCodes = "exit codes: 0 success, 1 the operation failed, 2 usage error\n";

void WriteToolUsage(std::ostream& out) {
    out << "usage: folioprint-settings [GLOBAL OPTIONS] COMMAND [OPERANDS]\n"
           "       folioprint-settings COMMAND --help\n\n"
        << kGlobalOptions << "\ncommands:\n";
    for (const Command& command : kCommands) {
        std::string head = std::string(command.name);
        if (!command.operands.empty()) {
            head.append(" ").append(command.operands);
        }
        out << "  " << head << std::string(head.size() < 16 ? 16 - head.size() : 1, ' ') << command.summary
            << '\n';
    }
    out << '\n' << kExitCodes;
}

void WriteCommandUsage(const Command& command, std::ostream& out) {
    out << "usage: folioprint-settings [GLOBAL OPTIONS] " << command.name;
    if (!command.operands.empty()) {
        out << ' ' << command.operands;
    }
    out << "\n\n" << command.summary << "\n\n";
    if (!command.details.empty()) {
        out << command.details << '\n';
    }
    out << kGlobalOptions << '\n' << kExitCodes;
}

int UsageError(std::ostream& err, std::string_view message, const Command* command) {
    err << "folioprint-settings: " << message << "\n\n";
    if (command) {
        WriteCommandUsage(*command, err);
    } else {
        WriteToolUsage(err);
    }
    return kExitUsage;
}

const Command* FindCommand(std::u16string_view name) {
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Command& command) {
        return Platform::Utf8ToUtf16(command.name) == name;
    });
    return found == std::end(kCommands) ? nullptr : &*found;
}

}  // namespace

int RunSettingsTool(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err) {
    size_t next = 0;
    for (; next < arguments.size() && arguments[next].starts_with(u"--"); ++next) {
        const std::u16string& option = arguments[next];
        if (option == u"--help") {
            WriteToolUsage(out);
            return kExitSuccess;
        }
        const bool product_dir = option == u"--product-dir";
        if (!product_dir && option != u"--appdata") {
            return UsageError(err, "unknown option " + Utf16ToUtf8(option), nullptr);
        }
        if (++next == arguments.size() || arguments[next].empty()) {
            return UsageError(err, Utf16ToUtf8(option) + " needs a folder", nullptr);
        }
        if (product_dir) {
            // A relative folder is taken from where the tool runs, as typed.
            SetProductDirOverride(Platform::AbsolutePath(arguments[next]));
        } else {
            Platform::SetRoamingAppDataFolderOverride(arguments[next]);
        }
    }
    if (next == arguments.size()) {
        return UsageError(err, "no command", nullptr);
    }
    const Command* command = FindCommand(arguments[next]);
    if (!command) {
        return UsageError(err, "unknown command " + Utf16ToUtf8(arguments[next]), nullptr);
    }
    const Operands operands = Operands(arguments).subspan(next + 1);
    if (std::find(operands.begin(), operands.end(), u"--help") != operands.end()) {
        WriteCommandUsage(*command, out);
        return kExitSuccess;
    }
    if (operands.size() != command->operand_count) {
        return UsageError(err, std::string(command->name) + ": wrong number of operands", command);
    }
    return command->run(operands, Streams{out, err});
}

}  // namespace Quorvane::Folioprint::Tools
