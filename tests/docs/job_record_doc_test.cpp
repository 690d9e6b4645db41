// docs/job-record.md states the record's layout, flags and section name as helper/job_record.h defines them.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "helper/job_record.h"
#include "tests/docs/doc_text.h"

namespace Quorvane::Folioprint::Testing {
namespace {

// A field's type as the document writes it.
template <typename T>
std::string TypeName() {
    // Arrays recurse on their element type and append the extent, so a field of 3 uint16_t gives
    // "uint16_t[3]". wchar_t is tested before the integral branch because it is itself integral
    // and would otherwise be spelled as a sized integer. Other integral types become intN_t or
    // uintN_t from their signedness and byte size, so a 4-byte unsigned gives "uint32_t". Any
    // other type stops the build at the static_assert.
    if constexpr (std::is_array_v<T>) {
        return TypeName<std::remove_extent_t<T>>() + "[" + std::to_string(std::extent_v<T>) + "]";
    } else if constexpr (std::is_same_v<T, wchar_t>) {
        return "wchar_t";
    } else {
        static_assert(std::is_integral_v<T>);
        return (std::is_signed_v<T> ? "int" : "uint") + std::to_string(sizeof(T) * 8) + "_t";
    }
}

// One field as the record type defines it: its byte offset, size and type text. Each is compared
// cell by cell with the document's layout table.
struct Field {
    std::string name;
    size_t offset;
    size_t size;
    std::string type;
};

// Stringizes the member name and asks offsetof, sizeof and TypeName, so a renamed, moved or
// retyped member changes the expected row with it.
#define RECORD_FIELD(member)                                                         \
    Field {                                                                          \
#member, offsetof(ZELK_COMMON_MMF, member), sizeof(ZELK_COMMON_MMF::member), \
            TypeName < decltype(ZELK_COMMON_MMF::member)>()                          \
    }

// Every field of the record, in order.
const std::vector<Field> kFields = {
    RECORD_FIELD(version),      RECORD_FIELD(flags),         RECORD_FIELD(driver_008),
    RECORD_FIELD(settingsFile), RECORD_FIELD(driver_418),    RECORD_FIELD(driver_620),
    RECORD_FIELD(driver_624),   RECORD_FIELD(printFinished), RECORD_FIELD(driver_7B8),
    RECORD_FIELD(driver_7D8),   RECORD_FIELD(driver_7E0),    RECORD_FIELD(driver_7E8),
    RECORD_FIELD(driver_7F0),   RECORD_FIELD(openPdf),       RECORD_FIELD(driver_7F8),
    RECORD_FIELD(driver_A00),   RECORD_FIELD(driver_C08),    RECORD_FIELD(alternateJobName),
};

// The cells of each table row between the marker lines, backticks removed; the header and the rule left out.
std::vector<std::vector<std::string>> TableRows(const std::string& document, const std::string& begin) {
    std::vector<std::vector<std::string>> rows;
    // A missing begin or end marker yields no rows, and each test's row-count assertion then
    // reports it.
    const auto block = BlockBetween(document, begin, "<!-- end of checked table");
    if (!block) {
        return rows;
    }
    std::istringstream lines(*block);
    bool header = true;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("|")) {
            continue;
        }
        // The first line starting with '|' is the header; it and the rule line starting with
        // "|---" are skipped.
        if (header || line.starts_with("|---")) {
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        // Dropping the leading '|' and splitting on '|' gives one cell per column. getline yields
        // no empty piece after the trailing '|', so "| 0x0 | 4 |" gives the cells "0x0" and "4".
        std::istringstream parts(line.substr(1));
        for (std::string cell; std::getline(parts, cell, '|');) {
            std::string text;
            for (char c : cell) {
                if (c != '`') {
                    text.push_back(c);
                }
            }
            // Only spaces are trimmed; a cell that is empty or all spaces becomes the empty
            // string.
            const size_t first = text.find_first_not_of(' ');
            const size_t last = text.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : text.substr(first, last - first + 1));
        }
        rows.push_back(cells);
    }
    return rows;
}

class JobRecordDocTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto text = ReadDocFile("job-record.md");
        // An unreadable document stops the test in SetUp, before its body runs.
        ASSERT_TRUE(text) << "docs/job-record.md cannot be read";
        document_ = *text;
    }
    std::string document_;
};

