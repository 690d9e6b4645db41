// driver-sim: the printer driver's side of the shared job record, for tests and demonstrations. Opens (or
// creates) the record of a printer and a user under the same name and security as the helper, prints what
// the helper published, and on request sets the print-finished field.

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

#include "helper/job_record.h"
#include "platform/win32/wide_text.h"

using namespace Quorvane::Folioprint;

namespace {

enum ExitCode {
    kExitOk = 0,
    kExitNoSection = 1,  // the section could not be created, opened or mapped
    kExitUsage = 2,
    kExitAbsent = 3,     // --no-create and no section exists
    kExitOldRecord = 4,  // the record's version is below 605
};

constexpr char kUsage[] =
    "usage: driver-sim [options]\n"
    "Opens the shared job record of a printer and a user (creating it when it does not exist), prints\n"
    "its version, flags and the helper's fields, and optionally sets the print-finished field.\n"
    "\n"
    "  --printer NAME   printer name (default: Quorvane Folioprint 7.5)\n"
    "  --user NAME      user name (default: the current user)\n"
    "  --no-create      only open an existing record\n"
    "  --version N      version to lay down when creating (default 605)\n"
    "  --flags N        flags to lay down when creating (default 0; 0x prefix for hex)\n"
    "  --finish[=N]     set the print-finished field to N (default 1)\n"
    "  --hold MS        keep the record open MS milliseconds, then print it again\n"
    "  --help           this text\n"
    "\n"
    "exit codes: 0 done; 1 the section could not be created, opened or mapped; 2 usage error;\n"
    "            3 --no-create and no record exists; 4 the record's version is below 605 (--finish then\n"
    "            writes nothing)\n";

constexpr std::wstring_view kFinishWith = L"--finish=";  // followed by the value to set

using Platform::WideToUtf8;

bool ParseNumber(const std::wstring& text, unsigned long* value) {
    if (text.empty()) {
        return false;
    }
    wchar_t* end = nullptr;
    errno = 0;
    const unsigned long parsed = std::wcstoul(text.c_str(), &end, 0);
    if (errno != 0 || end == nullptr || *end != L'\0' || text[0] == L'-') {
        return false;
    }
    *value = parsed;
    return true;
}

void Print(const ZELK_COMMON_MMF& record) {
    std::printf("version: %u\n", static_cast<unsigned>(record.version));
    std::printf("flags: 0x%08X\n", static_cast<unsigned>(record.flags));
    std::printf("settings file: %s\n", WideToUtf8(RecordFieldText(record.settingsFile)).c_str());
    std::printf("open pdf: %d\n", static_cast<int>(record.openPdf));
    std::printf("alternate job name: %s\n", WideToUtf8(RecordFieldText(record.alternateJobName)).c_str());
    std::printf("print finished: %u\n", static_cast<unsigned>(record.printFinished));
    std::fflush(stdout);
}

// What the command line asks for, read in full before anything is opened.
struct Options {
    std::wstring printer = kDefaultPrinterName;
    std::wstring user;  // empty: the current user
    bool create = true;
    unsigned long version = kCommonMmfVersion;
    unsigned long flags = 0;
    bool finish = false;
    unsigned long finish_value = 1;
    unsigned long hold = 0;
};

enum class ParseResult { kRun, kHelp, kBadArgument };

// Reads the arguments in order into `options`; stops at --help, or at the first argument it cannot take,
// which goes to `bad`.
[[nodiscard]] ParseResult ParseOptions(int argc, wchar_t** argv, Options* options, std::wstring* bad) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
            return ParseResult::kHelp;
        } else if (arg == L"--printer" && has_value) {
            options->printer = argv[++i];
        } else if (arg == L"--user" && has_value) {
            options->user = argv[++i];
        } else if (arg == L"--no-create") {
            options->create = false;
        } else if (arg == L"--version" && has_value && ParseNumber(argv[i + 1], &options->version)) {
            ++i;
        } else if (arg == L"--flags" && has_value && ParseNumber(argv[i + 1], &options->flags)) {
            ++i;
        } else if (arg == L"--finish") {
            options->finish = true;
        } else if (arg.rfind(kFinishWith, 0) == 0 &&
                   ParseNumber(arg.substr(kFinishWith.size()), &options->finish_value)) {
            options->finish = true;
        } else if (arg == L"--hold" && has_value && ParseNumber(argv[i + 1], &options->hold)) {
            ++i;
        } else {
            *bad = arg;
            return ParseResult::kBadArgument;
        }
    }
    return ParseResult::kRun;
}

// Opens (or creates) the record the options name, prints it, sets the print-finished field when asked
// and prints it again after the hold; answers the exit code.
int Run(Options options) {
    if (options.user.empty()) {
        options.user = ReadCommonMmfUserName().value_or(std::wstring());
    }
    if (options.printer.empty() || options.user.empty()) {
        std::fputs("driver-sim: no printer or user name\n", stderr);
        return kExitUsage;
    }
    const auto formed = FormCommonMmfName(options.printer, options.user);
    if (!formed) {
        std::fputs("driver-sim: the section name would be longer than 259 characters\n", stderr);
        return kExitUsage;
    }
    const std::wstring& name = *formed;
    std::printf("section: %s\n", WideToUtf8(name).c_str());

    Platform::unique_handle existing;  // held while the record is opened, so it cannot vanish meanwhile
    if (!options.create) {
        existing.reset(::OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
        if (!existing) {
            std::printf("state: absent\n");
            return kExitAbsent;
        }
    }
    const JobRecordSection mmf = OpenJobRecordSection(name.c_str());
    ZELK_COMMON_MMF* record = mmf.get();
    if (!record) {
        std::fprintf(stderr, "driver-sim: the section could not be opened (error %lu)\n", mmf.error());
        return kExitNoSection;
    }
    std::printf("state: %s\n", mmf.created() ? "created" : "opened");
    if (mmf.created()) {
        InitCommonMmf(record);
        record->version = static_cast<uint32_t>(options.version);
        record->flags = static_cast<uint32_t>(options.flags);
    }
    // A record of a version the driver refuses is not its to write: --finish leaves it alone.
    const bool refused = record->version < kCommonMmfVersion;
    if (options.finish && !refused) {
        *static_cast<volatile uint32_t*>(&record->printFinished) =
            static_cast<uint32_t>(options.finish_value);
    }
    Print(*record);
    if (options.hold > 0) {
        ::Sleep(options.hold);
        std::printf("after %lu ms:\n", options.hold);
        Print(*record);
    }
    return refused ? kExitOldRecord : kExitOk;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    std::wstring bad;
    switch (ParseOptions(argc, argv, &options, &bad)) {
        case ParseResult::kHelp:
            std::fputs(kUsage, stdout);
            return kExitOk;
        case ParseResult::kBadArgument:
            std::fprintf(stderr, "driver-sim: bad argument: %s\n%s", WideToUtf8(bad).c_str(), kUsage);
            return kExitUsage;
        case ParseResult::kRun:
            break;
    }
    return Run(std::move(options));
}
