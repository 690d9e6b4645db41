// The reference tables of the JSON settings document's sections, written from the reader's member lists.

#include "tools/settings_doc_tables.h"

#include <charconv>
#include <cstdint>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "settings/files/print_settings.h"
#include "settings/json/json_member_meanings.h"
#include "settings/json/json_members.h"
#include "settings/json/json_rule_text.h"
#include "settings/model/file_signatures.h"

namespace Quorvane::Folioprint::Tools {

namespace {

using PrintSettings::FontNameSet;
using PrintSettings::PrintSettings_impl;
using PrintSettings::Json::DescribeRule;
using PrintSettings::Json::DescribeUnsignedRule;
using PrintSettings::Json::FloatRange;
using PrintSettings::Json::IntRule;
using PrintSettings::Json::ObjectForm;

// `std::to_chars` with no format or precision writes the shortest text that reads back as the same
// float, so 0.1f shows as "0.1" rather than a long decimal expansion; 32 chars hold any such form.
std::string Number(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Widening to the largest integer type of the same signedness lets one `std::to_string` overload
// serve every width, e.g. a `uint8_t` of 200 prints "200" and not a character.
template <typename Field>
std::string Number(Field value) {
    if constexpr (std::is_signed_v<Field>) {
        return std::to_string(static_cast<long long>(value));
    } else {
        return std::to_string(static_cast<unsigned long long>(value));
    }
}

// Wraps text as a Markdown code span; the text is put in as it stands.
std::string Code(std::string_view text) {
    return "`" + std::string(text) + "`";
}

// A field's value as the tables show it.
std::string Shown(bool value) {
    return value ? "true" : "false";
}
std::string Shown(float value) {
    return Number(value);
}
// An empty text is shown as the word "empty", so that it differs from a quoted value; other texts
// are quoted and converted to UTF-8.
std::string Shown(const std::u16string& value) {
    return value.empty() ? "empty" : "\"" + Platform::Utf16ToUtf8(value) + "\"";
}
// Joins the set's names in its own iteration order, each quoted as `Shown` shows a text, with ", "
// between them.
std::string Shown(const FontNameSet& fonts) {
    if (fonts.empty()) {
        return "empty";
    }
    std::string shown;
    for (const std::u16string& font : fonts) {
        shown += (shown.empty() ? "" : ", ") + Shown(font);
    }
    return shown;
}
// Reached only by integer fields: for `bool`, `float`, text and font sets the non-template
// overloads above win the tie with this template.
template <typename Field>
std::string Shown(Field value) {
    return Number(value);
}

// The name in the Field column. `bool` must be tested before the integral branch, since it is
// integral and would otherwise show as "u8"; integers give their signedness and bit width, e.g.
// `int16_t` gives "i16"; any other type stops the build at the `static_assert`.
template <typename Field>
std::string FieldType() {
    if constexpr (std::is_same_v<Field, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<Field, float>) {
        return "f32";
    } else if constexpr (std::is_same_v<Field, std::u16string>) {
        return "text";
    } else if constexpr (std::is_same_v<Field, FontNameSet>) {
        return "set of texts";
    } else {
        static_assert(std::is_integral_v<Field>);
        return (std::is_signed_v<Field> ? "i" : "u") + std::to_string(sizeof(Field) * 8);
    }
}

// A member's meaning with its coded values; "?" where the table of meanings has none (a test finds it).
std::string Meaning(const std::string& path) {
    // `path` is the dotted name that `TableWriter::Add` builds, the table title plus the member,
    // e.g. "Section.Inner.member".
    const PrintSettings::Json::MemberMeaning* meaning = PrintSettings::Json::FindMemberMeaning(path);
    if (!meaning) {
        return "?";
    }
    std::string text = meaning->meaning;
    for (size_t i = 0; i < meaning->codes.size(); ++i) {
        // Coded values follow the meaning as "meaning: 0 title; 1 title".
        text += (i == 0 ? ": " : "; ") + Number(meaning->codes[i].value) + " " + meaning->codes[i].title;
    }
    return text;
}

// The text of an empty section object, with every nested object present and empty: read plainly, it gives
// the value each member takes when it is absent.
class SkeletonWriter {
  public:
    explicit SkeletonWriter(std::string* json) : json_(json) {}

    // Scalar members write nothing, so the skeleton holds objects only and every scalar member is
    // absent from the document that is read.
    template <typename... Rest>
    void Bool(const char*, Rest&&...) const {}
    template <typename... Rest>
    void Int(const char*, Rest&&...) const {}
    template <typename... Rest>
    void Unsigned(const char*, Rest&&...) const {}
    template <typename... Rest>
    void Float(const char*, Rest&&...) const {}
    template <typename... Rest>
    void Text(const char*, Rest&&...) const {}
    template <typename... Rest>
    void KeptText(const char*, Rest&&...) const {}
    template <typename... Rest>
    void FontNames(const char*, Rest&&...) const {}

    // Writes the nested object and walks its members with this same writer, so objects at any
    // depth appear; the object form does not change the skeleton.
    template <typename Record, typename Members>
    void Object(const char* name, Record& record, const Members& members,
                ObjectForm = ObjectForm::kFull) const {
        Open(name);
        members(record, *this);
        Close();
    }

    // Needs `json_` non-empty. A comma goes in unless an object was just opened, e.g.
    // `{"PSComment":[],"S":{"A":{},"B":{}}}`.
    void Open(const char* name) const {
        if (json_->back() != '{') {
            json_->push_back(',');
        }
        json_->append("\"").append(name).append("\":{");
    }
    void Close() const { json_->push_back('}'); }

  private:
    std::string* json_;
};

// Each member's value, in the order the member lists give them (nested objects where they stand).
class ValueCollector {
  public:
    explicit ValueCollector(std::vector<std::string>* values) : values_(values) {}

    // Each callback pushes exactly one string per member, in member-list order, so index i here
    // matches the i-th `TableWriter::Add` over the same lists.
    template <typename... Rest>
    void Bool(const char*, bool field, Rest&&...) const {
        values_->push_back(Shown(field));
    }
    template <typename Field, typename... Rest>
    void Int(const char*, const Field& field, Rest&&...) const {
        values_->push_back(Shown(field));
    }
    void Unsigned(const char*, uint32_t field) const { values_->push_back(Shown(field)); }
    template <typename... Rest>
    void Float(const char*, float field, Rest&&...) const {
        values_->push_back(Shown(field));
    }
    void Text(const char*, const std::u16string& field) const { values_->push_back(Shown(field)); }
    void KeptText(const char*, const std::u16string& field) const { values_->push_back(Shown(field)); }
    void FontNames(const char*, const FontNameSet& fonts) const { values_->push_back(Shown(fonts)); }
    template <typename Record, typename Members>
    void Object(const char*, const Record& record, const Members& members,
                ObjectForm = ObjectForm::kFull) const {
        // An empty placeholder for the object member itself, because `TableWriter::Object` also
        // takes one value (through `Add`) for the object's row before walking its members.
        values_->push_back({});
        members(record, *this);
    }

  private:
    std::vector<std::string>* values_;
};

struct Row {
    std::string member;
    std::string meaning;
    std::string kind;
    std::string field;
    std::string rule;
    std::string absent;   // after a plain read of a present section object
    std::string merging;  // what a merging read does when the member is absent
};

// One Markdown table: `title` is the object's dotted path, and `notes` are printed after its rows.
struct Table {
    std::string title;
    std::vector<Row> rows;
    std::vector<std::string> notes;
};

// Describes the members of one object into its table; nested objects get tables of their own after it.
class TableWriter {
  public:
    // `read` walks the values a plain read left, `fresh` holds the values of a new set in the same order.
    TableWriter(std::vector<Table>* tables, size_t table, const std::vector<std::string>* fresh, size_t* next)
        : tables_(tables), table_(table), fresh_(fresh), next_(next) {}

    // The merging column says "becomes" and the fallback when the member list gives one, else
    // "kept".
    void Bool(const char* name, bool field, std::optional<bool> fallback = std::nullopt) const {
        Add(name, "boolean", "bool", "", Shown(field), fallback ? "becomes " + Shown(*fallback) : "kept");
    }

    template <typename Field>
    void Int(const char* name, const Field& field, const IntRule& rule,
             std::optional<int32_t> fallback = std::nullopt) const {
        // The rule text is built with the field's bit width, e.g. 16 for an `int16_t` field.
        Add(name, "number", FieldType<Field>(), DescribeRule(rule, sizeof(Field) * 8).table, Shown(field),
            fallback ? "becomes " + Number(*fallback) : "kept, rule applied");
    }

    void Unsigned(const char* name, uint32_t field) const {
        Add(name, "number", "u32", DescribeUnsignedRule().table, Shown(field), "kept");
    }

    void Float(const char* name, float field, std::optional<FloatRange> range = std::nullopt) const {
        Add(name, "number", "f32", range ? DescribeRule(*range).table : "", Shown(field),
            range ? "kept, rule applied" : "kept");
    }

    void Text(const char* name, const std::u16string& field) const {
        Add(name, "string", "text", "", Shown(field), "becomes empty");
    }

    void KeptText(const char* name, const std::u16string& field) const {
        Add(name, "string", "text", "", Shown(field), "kept");
    }

    // Each font-name member also adds its own note to the table it stands in.
    void FontNames(const char* name, const FontNameSet& fonts) const {
        Add(name, "array of strings", FieldType<FontNameSet>(), "", Shown(fonts), "kept");
        Table& table = (*tables_)[table_];
        table.notes.push_back(Code(name) +
                              ", when present, must be an array of strings, else the document "
                              "cannot be read; its names are added to the set (sorted, each "
                              "name once), in a merging read to the names already there.");
    }

    template <typename Record, typename Members>
    void Object(const char* name, const Record& record, const Members& members,
                ObjectForm form = ObjectForm::kFull) const {
        // `title` is a copy taken before `push_back` below, which may move the tables and would
        // leave a reference dangling.
        const std::string title = (*tables_)[table_].title + "." + name;
        Add(name, "object", "see " + Code(title), "", "see below", "kept");
        Table nested_table;
        nested_table.title = title;
        nested_table.notes.push_back("When present, " + Code(title) +
                                     " must be an object, else the document cannot be read. When absent, "
                                     "its values stay as the read started them: the defaults in a plain "
                                     "read, the current values in a merging read.");
        if (form == ObjectForm::kNonEmptyTexts) {
            nested_table.notes.push_back(
                "The writer puts in only the texts that are not empty, and the numbers and the object itself "
                "only when at least one text went in.");
        }
        tables_->push_back(std::move(nested_table));
        // The nested writer addresses its table by index, not by reference, for the same reason,
        // and it shares `fresh_` and `next_`, so one counter walks the fresh values through every
        // level.
        const TableWriter nested(tables_, tables_->size() - 1, fresh_, next_);
        members(record, nested);
    }

  private:
    void Add(const char* name, std::string kind, std::string field, std::string rule, std::string absent,
             std::string merging) const {
        // Takes the next fresh value; `Add` must run once per member in the order `ValueCollector`
        // saw them, or the indexes drift apart or run past the end.
        const std::string& fresh = (*fresh_)[(*next_)++];
        // The section's own default, where a plain read of its (present) object gives something else.
        if (fresh != absent && kind != "object") {
            absent += " (section absent: " + fresh + ")";
        }
        // Looked up again on each call because nested tables pushed since the last call may have
        // moved the vector.
        Table& table = (*tables_)[table_];
        table.rows.push_back({Code(name), Meaning(table.title + "." + name), std::move(kind),
                              std::move(field), std::move(rule), std::move(absent), std::move(merging)});
    }

    std::vector<Table>* tables_;
    size_t table_;
    const std::vector<std::string>* fresh_;
    size_t* next_;
};

// Each table is a level-4 heading, the header row, its rows and then each note as a paragraph; a
// blank line comes between tables but not before the first, so the text starts with "####".
std::string Markdown(const std::vector<Table>& tables) {
    std::ostringstream out;
    bool first = true;
    for (const Table& table : tables) {
        out << (first ? "" : "\n") << "#### " << Code(table.title) << "\n\n"
            << "| Member | Meaning | Kind | Field | Range on reading | Absent: plain read | Absent: merging "
               "read "
               "|\n"
            << "|---|---|---|---|---|---|---|\n";
        first = false;
        for (const Row& row : table.rows) {
            out << "| " << row.member << " | " << row.meaning << " | " << row.kind << " | " << row.field
                << " | " << row.rule << " | " << row.absent << " | " << row.merging << " |\n";
        }
        for (const std::string& note : table.notes) {
            out << '\n' << note << '\n';
        }
    }
    return out.str();
}

}  // namespace

// Builds a document that holds every section and nested object but no scalar member, reads it
// plainly, collects the values of a new set, then walks the read set to write the rows. Returns
// empty when the reader rejects that document.
std::string SettingsMemberTables() {
    // A plain read of a document holding every section object and every nested object, all empty.
    PrintSettings_impl read;
    // The document opens with the byte order mark and an empty `PSComment` array, so the first
    // section's `Open` finds ']' and puts a comma.
    std::string json = std::string(kByteOrderMark) + "{\"PSComment\":[]";
    const SkeletonWriter skeleton(&json);
    PrintSettings::Json::ForEachSection(read, [&](const char* section, auto& record, const auto& members) {
        skeleton.Open(section);
        members(record, skeleton);
        skeleton.Close();
    });
    json += "}";
    std::istringstream in(json);
    if (read.ReadJsonStream(in, false) != PrintSettings::kResultOk) {
        return {};
    }

    // A default-constructed set; its values give the "section absent" note in each row.
    const PrintSettings_impl fresh;
    std::vector<std::string> fresh_values;
    const ValueCollector collector(&fresh_values);
    PrintSettings::Json::ForEachSection(
        fresh, [&](const char*, const auto& record, const auto& members) { members(record, collector); });

    std::vector<Table> tables;
    size_t next = 0;
    // The const cast makes `ForEachSection` hand out const records, which `TableWriter` takes;
    // both walks visit sections and members in the same order, keeping `next` aligned.
    PrintSettings::Json::ForEachSection(static_cast<const PrintSettings_impl&>(read),
                                        [&](const char* section, const auto& record, const auto& members) {
                                            tables.push_back(Table{section, {}, {}});
                                            const TableWriter writer(&tables, tables.size() - 1,
                                                                     &fresh_values, &next);
                                            members(record, writer);
                                        });
    return Markdown(tables);
}

namespace {

// Where the block's text starts and ends in `document`.
Expected<std::pair<size_t, size_t>, BlockProblem> BlockBounds(std::string_view document) {
    // Only the first begin marker counts; the end marker is searched after it, and `start` is just
    // past the begin marker, so both markers stay outside the block.
    const size_t begin = document.find(kSettingsTablesBegin);
    if (begin == std::string_view::npos) {
        return Unexpected{BlockProblem::kNoBlock};
    }
    const size_t start = begin + kSettingsTablesBegin.size();
    const size_t end = document.find(kSettingsTablesEnd, start);
    if (end == std::string_view::npos) {
        return Unexpected{BlockProblem::kNoBlock};
    }
    return std::pair{start, end};
}

}  // namespace

// The text between the markers, e.g. "A<begin>X<end>B" gives "X".
Expected<std::string, BlockProblem> GeneratedBlock(std::string_view document) {
    const auto bounds = BlockBounds(document);
    if (!bounds) {
        return Unexpected{bounds.error()};
    }
    const auto [start, end] = *bounds;
    return std::string(document.substr(start, end - start));
}

Expected<std::string, BlockProblem> WithGeneratedBlock(std::string_view document, std::string_view block) {
    const auto bounds = BlockBounds(document);
    if (!bounds) {
        return Unexpected{bounds.error()};
    }
    const auto [start, end] = *bounds;
    // `document.substr(end)` starts at the end marker, so both markers and everything outside them
    // are kept and only the text between them is replaced.
    return std::string(document.substr(0, start)) + std::string(block) + std::string(document.substr(end));
}

}  // namespace Quorvane::Folioprint::Tools