// The layout table: one row per field in record order, each with the field's offset, size and type, the
// rows tiling the record, and a last row at its end.
TEST_F(JobRecordDocTest, LayoutTableIsTheRecordsLayout) {
    // Columns are offset (hex), size (decimal), type and name. One row more than kFields is
    // expected, because the last row states the record's end.
    const auto rows = TableRows(document_, "<!-- checked table: record layout");
    ASSERT_EQ(rows.size(), kFields.size() + 1) << "one row per field and one for the end of the record";
    // `next` is where the previous field ended, and each field must start exactly there: a 4-byte
    // field at 0x0 requires the next one at 0x4.
    size_t next = 0;
    for (size_t i = 0; i < kFields.size(); ++i) {
        const Field& field = kFields[i];
        ASSERT_GE(rows[i].size(), 4u);
        SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + rows[i][3]);
        EXPECT_EQ(rows[i][3], field.name);
        EXPECT_EQ(std::stoul(rows[i][0], nullptr, 16), field.offset);
        EXPECT_EQ(rows[i][1], std::to_string(field.size));
        EXPECT_EQ(rows[i][2], field.type);
        EXPECT_EQ(field.offset, next) << "a gap or an overlap before this field";
        next = field.offset + field.size;
    }
    // Equality with sizeof means there is no padding after the last field; the extra row's offset
    // must state that same size.
    EXPECT_EQ(next, sizeof(ZELK_COMMON_MMF));
    EXPECT_EQ(std::stoul(rows.back()[0], nullptr, 16), sizeof(ZELK_COMMON_MMF));
}

TEST_F(JobRecordDocTest, FlagsTableIsTheHelpersFlags) {
    // Maps each flag's name to its bit value and to the offset of the field the flag marks.
    const std::map<std::string, std::pair<uint32_t, size_t>> flags = {
        {"kCommonMmfFlagSettingsFile", {kCommonMmfFlagSettingsFile, offsetof(ZELK_COMMON_MMF, settingsFile)}},
        {"kCommonMmfFlagOpenPdf", {kCommonMmfFlagOpenPdf, offsetof(ZELK_COMMON_MMF, openPdf)}},
        {"kCommonMmfFlagAlternateJobName",
         {kCommonMmfFlagAlternateJobName, offsetof(ZELK_COMMON_MMF, alternateJobName)}},
    };
    const auto rows = TableRows(document_, "<!-- checked table: flags");
    ASSERT_EQ(rows.size(), flags.size());
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 4u);
        SCOPED_TRACE(row[2]);
        const auto flag = flags.find(row[2]);
        ASSERT_NE(flag, flags.end()) << "no such constant";
        EXPECT_EQ(std::stoul(row[1], nullptr, 16), flag->second.first);
        // Column 0 is the bit number and column 1 its hex value; both must match the constant, so
        // bit 3 must come with 0x8.
        EXPECT_EQ(uint32_t{1} << std::stoul(row[0]), flag->second.first);
        // Column 3 names the marked field with its offset in parentheses. Parsing from the "0x" in
        // base 16 accepts that prefix and stops at the closing parenthesis.
        const size_t open = row[3].find("(0x");
        ASSERT_NE(open, std::string::npos) << "no offset in " << row[3];
        EXPECT_EQ(std::stoul(row[3].substr(open + 1), nullptr, 16), flag->second.second)
            << "the offset of the field it marks";
    }
}

TEST_F(JobRecordDocTest, VersionAndSectionNameExampleAreTheCodes) {
    // The document must say "version N", with N being kCommonMmfVersion.
    EXPECT_NE(document_.find("version " + std::to_string(kCommonMmfVersion)), std::string::npos);
    const auto name = FormCommonMmfName(L"PrinterX", L"bob");
    ASSERT_TRUE(name);
    // Each wchar_t is copied into a char, which keeps the ASCII sample names unchanged for the
    // search in the document.
    const std::string narrow(name->begin(), name->end());
    EXPECT_NE(document_.find("`" + narrow + "`"), std::string::npos) << narrow << " is not in the document";
}

}  // namespace
}  // namespace Quorvane::Folioprint::Testing
