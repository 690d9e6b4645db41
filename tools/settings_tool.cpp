/*
 * Runs the folioprint-settings command line. RunSettingsTool consumes the global options, which
 * set directory overrides before any command runs. It then finds the command's row in kCommands,
 * answers --help found anywhere among the operands, checks the operand count against the row's
 * limits and only then calls the row's run function with the remaining operands and the two
 * streams. Each command writes its result on out and its failure line or usage text on err,
 * answering 0, 1 or 2. The same table drives the tool's usage text, each command's --help page and
 * the usage shown with a usage error.
 */
#include "tools/settings_tool.h"

#include <algorithm>
#include <limits>
#include <optional>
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
#include "tools/settings_convert.h"
#include "tools/settings_operands.h"
#include "tools/settings_record_json.h"

namespace Quorvane::Folioprint::Tools {

namespace {

using Platform::Utf16ToUtf8;
using Operands = std::span<const std::u16string>;

// Holds references to the caller's streams, so both must outlive the command that uses them.
struct Streams {
    std::ostream& out;
    std::ostream& err;
};

// Writes one line, e.g. Fail(io, "cannot load", "a.ps4") prints "folioprint-settings: cannot load:
// a.ps4", and answers kFailed so callers can return it directly.
ExitCode Fail(const Streams& io, std::string_view what, const std::string& subject) {
    io.err << "folioprint-settings: " << what << ": " << subject << '\n';
    return ExitCode::kFailed;
}

// The file a FILE operand names, when it is one that opens as a settings file; otherwise the reason, which
// is said on standard error (nothing is written on standard output).
Expected<OperandFile, FileProblem> SettingsFileOperand(const std::u16string& operand, const Streams& io) {
    // FileOperand gives both the path to open and the form of the name shown in messages; the
    // probe rejects the file before anything is read or written.
    OperandFile file = FileOperand(operand);
    if (const FileProblem problem = ProbeOperandFile(file.path); problem != FileProblem::kNone) {
        (void)ReportProblem(io.err, problem, file.shown);
        return Unexpected{problem};
    }
    return file;
}

// The usage error of one command.
ExitCode CommandUsageError(const Streams& io, std::u16string_view command, std::string_view message);

// A default-constructed set is saved, so the document holds every member at its default.
ExitCode New(Operands, const Streams& io) {
    const PrintSettings::PrintSettings settings;
    if (!settings.Save(io.out)) {
        return Fail(io, "cannot write the document", "new");
    }
    return ExitCode::kSuccess;
}

ExitCode Show(Operands operands, const Streams& io) {
    // Indexing [0] relies on RunSettingsTool having already checked this command's minimum of one
    // operand.
    const auto file = SettingsFileOperand(operands[0], io);
    if (!file) {
        return ExitCode::kFailed;
    }
    PrintSettings::PrintSettings settings;
    // The load result is kept but not acted on yet: the set is saved whatever happened, so a
    // partial load still gives its document.
    const bool loaded = settings.LoadFromFile(file->path);
    // A settings file that loads only in part: the document of what was read is written.
    if (!settings.Save(io.out)) {
        return Fail(io, "cannot write the document", file->shown);
    }
    // A partly loaded file leaves its document on out and a failure line on err, and answers 1.
    return loaded ? ExitCode::kSuccess : Fail(io, "cannot load", file->shown);
}

ExitCode Name(Operands operands, const Streams& io) {
    const auto file = SettingsFileOperand(operands[0], io);
    if (!file) {
        return ExitCode::kFailed;
    }
    // Once the file has passed the probe this always succeeds; the display-name lookup supplies
    // its own fallback.
    io.out << Utf16ToUtf8(ReadSettingsDisplayName(file->path)) << '\n';
    return ExitCode::kSuccess;
}

ExitCode Resolve(Operands operands, const Streams& io) {
    const std::u16string path = ResolveSettingsPath(operands[0]);
    // An empty path is the resolver's answer for a name it did not find.
    if (path.empty()) {
        return Fail(io, "no settings file found", Utf16ToUtf8(operands[0]));
    }
    io.out << Utf16ToUtf8(path) << '\n';
    return ExitCode::kSuccess;
}

ExitCode List(Operands operands, const Streams& io) {
    SettingsSearch search;
    // First starts the search and Next continues it until it yields no entry; each entry is
    // written as its path, a tab, then its display name.
    for (auto entry = search.First(operands[0]); entry; entry = search.Next()) {
        io.out << Utf16ToUtf8(entry->path) << '\t' << Utf16ToUtf8(entry->display_name) << '\n';
    }
    // Success depends on whether the search started, not on how many entries it found.
    return search.started() ? ExitCode::kSuccess
                            : Fail(io, "cannot search the folder", Utf16ToUtf8(operands[0]));
}

// convert FILE, or convert --out FOLDER [--force] FILE|FOLDER...
ExitCode Convert(Operands operands, const Streams& io) {
    // With --out, folder holds the target; replace records --force.
    std::optional<std::u16string> folder;
    bool replace = false;
    // Options are read only while operands start with "--": "convert --out d --force a b" leaves
    // folder d, replace set and operands {a, b}.
    for (; !operands.empty() && operands[0].starts_with(u"--"); operands = operands.subspan(1)) {
        if (operands[0] == u"--force") {
            replace = true;
        } else if (operands[0] == u"--out" && operands.size() > 1 && !operands[1].empty()) {
            operands = operands.subspan(1);
            folder = operands[0];
        } else if (operands[0] == u"--out") {
            return CommandUsageError(io, u"convert", "--out needs a folder");
        } else {
            return CommandUsageError(io, u"convert", "unknown option " + Utf16ToUtf8(operands[0]));
        }
    }
    // In folder mode every remaining operand is a FILE or FOLDER, and the converter reports on its
    // own streams.
    if (folder) {
        if (operands.empty()) {
            return CommandUsageError(io, u"convert", "convert --out: no FILE or FOLDER");
        }
        return ConvertIntoFolder(*folder, replace, operands, io.out, io.err);
    }
    // --force only decides whether existing files in the output folder are replaced, so without
    // --out it has no meaning.
    if (replace) {
        return CommandUsageError(io, u"convert", "--force goes with --out");
    }
    // The table allows this command any number of operands for the sake of the --out form, so the
    // single-file form checks its count here: "convert a b" answers 2.
    if (operands.size() != 1) {
        return CommandUsageError(io, u"convert", "convert: wrong number of operands");
    }
    const auto file = SettingsFileOperand(operands[0], io);
    if (!file) {
        return ExitCode::kFailed;
    }
    // A settings file that loads only in part: the document of what was read is written.
    const ConvertedDocument converted = ConvertSettingsFile(file->path);
    // Nothing is printed unless the document was produced, so a failure never leaves half a
    // document on out.
    if (!converted.written) {
        return Fail(io, "cannot write the document", file->shown);
    }
    io.out << converted.document;
    return converted.loaded ? ExitCode::kSuccess : Fail(io, "cannot load", file->shown);
}

// Zero-filled first, so that the fields the loader leaves alone show as 0.
ExitCode Record(Operands operands, const Streams& io) {
    PrintSettings::SettingsRecord record{};
    // The operand is not probed first: the loader itself answers for a missing or unrecognised
    // file, and the record is written whatever it answers.
    const PrintSettings::LoaderResult result =
        PrintSettings::SettingsFileLoader(FileOperand(operands[0]).path.c_str(), record);
    WriteRecordJson(result, record, io.out);
    // Released only after the JSON is written, because the writer reads through the record's
    // pointer fields.
    PrintSettings::ReleaseSettingsRecord(&record);
    // Only kLoaded counts as success; every other loader result answers 1.
    return result == PrintSettings::kLoaded ? ExitCode::kSuccess
                                            : Fail(io, "cannot load", Utf16ToUtf8(operands[0]));
}

ExitCode Check(Operands operands, const Streams& io) {
    // Folders are expanded into their settings files; folders that cannot be searched are
    // collected and reported apart from the files.
    const ExpandedOperands expanded = ExpandOperands(operands);
    for (const std::string& unsearchable : expanded.unsearchable) {
        (void)Fail(io, "cannot search the folder", unsearchable);  // the exit code counts it below
    }
    // Totals cover only the files the checker could read.
    CheckCounts total;
    size_t checked = 0;
    for (const OperandFile& file : expanded.files) {
        // The checker answers nothing for a file it could not read; such files are counted as
        // unread and not added to the totals.
        if (const auto counts = CheckSettingsFile(file.path, file.shown, io.out, io.err)) {
            ++checked;
            total.errors += counts->errors;
            total.warnings += counts->warnings;
            total.notes += counts->notes;
        }
    }
    // E.g. five expanded files of which four were read gives one unread file.
    const size_t unread = expanded.files.size() - checked;
    // One FILE reads as a compiler's diagnostics of one file: nothing to add up.
    if (operands.size() != 1 || Platform::IsDirectory(operands[0])) {
        io.out << "checked " << Count(checked, "file") << ": " << Count(total.errors, "error") << ", "
               << Count(total.warnings, "warning") << ", " << Count(total.notes, "note");
        if (unread > 0) {
            io.out << "; " << Count(unread, "file") << " could not be read";
        }
        io.out << '\n';
    }
    // Notes alone leave the run at 0; an unsearchable folder or an unread file makes it 1 even
    // when no file reports an error.
    const bool clean =
        total.errors == 0 && total.warnings == 0 && unread == 0 && expanded.unsearchable.empty();
    return clean ? ExitCode::kSuccess : ExitCode::kFailed;
}

// One schema for settings documents and the administrator file: its Administrator object is a member
// that only the administrator file holds.
ExitCode Schema(Operands, const Streams& io) {
    // Starts from the settings-document schema and adds the Administrator member to it.
    picojson::value schema = PrintSettings::Json::SettingsSchema();
    // Builds a {"type", "description"} schema entry for one restriction.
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
    // The Administrator object sets additionalProperties to false, so a misspelt restriction name
    // is flagged like any other unknown member.
    schema.get("properties").get<picojson::object>()[Administrator::kAdministratorMember] =
        picojson::value(picojson::object{
            {"type", picojson::value("object")},
            {"properties", picojson::value(restrictions)},
            {"additionalProperties", picojson::value(false)},
            {"description", picojson::value("administrator file only: the restrictions it sets")},
        });
    // Written pretty-printed, with no trailing line feed added.
    io.out << schema.serialize(true);
    return ExitCode::kSuccess;
}

// As the upper operand limit, the largest size_t means the count check can never reject a command
// for having too many operands.
constexpr size_t kAny = std::numeric_limits<size_t>::max();

// One row of the command table: the dispatcher, the tool's usage text and the command's help page
// all read it.
struct Command {
    std::string_view name;
    // As shown in the usage text; each further form of the command after a line feed.
    std::string_view operands;
    // Both limits are inclusive and are checked before run is called, so run can index operands
    // below min_operands.
    size_t min_operands;
    size_t max_operands;
    std::string_view summary;
    std::string_view details;  // COMMAND --help: what it reads and writes
    std::string_view exits;    // COMMAND --help: what its exit codes 0 and 1 mean
    // Called with only the operands that follow the command's name; global options have already
    // been consumed.
    ExitCode (*run)(Operands operands, const Streams& io);
};

// Help text shared by several commands' details; both macros are undefined right after the table.
#define FOLIO_FILE_OPERAND                                                                               \
    "FILE is a file when one of that name exists (a path, or a name in the current folder); otherwise\n" \
    "it is a settings name, looked up in the settings folders as the driver looks it up.\n"

// What a command that writes nothing misleading says of files it cannot take.
#define FOLIO_NOT_A_SETTINGS_FILE                                                                          \
    "When FILE does not exist, is a folder, cannot be opened or is not a settings file (its first bytes\n" \
    "are no settings format: a JSON document begins with the UTF-8 byte-order mark), the reason is said\n" \
    "on standard error and nothing is written.\n"

// Adding a command is adding a row.
constexpr Command kCommands[] = {
    {"new", "", 0, 0, "write the JSON document of a new settings set",
     "Reads nothing; writes the JSON settings document of a new set (every member at its default).\n",
     "0 written; 1 the document could not be written", New},
    {"show", "FILE", 1, 1, "load FILE (a file or a settings name) and write its JSON document",
     FOLIO_FILE_OPERAND
     "Reads it as a settings set (JSON document or chunked binary file, as the settings search does) and\n"
     "writes the set as a JSON document. A settings file that does not load completely (a broken\n"
     "document, a file cut short, an older binary format) still gives the document of what was "
     "read.\n" FOLIO_NOT_A_SETTINGS_FILE,
     "0 loaded and written; 1 FILE did not load completely (its document is written), or it could not\n"
     "be read or is not a settings file (nothing is written), or the document could not be written",
     Show},
    {"name", "FILE", 1, 1, "write the display name of the settings file FILE",
     FOLIO_FILE_OPERAND
     "Reads it as the settings search does and writes the name it lists it under: its PSName, else its\n"
     "file name (also for a settings file that does not load).\n" FOLIO_NOT_A_SETTINGS_FILE,
     "0 the name is written; 1 FILE could not be read or is not a settings file (nothing is written)", Name},
    {"resolve", "NAME", 1, 1, "write the full path of the settings file NAME stands for",
     "Reads no file: NAME is looked up as the driver looks up a settings name, over the settings folders\n"
     "and extensions.\n",
     "0 found; 1 no settings file found", Resolve},
    {"list", "FOLDER", 1, 1, "write each settings file of FOLDER: full path, a tab, display name",
     "Reads every settings file in FOLDER as the settings search does.\n",
     "0 listed; 1 FOLDER cannot be searched", List},
    {"check", "FILE|FOLDER...", 1, kAny,
     "explain where each file does not read as written (JSON, administrator or binary)",
     FOLIO_FILE_OPERAND
     "A FOLDER stands for its settings files, as list finds them, in name order; its other files are\n"
     "passed over. Reads each file as the loader does and writes one line per finding:\n"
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
     "findings are 1:1.\n"
     "A file that does not exist, is a folder, cannot be opened or is not a settings file (and does not\n"
     "look like a JSON document either) is named on standard error. Unless the one operand is a FILE, a\n"
     "last line counts them: checked N files: E errors, W warnings, K notes[; M files could not be read]\n",
     "0 no error or warning in any file (notes only, or nothing); 1 an error or a warning, or a file or\n"
     "folder that could not be read",
     Check},
    {"schema", "", 0, 0, "write the JSON Schema (draft 2020-12) of settings documents",
     "Reads nothing; writes the schema of the settings document, made from the member lists the reader\n"
     "and writer use: every member with its kind and range, additionalProperties false so that editors\n"
     "flag misspelt names. Point a document's editor at it (the repository keeps a copy in\n"
     "settings/json/settings.schema.json).\n",
     "0 written", Schema},
    {"convert", "FILE\n--out FOLDER [--force] FILE|FOLDER...", 1, kAny,
     "load the settings file FILE in any format and write its JSON document",
     FOLIO_FILE_OPERAND
     "Reads FILE, a JSON document or a binary settings file of any version; the settings it holds are\n"
     "written as a JSON document, as show writes them. The administrator file is not applied: the document\n"
     "holds FILE's own values (record shows what the driver gets). A settings file that does not load\n"
     "completely still gives the document of what was read. A set holding a TrimBox or BleedBox value\n"
     "that is not a finite number cannot be written as a document: nothing is written (record shows such\n"
     "values).\n" FOLIO_NOT_A_SETTINGS_FILE
     "With --out FOLDER, each FILE, and each settings file of each FOLDER (as list finds them), is\n"
     "written into FOLDER (created when missing) as its name with the extension .ps4, exactly as one\n"
     "convert writes it; a file already there is kept unless --force is given, and of two files of one\n"
     "name the first is written. A last line counts the files and names each one not written, or written\n"
     "from a file that did not load completely, with the reason:\n"
     "converted N files into FOLDER: W written (P in part), F not written[; failed: FILE (why), ...]\n",
     "0 loaded and written (with --out: every file); 1 a file did not load completely (its document is\n"
     "written), or could not be read, is not a settings file or its document could not be written",
     Convert},
    {"record", "FILE", 1, 1, "load the settings file FILE and write the flat record it fills, as JSON",
     FOLIO_FILE_OPERAND
     "Reads FILE through the settings-file loader and writes {\"LoaderResult\": n, \"Record\": {...}}: the "
     "loader's result (0 loaded;\n"
     "1 no such file, an unrecognised format or a document that cannot be loaded; 1, 2 or 3 a binary file\n"
     "its reader could not take) and one member per record field, named as the field, in the\n"
     "record's order. Texts are cut at their first zero; NotificationNameBlock is the lowercase hex of its\n"
     "256 bytes; texts and lists the record does not hold are null; ExtraEntries lists each chunk with its\n"
     "data in hex. A TrimBox or BleedBox value that is not a finite number (NaN, infinite) is written as\n"
     "null. Fields the file does not set keep their initial values, or 0. The record is written whatever\n"
     "the result, also for a FILE that does not exist or is not a settings file: it is the loader's "
     "answer.\n",
     "0 the loader's result is 0; 1 any other result", Record},
};

#undef FOLIO_FILE_OPERAND
#undef FOLIO_NOT_A_SETTINGS_FILE

// Shown in the tool's usage text and at the end of every command's help page.
constexpr std::string_view kGlobalOptions =
    "global options:\n"
    "  --product-dir DIR  the product directory (in place of FOLIOPRINT_PRODUCT_DIR or the registry)\n"
    "  --appdata DIR      the roaming application-data folder\n"
    "  --help             this text\n";

constexpr std::string_view kExitCodes = "exit codes: 0 success, 1 the operation failed, 2 usage error\n";
// Appended after each command's exits text, e.g. "0 found; 1 no settings file found; 2 usage
// error".
constexpr std::string_view kUsageExit = "; 2 usage error\n";

// The forms of a command's operands, one per usage line.
std::vector<std::string_view> Forms(const Command& command) {
    // Splits the operand text at line feeds: "" gives one empty form, and "FILE\n--out FOLDER ..."
    // gives two.
    std::vector<std::string_view> forms;
    std::string_view rest = command.operands;
    for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        forms.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    forms.push_back(rest);
    return forms;
}

// Lists every form of every command, one per line, with the summary only on each command's first
// form.
void WriteToolUsage(std::ostream& out) {
    out << "usage: folioprint-settings [GLOBAL OPTIONS] COMMAND [OPERANDS]\n"
           "       folioprint-settings COMMAND --help\n\n"
        << kGlobalOptions << "\ncommands:\n";
    for (const Command& command : kCommands) {
        std::string_view summary = command.summary;
        for (const std::string_view form : Forms(command)) {
            // The space is left out for an empty form, so "new" is shown bare.
            const std::string head =
                std::string(command.name) + (form.empty() ? "" : " ") + std::string(form);
            out << "  " << head;
            if (!summary.empty()) {
                // Pads the head to 16 characters, or to one space when it is longer: "show FILE"
                // (9) gets 7 spaces.
                out << std::string(head.size() < 16 ? 16 - head.size() : 1, ' ') << summary;
            }
            out << '\n';
            // Cleared so that further forms of the same command show no summary.
            summary = {};
        }
    }
    out << '\n' << kExitCodes;
}

// The first form is led by "usage:"; further forms get six spaces, so the lines stay aligned.
void WriteCommandUsage(const Command& command, std::ostream& out) {
    std::string_view lead = "usage:";
    for (const std::string_view form : Forms(command)) {
        out << lead << " folioprint-settings [GLOBAL OPTIONS] " << command.name << (form.empty() ? "" : " ")
            << form << '\n';
        lead = "      ";
    }
    out << '\n'
        << command.summary << "\n\n"
        << command.details << '\n'
        << kGlobalOptions << "\nexit codes: " << command.exits << kUsageExit;
}

// Writes the message on err, then the command's own page when the command is known or the tool's
// usage otherwise, and answers kUsage (2).
ExitCode UsageError(std::ostream& err, std::string_view message, const Command* command) {
    err << "folioprint-settings: " << message << "\n\n";
    if (command) {
        WriteCommandUsage(*command, err);
    } else {
        WriteToolUsage(err);
    }
    return ExitCode::kUsage;
}

// Each row's name is converted to UTF-16 for an exact, case-sensitive comparison; nullptr when no
// row matches.
const Command* FindCommand(std::u16string_view name) {
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Command& command) {
        return Platform::Utf8ToUtf16(command.name) == name;
    });
    return found == std::end(kCommands) ? nullptr : &*found;
}

