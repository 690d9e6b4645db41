/*
 * Checks the table of member meanings against the members the JSON member lists declare.
 * PathCollector takes the place of the visitor those lists are called with: it records each
 * member's dotted path and descends into nested objects with a longer prefix. The test gathers the
 * root members by hand, then each section through ForEachSection, then the Addition tables. It
 * requires a non-empty meaning for each path, a member for each meaning, no meaning given twice
 * and no coded value named twice within one meaning.
 */
#include "settings/json/json_member_meanings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "settings/json/json_members.h"
#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings::Json {
namespace {

// Every member path the member lists name, nested objects' members included.
class PathCollector {
  public:
    PathCollector(std::vector<std::string>* paths, std::string prefix)
        : paths_(paths), prefix_(std::move(prefix)) {}

    // Whatever else a member list passes after the name is accepted and ignored; only the name
    // goes into the path.
    template <typename... Rest>
    void Bool(const char* name, Rest&&...) const {
        Add(name);
    }
    template <typename... Rest>
    void Int(const char* name, Rest&&...) const {
        Add(name);
    }
    template <typename... Rest>
    void Unsigned(const char* name, Rest&&...) const {
        Add(name);
    }
    template <typename... Rest>
    void Float(const char* name, Rest&&...) const {
        Add(name);
    }
    template <typename... Rest>
    void Text(const char* name, Rest&&...) const {
        Add(name);
    }
    template <typename... Rest>
    void KeptText(const char* name, Rest&&...) const {
        Add(name);
    }
    template <typename... Rest>
    void FontNames(const char* name, Rest&&...) const {
        Add(name);
    }
    template <typename T>
    void Table(const char* name, const T&) const {
        Add(name);
    }
    template <typename Record, typename Members>
    void Object(const char* name, const Record& record, const Members& members,
                ObjectForm = ObjectForm::kFull) const {
        Add(name);
        // The nested collector shares the same output vector with a longer prefix, so a member
        // inside object "Color" of section "Compression" is recorded as "Compression.Color." plus
        // its name, after the object's own path.
        const PathCollector nested(paths_, prefix_ + name + ".");
        members(record, nested);
    }

  private:
    void Add(const char* name) const { paths_->push_back(prefix_ + name); }

    std::vector<std::string>* paths_;
    std::string prefix_;
};

// The one table of meanings covers every member and nothing that is not one, and names no coded value twice.
TEST(JsonMemberMeaningsTest, EveryMemberHasAMeaningAndEveryMeaningAMember) {
    const SettingsSet defaults;
    // Root members outside the sections are listed by hand; "Addition" itself is a path, and its
    // tables are added below under "Addition.".
    std::vector<std::string> paths = {"PSName", "PSVersion", "PSComment", "Addition"};
    ForEachSection(defaults, [&](const char* section, const auto& record, const auto& members) {
        paths.emplace_back(section);
        const PathCollector collector(&paths, std::string(section) + ".");
        members(record, collector);
    });
    const PathCollector tables(&paths, "Addition.");
    AdditionTables{}(defaults.Addition.data(), tables);

    for (const std::string& path : paths) {
        const MemberMeaning* meaning = FindMemberMeaning(path);
        ASSERT_NE(meaning, nullptr) << path << " has no meaning";
        EXPECT_NE(std::string(meaning->meaning), "") << path;
    }
    // Repeated paths collapse in the set, so membership does not depend on how often a path was
    // collected.
    const std::set<std::string> members(paths.begin(), paths.end());
    std::set<std::string> described;
    for (const MemberMeaning& meaning : MemberMeanings()) {
        EXPECT_TRUE(members.count(meaning.path)) << meaning.path << " is no member";
        EXPECT_TRUE(described.insert(meaning.path).second) << meaning.path << " is described twice";
        std::set<int32_t> values;
        for (const CodedValue& code : meaning.codes) {
            EXPECT_TRUE(values.insert(code.value).second)
                << meaning.path << " names " << code.value << " twice";
        }
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings::Json
