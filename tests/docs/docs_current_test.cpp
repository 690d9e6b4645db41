// The generated and quoted parts of the documents under docs/ match the code they come from.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "settings/files/print_settings.h"
#include "settings/json/json_library.h"
#include "tests/docs/doc_text.h"
#include "tools/settings_doc_tables.h"

namespace Quorvane::Folioprint::Testing {
namespace {

TEST(DocsCurrentTest, SettingsMemberTablesAreTheGeneratorsOutput) {
    const auto document = ReadDocFile("settings-files.md");
    ASSERT_TRUE(document) << "docs/settings-files.md cannot be read";
    const auto block = Tools::GeneratedBlock(*document);
    ASSERT_TRUE(block) << "docs/settings-files.md has lost its generated block's marker lines";
    const std::string tables = Tools::SettingsMemberTables();
    ASSERT_FALSE(tables.empty());
    EXPECT_EQ(*block, tables) << "docs/settings-files.md is out of date: run "
                                 "build/native/bin/settings-doc-tables --update docs/settings-files.md";
}

// Each member of `object` has the row "table.member"; nested objects have tables of their own.
void CheckRows(const std::set<std::string>& rows, const std::string& table, const picojson::object& object,
               size_t* checked) {
    for (const auto& [name, value] : object) {
        EXPECT_TRUE(rows.count(table + "." + name)) << table << "." << name << " has no row";
        ++*checked;
        if (value.is<picojson::object>()) {
            CheckRows(rows, table + "." + name, value.get<picojson::object>(), checked);
        }
    }
}

// Every member the writer puts into a document has its row, under its own section's or nested object's table.
TEST(DocsCurrentTest, SettingsMemberTablesHaveARowForEveryWrittenMember) {
    PrintSettings::PrintSettings settings;
    // Texts in V6, so that it is written with all its members.
    auto& v6 = settings.impl().Notification.V6().data();
    v6.PrintStart = v6.PageStart = v6.PageEnd = v6.PrintEnd = u"notify";
    std::ostringstream out;
    ASSERT_TRUE(settings.Save(out));
    picojson::value root;
    std::istringstream in(out.str().substr(3));
    ASSERT_TRUE(picojson::parse(root, in).empty());

    const std::string tables = Tools::SettingsMemberTables();
    std::set<std::string> rows;  // "Table.Member"
    std::string title;
    std::istringstream lines(tables);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("#### `")) {
            title = line.substr(6, line.size() - 7);
        } else if (line.starts_with("| `")) {
            rows.insert(title + "." + line.substr(3, line.find('`', 3) - 3));
        }
    }

    size_t checked = 0;
    for (const auto& [section, value] : root.get<picojson::object>()) {
        if (value.is<picojson::object>() && section != "Addition") {
            CheckRows(rows, section, value.get<picojson::object>(), &checked);
        }
    }
    EXPECT_GT(checked, 100u);
    EXPECT_EQ(rows.size(), checked) << "a table row names a member the writer does not write";
}

// The first line where two texts differ, with its number; empty when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a);
    std::istringstream right(b);
    std::string left_line;
    std::string right_line;
    for (int number = 1;; ++number) {
        const bool more_left = static_cast<bool>(std::getline(left, left_line));
        const bool more_right = static_cast<bool>(std::getline(right, right_line));
        if (!more_left && !more_right) {
            return a == b ? "" : "a difference in the line ends";
        }
        if (more_left != more_right || left_line != right_line) {
            return "line " + std::to_string(number) + ": \"" + left_line + "\" against \"" + right_line +
                   "\"";
        }
    }
}

TEST(DocsCurrentTest, ComExampleIsQuotedAsItStands) {
    const auto document = ReadDocFile("com-interface.md");
    const auto example = ReadDocFile("examples/com_client.cpp");
    ASSERT_TRUE(document && example);
    const auto quoted =
        BlockBetween(*document, "<!-- quoted from docs/examples/com_client.cpp", "<!-- end of quote");
    ASSERT_TRUE(quoted) << "docs/com-interface.md has lost the quote's marker lines";
    EXPECT_EQ(FirstDifference(*quoted, "```cpp\n" + *example + "```\n"), "")
        << "docs/com-interface.md quotes another text than docs/examples/com_client.cpp";
}

}  // namespace
}  // namespace Quorvane::Folioprint::Testing