// The name is looked up again so that the command's own page follows the message; a name that
// matches no row gets the tool's usage.
ExitCode CommandUsageError(const Streams& io, std::u16string_view command, std::string_view message) {
    return UsageError(io.err, message, FindCommand(command));
}

}  // namespace

// Global options come first; the first argument that does not start with "--" is the command.
ExitCode RunSettingsTool(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err) {
    size_t next = 0;
    for (; next < arguments.size() && arguments[next].starts_with(u"--"); ++next) {
        const std::u16string& option = arguments[next];
        // --help among the global options answers 0 at once, whatever follows it.
        if (option == u"--help") {
            WriteToolUsage(out);
            return ExitCode::kSuccess;
        }
        const bool product_dir = option == u"--product-dir";
        if (!product_dir && option != u"--appdata") {
            return UsageError(err, "unknown option " + Utf16ToUtf8(option), nullptr);
        }
        // Moves next onto the option's value so the loop skips it; a missing or empty value is a
        // usage error.
        if (++next == arguments.size() || arguments[next].empty()) {
            return UsageError(err, Utf16ToUtf8(option) + " needs a folder", nullptr);
        }
        // The product directory is made absolute here, so a relative one is taken from the working
        // directory; the application-data folder is passed on as given.
        if (product_dir) {
            // A relative folder is taken from where the tool runs, as typed.
            SetProductDirOverride(Platform::AbsolutePath(arguments[next]));
        } else {
            Platform::SetRoamingAppDataFolderOverride(arguments[next]);
        }
    }
    // Options alone, with no command after them, are a usage error.
    if (next == arguments.size()) {
        return UsageError(err, "no command", nullptr);
    }
    const Command* command = FindCommand(arguments[next]);
    if (!command) {
        return UsageError(err, "unknown command " + Utf16ToUtf8(arguments[next]), nullptr);
    }
    // Everything after the command's name belongs to the command.
    const Operands operands = Operands(arguments).subspan(next + 1);
    // --help anywhere among the operands wins, even with a wrong operand count: "show a b --help"
    // writes show's page and answers 0.
    if (std::find(operands.begin(), operands.end(), u"--help") != operands.end()) {
        WriteCommandUsage(*command, out);
        return ExitCode::kSuccess;
    }
    // The count is checked against the row's inclusive limits before the command runs, so run
    // never sees too few or too many operands.
    if (operands.size() < command->min_operands || operands.size() > command->max_operands) {
        return UsageError(err, std::string(command->name) + ": wrong number of operands", command);
    }
    return command->run(operands, Streams{out, err});
}

}  // namespace Quorvane::Folioprint::Tools
