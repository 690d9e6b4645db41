/*
 * Builds the JSON Schema of a settings document by walking the same member lists the reader and
 * writer walk, with SchemaBuilder as the visitor that receives each member's name, field and rule.
 * Each visitor call turns one member into a small schema object and passes it to Add. Add puts the
 * member's meaning, found by its dotted path, in front of the description and offers coded values
 * by name. Nested records get their own builder carrying the joined path, and Build closes each
 * object. SettingsSchema drives a builder over a default set, so a range can take in the value the
 * set holds, and then sets the root's keywords.
 */
#include "settings/json/json_schema.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "settings/json/json_member_meanings.h"
#include "settings/json/json_members.h"
#include "settings/json/json_rule_text.h"
#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

namespace {

using picojson::array;
using picojson::object;
using picojson::value;

// Bounds as doubles, the type picojson numbers hold; all three are exact in a double.
constexpr double kInt32Min = std::numeric_limits<int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<int32_t>::max();
constexpr double kUint32Max = std::numeric_limits<uint32_t>::max();

value Type(const char* type) {
    return value(object{{"type", value(type)}});
}

// An empty description is left out rather than written as an empty string.
value Integer(double low, double high, const std::string& description = {}) {
    object schema{{"type", value("integer")}, {"minimum", value(low)}, {"maximum", value(high)}};
    if (!description.empty()) {
        schema["description"] = value(description);
    }
    return value(schema);
}

value ArrayOf(value items) {
    return value(object{{"type", value("array")}, {"items", std::move(items)}});
}

value ClosedObject(object properties) {
    return value(object{{"type", value("object")},
                        {"properties", value(std::move(properties))},
                        {"additionalProperties", value(false)}});
}

// The schema of one object's members, in the members' own order (the schema's objects sort them anyway).
// Each member's description begins with its meaning; coded values are offered by name (`oneOf` of `const`
// with a `title`), which editors show on hover and in completion.
class SchemaBuilder {
  public:
    explicit SchemaBuilder(std::string path = {}) : path_(std::move(path)) {}

    void Bool(const char* name, const bool&, std::optional<bool> = std::nullopt) {
        Add(name, Type("boolean"));
    }

    template <typename Field>
    void Int(const char* name, const Field& field, const IntRule& rule,
             std::optional<int32_t> = std::nullopt) {
        // A 4-byte field is read as int32_t, so a field holding 0xFFFFFFFF counts as -1; smaller
        // fields keep their own signedness.
        const double current =
            static_cast<double>(static_cast<std::conditional_t<sizeof(Field) == 4, int32_t, Field>>(field));
        const RuleWords words = DescribeRule(rule, sizeof(Field) * 8);
        switch (rule.kind) {
            case IntRule::kRange: {
                // Also the value a new set holds and writes, which the read pulls into range.
                const double low = std::min<double>(rule.low, current);
                const double high = std::max<double>(rule.high, current);
                Add(name, Integer(low, high, words.schema));
                break;
            }
            case IntRule::kLowBits:
                // Every value the field's width can hold: 255 for 8 bits, 65535 for 16 and
                // 4294967295 for 32.
                Add(name,
                    Integer(0, static_cast<double>((uint64_t{1} << (sizeof(Field) * 8)) - 1), words.schema));
                break;
            case IntRule::kLow24:
                Add(name, Integer(0, 0xFFFFFF, words.schema));
                break;
            case IntRule::kJpegQuality:
                Add(name, Integer(0, 100, words.schema));
                break;
            case IntRule::kFontSize:
                // Either exactly 0 or a size from 8 to 120; the integer type applies to both
                // branches of anyOf.
                Add(name, value(object{{"type", value("integer")},
                                       {"anyOf", value(array{value(object{{"const", value(0.0)}}),
                                                             value(object{{"minimum", value(8.0)},
                                                                          {"maximum", value(120.0)}})})},
                                       {"description", value(words.schema)}}));
                break;
        }
    }

    // The whole uint32 range, with no rule text, so the description is only what the meaning table
    // adds.
    void Unsigned(const char* name, const uint32_t&) { Add(name, Integer(0, kUint32Max)); }

    // A range in single precision, as the field holds its bounds and the writer writes them.
    void Float(const char* name, const float&, std::optional<FloatRange> range = std::nullopt) {
        if (!range) {
            Add(name, Type("number"));
            return;
        }
        // The float bounds widen exactly to double, so a bound of 0.1 appears as
        // 0.10000000149011612, the value the field holds.
        Add(name, value(object{{"type", value("number")},
                               {"minimum", value(static_cast<double>(range->low))},
                               {"maximum", value(static_cast<double>(range->high))}}));
    }

    void Text(const char* name, const std::u16string&) { Add(name, Type("string")); }
    void KeptText(const char* name, const std::u16string&) { Add(name, Type("string")); }
    void FontNames(const char* name, const FontNameSet&) { Add(name, ArrayOf(Type("string"))); }

