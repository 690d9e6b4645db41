#include "tools/settings_tool.h"

#include <algorithm>
#include <ostream>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/catalog/product_dir.h"
#include "settings/catalog/settings_folders.h"
#include "settings/files/administrator.h"
#include "settings/files/print_settings.h"
#include "settings/files/settings_file_loader.h"
#include "settings/json/json_library.h"
#include "settings/json/json_schema.h"
#include "settings/search/settings_display_name.h"
#include "settings/search/settings_search.h"
#include "tools/settings_check.h"
#include "tools/settings_record_json.h"

namespace Quorvane::Folioprint::Tools {

namespace {

using Platform::kPathSeparator;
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

// An operand naming an existing file (relative to the current folder, or a path) is that file; only
// another is looked up as a settings name through the settings folders. A file given by its bare name gets
// a leading "./" so that the settings object, which looks bare names up, takes it as a path.
std::u16string OperandPath(const std::u16string& operand) {
    if (Platform::IsFile(operand)) {
        const bool bare = operand.find(kPathSeparator) == std::u16string::npos;
        return bare ? std::u16string(u".") + kPathSeparator + operand : operand;
    }
    const std::u16string resolved = ResolveSettingsPath(operand);
    return resolved.empty() ? operand : resolved;
}

// Findings name the file as given when it was given as a file, else as found.
std::string ShownPath(const std::u16string& operand, const std::u16string& path) {
    return Utf16ToUtf8(Platform::IsFile(operand) ? operand : path);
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
    const bool loaded = settings.LoadFromFile(OperandPath(operands[0]));
    // The document of whatever the set holds is written either way.
    if (!settings.Save(io.out)) {
        return Fail(io, "cannot write the document", operands[0]);
    }
    return loaded ? kExitSuccess : Fail(io, "cannot load", operands[0]);
}

int Name(Operands operands, const Streams& io) {
    io.out << Utf16ToUtf8(ReadSettingsDisplayName(OperandPath(operands[0]))) << '\n';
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

// The document of whatever the set holds is written even when the file did not load. A JSON document is
// read as it stands, as show reads it: going through the loader would bake the administrator file's forced
// values into the converted document (record shows those, as the driver gets them).
int Convert(Operands operands, const Streams& io) {
    PrintSettings::PrintSettings settings;
    const std::u16string path = OperandPath(operands[0]);
    const bool loaded = settings.impl().ProbeFileType(path) == kFormatJson
                            ? settings.LoadFromFile(path)
                            : settings.impl().LoadRecordFile(path) == PrintSettings::kResultOk;
    if (!settings.Save(io.out)) {
        return Fail(io, "cannot write the document", operands[0]);
    }
    return loaded ? kExitSuccess : Fail(io, "cannot load", operands[0]);
}

// Zero-filled first, so that the fields the loader leaves alone show as 0.
int Record(Operands operands, const Streams& io) {
    PrintSettings::SettingsRecord record{};
    const PrintSettings::LoaderResult result =
        PrintSettings::SettingsFileLoader(OperandPath(operands[0]).c_str(), record);
    WriteRecordJson(result, record, io.out);
    PrintSettings::ReleaseSettingsRecord(&record);
    return result == PrintSettings::kLoaded ? kExitSuccess : Fail(io, "cannot load", operands[0]);
}

int Check(Operands operands, const Streams& io) {
    const std::u16string path = OperandPath(operands[0]);
    return CheckSettingsFile(path, ShownPath(operands[0], path), io.out, io.err);
}

// One schema for settings documents and the administrator file: its Administrator object is a member
// that only the administrator file holds.
int Schema(Operands, const Streams& io) {
    picojson::value schema = PrintSettings::Json::SettingsSchema();
    const auto member = [](const char* type, const char* description) {
        return picojson::value(
            picojson::object{{"type", picojson::value(type)}, {"description", picojson::value(description)}});
    };
    const picojson::object restrictions{
        {Administrator::kNoSettingTabsMember, member("boolean", "hide the settings tabs")},
        {Administrator::kPSFileMember,
         member("string", "name or path of a settings file loaded before the user's document")},
        {Administrator::kPDFFileNameMember, member("string", "a PDF file name the administrator fixes")},
        {Administrator::kOutputFolderMember, member("string", "an output folder the administrator fixes")},
    };
    schema.get("properties").get<picojson::object>()[Administrator::kAdministratorMember] =
        picojson::value(picojson::object{
            {"type", picojson::value("object")},
            {"properties", picojson::value(restrictions)},
            {"additionalProperties", picojson::value(false)},
            {"description", picojson::value("administrator file only: the restrictions it sets")},
        });
    io.out << schema.serialize(true);
    return kExitSuccess;
}

struct Command {
    std::string_view name;
    std::string_view operands;  // as shown in the usage text
    size_t operand_count;
    std::string_view summary;
    std::string_view details;  // COMMAND --help: what it reads and writes
    std::string_view exits;    // COMMAND --help: what its exit codes 0 and 1 mean
    int (*run)(Operands operands, const Streams& io);
};

#define FOLIO_FILE_OPERAND                                                                               \
    "FILE is a file when one of that name exists (a path, or a name in the current folder); otherwise\n" \
    "it is a settings name, looked up in the settings folders as the driver looks it up.\n"

// Adding a command is adding a row.
constexpr Command kCommands[] = {
    {"new", "", 0, "write the JSON document of a new settings set",
     "Reads nothing; writes the JSON settings document of a new set (every member at its default).\n",
     "0 written; 1 the document could not be written", New},
    {"show", "FILE", 1, "load FILE (a file or a settings name) and write its JSON document",
     FOLIO_FILE_OPERAND
     "Reads it as a settings set (JSON document or chunked binary file, as the settings search does) and\n"
     "writes the set as a JSON document; when it does not load, the document of what was read is written.\n",
     "0 loaded and written; 1 FILE did not load (or the document could not be written)", Show},
    {"name", "FILE", 1, "write the display name of the settings file FILE",
     FOLIO_FILE_OPERAND
     "Reads it as the settings search does and writes the name it lists it under: its PSName, else its\n"
     "file name.\n",
     "0 always (a file that does not load is listed under its file name)", Name},
    {"resolve", "NAME", 1, "write the full path of the settings file NAME stands for",
     "Reads no file: NAME is looked up as the driver looks up a settings name, over the settings folders\n"
     "and extensions.\n",
     "0 found; 1 no settings file found", Resolve},
    {"list", "FOLDER", 1, "write each settings file of FOLDER: full path, a tab, display name",
     "Reads every settings file in FOLDER as the settings search does.\n",
     "0 listed; 1 FOLDER cannot be searched", List},
    {"check", "FILE", 1, "explain where FILE does not read as written (JSON, administrator or binary)",
     FOLIO_FILE_OPERAND
     "Reads FILE as the loader does and writes one line per finding:\n"
     "FILE:LINE:COLUMN: error|warning|note: message\n"
     "(errors: the file, or part of it, does not load; warnings: it loads, but not as written; notes: what\n"
     "the file does, and values the reader changes although the driver takes both alike).\n"
     "JSON documents: syntax errors and what the partial document still gives, a missing or malformed\n"
     "PSComment, sections that are not objects, unknown members (with the nearest known name), values of\n"
     "the wrong kind and the value used instead, values pulled into range, texts cut at a NUL. An\n"
     "administrator file (administrator.ps4a, or any document with an Administrator object) also gets its\n"
     "restrictions checked, a note for each setting it forces over the user's, and whether the driver\n"
     "applies it (only from the machine-wide product directory). Binary files: the format and version, the\n"
     "chunks as the reader walks them, and the item at which a file cut short ends. Positions of binary\n"
     "findings are 1:1.\n",
     "0 no error or warning (notes only, or nothing); 1 an error or a warning, or FILE cannot be read\n"
     "(said on standard error)",
     Check},
    {"schema", "", 0, "write the JSON Schema (draft 2020-12) of settings documents",
     "Reads nothing; writes the schema of the settings document, made from the member lists the reader\n"
     "and writer use: every member with its kind and range, additionalProperties false so that editors\n"
     "flag misspelt names. Point a document's editor at it (the repository keeps a copy in\n"
     "settings/json/settings.schema.json).\n",
     "0 written", Schema},
    {"convert", "FILE", 1, "load the settings file FILE in any format and write its JSON document",
     FOLIO_FILE_OPERAND
     "Reads FILE, a JSON document or a binary settings file of any version; the settings it holds are\n"
     "written as a JSON document, as show writes them. The administrator file is not applied: the document\n"
     "holds FILE's own values (record shows what the driver gets). When FILE cannot be loaded, the\n"
     "document of what was read is still written. A set holding a TrimBox or BleedBox value that is not a\n"
     "finite number cannot be written as a document: nothing is written (record shows such values).\n",
     "0 loaded and written; 1 FILE did not load, or the document could not be written", Convert},
    {"record", "FILE", 1, "load the settings file FILE and write the flat record it fills, as JSON",
     FOLIO_FILE_OPERAND
     "Reads FILE through the settings-file loader and writes {\"LoaderResult\": n, \"Record\": {...}}: the "
     "loader's result (0 loaded;\n"
     "1 no such file, an unrecognised format or a document that cannot be loaded; 1, 2 or 3 a binary file\n"
     "its reader could not take) and one member per record field, named as the field, in the\n"
     "record's order. Texts are cut at their first zero; NotificationNameBlock is the lowercase hex of its\n"
     "256 bytes; texts and lists the record does not hold are null; ExtraEntries lists each chunk with its\n"
     "data in hex. A TrimBox or BleedBox value that is not a finite number (NaN, infinite) is written as\n"
     "null. Fields the file does not set keep their initial values, or 0.\n",
     "0 the loader's result is 0; 1 any other result", Record},
};

#undef FOLIO_FILE_OPERAND

constexpr std::string_view kGlobalOptions =
    "global options:\n"
    "  --product-dir DIR  the product directory (in place of FOLIOPRINT_PRODUCT_DIR or the registry)\n"
    "  --appdata DIR      the roaming application-data folder\n"
    "  --help             this text\n";

constexpr std::string_view kExitCodes = "exit codes: 0 success, 1 the operation failed, 2 usage error\n";
constexpr std::string_view kUsageExit = "; 2 usage error\n";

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
    out << "\n\n"
        << command.summary << "\n\n"
        << command.details << '\n'
        << kGlobalOptions << "\nexit codes: " << command.exits << kUsageExit;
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
