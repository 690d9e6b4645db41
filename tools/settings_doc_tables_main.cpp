// settings-doc-tables: prints the JSON settings document's member tables for docs/settings-files.md, checks
// the document's generated block against them, or rewrites it.

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/settings_doc_tables.h"

namespace {

constexpr char kUsage[] =
    "usage: settings-doc-tables                print the member tables\n"
    "       settings-doc-tables --check FILE   exit 1 when FILE's generated block differs from them\n"
    "       settings-doc-tables --update FILE  rewrite FILE's generated block\n"
    "exit codes: 0 done (or up to date), 1 out of date or FILE unreadable, 2 usage error\n";

// Read in binary so the block is compared byte for byte, with no newline translation; only a
// failed open is reported.
Quorvane::Folioprint::Expected<std::string, Quorvane::Folioprint::Tools::BlockProblem> ReadWhole(
    const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Quorvane::Folioprint::Unexpected{Quorvane::Folioprint::Tools::BlockProblem::kUnreadable};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Quorvane::Folioprint::Tools;
    // The tables are built before the options are looked at, so even a plain print fails when the
    // reader rejects the skeleton document.
    const std::string tables = SettingsMemberTables();
    if (tables.empty()) {
        std::cerr << "settings-doc-tables: the reader did not take the empty sections\n";
        return 1;
    }
    if (argc == 1) {
        std::cout << tables;
        return 0;
    }
    const std::string option = argv[1];
    // Accepts exactly one option, `--check` or `--update`, followed by one FILE.
    if (argc != 3 || (option != "--check" && option != "--update")) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string path = argv[2];
    const auto document = ReadWhole(path);
    // A failed read has the same `Expected` type, so its error carries into `block` and one test
    // covers both an unreadable FILE and a missing block.
    const auto block = document ? GeneratedBlock(*document) : document;
    if (!block) {
        std::cerr << "settings-doc-tables: " << path << ": unreadable, or without the generated block\n";
        return 1;
    }
    if (option == "--check") {
        if (*block != tables) {
            std::cerr << "settings-doc-tables: " << path
                      << " is out of date; run settings-doc-tables --update " << path << "\n";
            return 1;
        }
        return 0;
    }
    // An up-to-date FILE is not opened for writing, so it stays untouched.
    if (*block != tables) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // Cannot fail here: `GeneratedBlock` already found both markers in this same document.
        out << *WithGeneratedBlock(*document, tables);
        // Tested after the write, so it catches a failed open as well as a failed write.
        if (!out) {
            std::cerr << "settings-doc-tables: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