    template <typename Record, typename Members>
    void Object(const char* name, const Record& record, const Members& members,
                ObjectForm = ObjectForm::kFull) {
        // The nested builder carries the joined path, so its members' meanings are found as
        // "Section.Member". The form is ignored because no object lists required members, so a
        // member the writer leaves out still validates.
        SchemaBuilder nested(Join(name));
        members(record, nested);
        Add(name, nested.Build());
    }

    template <typename T>
    void Table(const char* name, const AdditionMap<T>&) {
        // Any key is allowed; only the values are constrained, by the table's element type.
        Add(name, value(object{{"type", value("object")}, {"additionalProperties", TableValue<T>()}}));
    }

    // Moves the properties out, so it is called once, after every member has been added.
    value Build() { return ClosedObject(std::move(properties_)); }

    // A member of this object, with what the table of meanings says of it.
    void Add(const char* name, value schema) {
        // Looked up by the full dotted path; a member without an entry keeps its schema unchanged.
        // The schema passed in must be an object for the description and oneOf to be set.
        if (const MemberMeaning* meaning = FindMemberMeaning(Join(name))) {
            object& member = schema.get<object>();
            const auto range = member.find("description");
            // The meaning comes first and any rule text follows after a full stop: meaning "M" and
            // rule text "D" give "M. D".
            member["description"] =
                value(std::string(meaning->meaning) +
                      (range == member.end() ? std::string() : ". " + range->second.get<std::string>()));
            if (!meaning->codes.empty()) {
                array codes;
                for (const CodedValue& code : meaning->codes) {
                    // Example: a code 3 with title "T" gives {"const": 3, "title": "3: T"}.
                    codes.emplace_back(
                        object{{"const", value(static_cast<double>(code.value))},
                               {"title", value(std::to_string(code.value) + ": " + code.title)}});
                }
                member["oneOf"] = value(std::move(codes));
            }
        }
        // A second Add of the same name replaces the first.
        properties_[name] = std::move(schema);
    }

  private:
    std::string Join(const char* name) const { return path_.empty() ? name : path_ + "." + name; }

    template <typename T>
    static value TableValue() {
        if constexpr (std::is_same_v<T, bool>) {
            return Type("boolean");
        } else if constexpr (std::is_same_v<T, int32_t>) {
            return Integer(kInt32Min, kInt32Max);
        } else if constexpr (std::is_same_v<T, float>) {
            return Type("number");
        } else if constexpr (std::is_same_v<T, std::u16string>) {
            return Type("string");
        } else {
            // Any other T is taken as a list and recursed on its value_type: a vector of int32_t
            // gives an array of integers bounded to the int32 range.
            return ArrayOf(TableValue<typename T::value_type>());
        }
    }

    // The dotted path of the object being built, empty at the root; Join prefixes it to member
    // names for the meaning lookup.
    std::string path_;
    object properties_;
};

}  // namespace

value SettingsSchema() {
    // The default set supplies the records to walk and the current values that Int widens its
    // ranges by.
    const SettingsSet defaults;
    SchemaBuilder root;
    root.Add(kNameMember, Type("string"));
    root.Add(kVersionMember, Integer(kInt32Min, kInt32Max));
    // A comment is a pair: prefixItems types the first element as a number and the second as a
    // string, and minItems and maxItems forbid more or fewer.
    const value pair(object{
        {"type", value("array")},
        {"prefixItems", value(array{Type("number"), Type("string")})},
        {"minItems", value(2.0)},
        {"maxItems", value(2.0)},
        {"description", value("a comment: its key (a whole number) and its text")},
    });
    root.Add(kCommentMember, ArrayOf(pair));
    // Names the schema for editors; the reader passes over it like any member it does not know.
    root.Add(kSchemaMember,
             value(object{{"type", value("string")},
                          {"description", value("the schema this document follows, for editors; the reader "
                                                "ignores it")}}));
    ForEachSection(defaults, [&](const char* name, const auto& record, const auto& members) {
        root.Object(name, record, members);
    });
    // The Addition object gets its members through AdditionTables, each table by way of Table.
    root.Object(kAdditionMember, defaults.Addition.data(), AdditionTables{});
    object schema = root.Build().get<object>();
    // Set after Build, beside the properties; this "$schema" is the dialect keyword, distinct from
    // the "$schema" property added above.
    schema["$schema"] = value(kSchemaDialect);
    schema["$id"] = value(kSchemaId);
    schema["title"] = value("Folioprint settings document");
    // Only the comment member is required; the sections, name, version and Addition may be absent.
    schema["required"] = value(array{value(kCommentMember)});
    return value(schema);
}

}  // namespace Quorvane::Folioprint::PrintSettings::Json
