/*
 * Checks a parsed JSON settings document against the member lists and collects findings (errors,
 * warnings and notes), each tied to a text position. CheckJsonDocument parses the text into a tree
 * with positions and gives up early on a number out of range or on nesting that is too deep;
 * otherwise a Checker walks the root in this order: name, PSVersion, PSComment, schema, each
 * section of a default set through ForEachSection, the addition tables, and the caller's extra
 * names. For each object an ObjectChecker is handed to the member lists in place of the reader:
 * every name a list asks for is looked up through Find, which records it as known, and Finish then
 * reports every member that was never asked for. Checker::Stop marks places where the reader would
 * stop and uses section_ to say which sections are replaced and which keep their previous values.
 * In merge mode, notes also say what each member forces.
 */
#include "settings/json/json_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "base/expected.h"
#include "settings/json/json_members.h"
#include "settings/json/json_rule_text.h"
#include "settings/json/json_schema.h"
#include "settings/json/json_string.h"
#include "settings/json/json_values.h"
#include "settings/json/json_writer.h"
#include "settings/model/record_conversion.h"
#include "settings/model/settings_record.h"
#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings::Json {

namespace {

// to_chars with no format writes the shortest text that reads back as the same value (0.1 as
// "0.1"); it writes no terminating NUL, so written.ptr marks the end of the string.
template <typename T>
std::string Number(T value) {
    char text[40];
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, written.ptr);
}

// An empty path stands for the root, which has no leading dot: Join("", "a") is "a" and Join("a",
// "b") is "a.b".
std::string Join(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "." + name;
}

// Builds an English list: {"A"} gives "A", {"A", "B"} gives "A and B", {"A", "B", "C"} gives "A, B
// and C"; an empty vector gives "".
std::string JoinList(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return text;
}

// A 32-bit field shows as the signed number it was read as (StartPage -1); narrower ones as they are.
template <typename Field>
int64_t Shown(Field value) {
    // Casting a 32-bit field to int32_t makes an unsigned field that holds 0xFFFFFFFF show as -1,
    // so it compares equal to the signed number that was read; narrower fields widen unchanged.
    if constexpr (sizeof(Field) == 4) {
        return static_cast<int32_t>(value);
    } else {
        return static_cast<int64_t>(value);
    }
}

// Why a number becomes a different 32-bit integer, or nothing.
std::vector<std::string> Int32Reasons(double number) {
    // The negated test also catches NaN, because every comparison with NaN is false. Both bounds
    // lie one past the int32 range, so -2147483648.5 counts as in range and is then reported by
    // the whole-number test.
    if (!(number > -2147483649.0 && number < 2147483648.0)) {
        return {"beyond the signed 32-bit range, which reads as -2147483648"};
    }
    // A fraction such as 2.5 has trunc 2, which differs from 2.5. The function returns at most one
    // reason, so callers may use reasons[0].
    if (std::trunc(number) != number) {
        return {"a whole number is expected"};
    }
    return {};
}

// Levenshtein distance that compares letters without regard to ASCII case, using a single row:
// row[j] holds the distance between the part of `a` read so far and the first j characters of `b`.
// "Widht" against "Width" gives 2 (two substitutions, since a swap of two letters is not one
// step).
size_t EditDistance(const std::string& a, const std::string& b) {
    // Only A-Z are lowered; every other byte, including those of UTF-8 sequences, is compared as
    // it is.
    const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        // Before row[0] is overwritten, it holds the previous row's value for column 0, which is
        // the diagonal neighbour of column 1.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Keeps the previous row's row[j], which becomes the diagonal for column j+1 once
            // row[j] is overwritten.
            const size_t above = row[j];
            const size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            // Deletion, insertion, or substitution (free when the letters match), whichever costs
            // least.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Sets one integer member, named by its path below its section object, through the member lists.
class IntMemberSetter {
  public:
    // The path is held by reference, so the caller's vector must outlive the setter;
    // AsTheDriverTakesIt keeps it alive for the whole walk.
    IntMemberSetter(const std::vector<std::string>& path, int32_t value) : path_(path), value_(value) {}

    // Only Int and Object act; every other kind of member is passed over, so the path can reach
    // only an integer field.
    void Bool(const char*, bool&, std::optional<bool> = std::nullopt) {}
    template <typename Field>
    void Int(const char* name, Field& field, const IntRule&, std::optional<int32_t> = std::nullopt) {
        // depth_ counts the objects entered along the path. A field matches only at the last step:
        // for the path {"Box", "Width"}, Object("Box") raises depth_ to 1, and Int("Width") then
        // sees depth_ + 1 == 2 == path_.size().
        if (depth_ + 1 == path_.size() && path_[depth_] == name) {
            // A plain cast to the field's type, with no IntRule applied, so the value that was
            // written or read reaches the record as it is.
            field = static_cast<Field>(value_);
        }
    }
    void Unsigned(const char*, uint32_t&) {}
    void Float(const char*, float&, std::optional<FloatRange> = std::nullopt) {}
    void Text(const char*, std::u16string&) {}
    void KeptText(const char*, std::u16string&) {}
    void FontNames(const char*, FontNameSet&) {}
    template <typename Record, typename Members>
    void Object(const char* name, Record& record, const Members& members, ObjectForm = ObjectForm::kFull) {
        // Only the object named at this step is entered. Raising and lowering depth_ around the
        // members call keeps sibling objects at the right depth.
        if (depth_ + 1 < path_.size() && path_[depth_] == name) {
            ++depth_;
            members(record, *this);
            --depth_;
        }
    }

  private:
    const std::vector<std::string>& path_;
    int32_t value_;
    size_t depth_ = 0;
};

// The driver gets the flat record and takes it as the record conversion does: a new set with the member at
// `value`, through the record and back, as the document it would write.
std::string AsTheDriverTakesIt(const std::string& section, const std::vector<std::string>& path,
                               int32_t value) {
    // Starts from a default set, so the two calls in DriverSeesNoDifference differ only in this
    // one member.
    SettingsSet settings;
    ForEachSection(settings, [&](const char* name, auto& record, const auto& members) {
        if (section == name) {
            IntMemberSetter setter(path, value);
            members(record, setter);
        }
    });
    SettingsRecord flat;
    // The flat record is initialised before SettingsToRecord fills it and released once
    // RecordToSettings has read it back; it is not used after the release.
    InitSettingsRecord(&flat);
    SettingsToRecord(settings, &flat);
    SettingsSet taken;
    RecordToSettings(taken, flat);
    ReleaseSettingsRecord(&flat);
    std::ostringstream out;
    // The written document is what gets compared; a write that does not return kResultOk gives an
    // empty string.
    return WriteSettings(taken, out) == kResultOk ? out.str() : std::string();
}

// Whether a member read as another number than written still reaches the driver as the same value.
bool DriverSeesNoDifference(const std::string& member_path, int32_t written, int32_t read) {
    // Splits a dotted path into steps: "A.B.C" gives {"A", "B", "C"}. On the last step dot is
    // npos, and substr then takes the rest of the string.
    std::vector<std::string> steps;
    for (size_t begin = 0;;) {
        const size_t dot = member_path.find('.', begin);
        steps.push_back(member_path.substr(begin, dot - begin));
        if (dot == std::string::npos) {
            break;
        }
        begin = dot + 1;
    }
    // The first step names the section, and the rest is the path below it that IntMemberSetter
    // follows. Splitting always yields at least one step, so begin() + 1 is valid.
    const std::vector<std::string> below(steps.begin() + 1, steps.end());
    // A single-step path (a root member) is never treated as alike.
    return steps.size() > 1 &&
           AsTheDriverTakesIt(steps[0], below, written) == AsTheDriverTakesIt(steps[0], below, read);
}

// Declared ahead because ObjectChecker keeps a Checker reference; its methods are defined after
// Checker, since they call Checker's members.
class Checker;

// A table value of the wrong kind: the check has stopped there with its finding.
enum class [[nodiscard]] WrongKindStop : uint8_t{
    // The only value; it is used as the error of Expected, so a stop inside a nested array passes
    // straight up to Table.
    kStopped,
};

// Checks the members of one object (a section, an image object, a box, V6) as the member lists name them;
// the lists call it as they call the reader.
class ObjectChecker {
  public:
    // The object and its positions are held by reference into the parsed tree; `path` is the
    // dotted path of this object, empty for the root.
    ObjectChecker(Checker& checker, const picojson::object& object, const ValuePositions& at,
                  std::string path)
        : checker_(checker), object_(object), at_(at), path_(std::move(path)) {}

    void Bool(const char* name, const bool& field, std::optional<bool> fallback = std::nullopt);
    template <typename Field>
    void Int(const char* name, const Field& field, const IntRule& rule,
             std::optional<int32_t> fallback = std::nullopt);
    void Unsigned(const char* name, const uint32_t& field);
    void Float(const char* name, const float& field, std::optional<FloatRange> range = std::nullopt);
    void Text(const char* name, const std::u16string& field);
    void KeptText(const char* name, const std::u16string& field);
    void FontNames(const char* name, const FontNameSet& fonts);
    template <typename Record, typename Members>
    void Object(const char* name, const Record& record, const Members& members,
                ObjectForm form = ObjectForm::kFull);
    // Checks each entry of one addition table, whose values are of kind T.
    template <typename T>
    void Table(const char* name, const AdditionMap<T>& table);

    // Members that no list named.
    void Finish();

    // Points into the parsed tree and its positions, so it is valid only as long as the tree is.
    struct Present {
        const picojson::value* value;
        const ValuePositions* at;
    };
    // The member of that name, now known; none when absent.
    std::optional<Present> Find(const char* name) {
        // The name counts as known before the lookup, so a member that a list names but that is
        // absent or of the wrong kind is never reported by Finish as unknown.
        known_.emplace_back(name);
        const auto it = object_.find(name);
        const ValuePositions* at = at_.Member(name);
        // The member counts as absent when either the tree or the positions lack it, so every
        // Present has both.
        if (it == object_.end() || at == nullptr) {
            return std::nullopt;
        }
        return Present{&it->second, at};
    }

  private:
    // `used` is the value the reader falls back to; none means the value already set stays, as in
    // merge mode without a fallback.
    void WrongKind(const char* name, const Present& member, const char* expected,
                   std::optional<std::string> used);
    // Adds notes only in merge mode; a null `member` means the member is absent from the object.
    void Forced(const char* name, const Present* member, const std::string& value);
    template <typename T>
    Expected<std::string, WrongKindStop> TableValue(const std::string& path, const picojson::value& value,
                                                    const ValuePositions& at);

    Checker& checker_;
    const picojson::object& object_;
    const ValuePositions& at_;
    std::string path_;
    // Each Find adds one name, and Finish searches the list linearly for every member present.
    std::vector<std::string> known_;
};

class Checker {
  public:
    // sections_ lists the sections in ForEachSection order, followed by the addition member, so
    // Stop can split it at section_ into the sections already read and those not yet read. `extra`
    // is held by reference and must outlive the checker.
    Checker(ReadMode mode, const std::vector<std::string>& extra) : mode_(mode), extra_(extra) {
        const SettingsSet defaults;
        ForEachSection(defaults, [&](const char* section, const auto&, const auto&) {
            sections_.emplace_back(section);
        });
        sections_.emplace_back(kAdditionMember);
    }

    bool merge() const { return mode_ == ReadMode::kMerge; }
    bool loads() const { return loads_; }
    // Moves the findings out, so it is meant to be called once, after Document.
    std::vector<Finding> TakeFindings() { return std::move(findings_); }

    void Add(TextPosition at, Severity severity, std::string message) {
        findings_.push_back({at, severity, std::move(message)});
    }

    // The reader stops here: the first such place decides what the set keeps.
    void Stop(TextPosition at, const std::string& what) {
        // Chooses the wording by state: once the document already fails, only that fact is
        // repeated; merge mode blames the administrator file; before the sections, only PSName,
        // PSVersion and earlier comments are taken; otherwise the section list is split.
        std::string consequence;
        if (!loads_) {
            consequence = "the document does not load";
        } else if (merge()) {
            consequence =
                "the administrator file does not load, so every JSON settings load fails while it is in "
                "place";
        } else if (section_ < 0) {
            consequence =
                "the document does not load: its PSName and PSVersion are stored, the comments before "
                "this point are added, and every section keeps its previous values";
        } else {
            // With sections A, B and C and then the addition member, a stop while B is read
            // (section_ 1) gives "A is replaced; B, C and <additions> keep their previous values".
            // A stop in the addition tables has section_ equal to the number of sections.
            const auto index = static_cast<size_t>(section_);
            const std::vector<std::string> before(sections_.begin(), sections_.begin() + index);
            const std::vector<std::string> after(sections_.begin() + index, sections_.end());
            consequence =
                "the document does not load: " +
                (before.empty() ? std::string("no section is read; ")
                                : JoinList(before) + (before.size() == 1 ? " is" : " are") + " replaced; ") +
                JoinList(after) + (after.size() == 1 ? " keeps its" : " keep their") + " previous values";
        }
        // Set after the wording is chosen, so the first Stop describes what is kept and every
        // later one only says that the document does not load.
        loads_ = false;
        Add(at, Severity::kError, what + ": " + consequence);
    }

    // Texts that do not come through as written.
    void CheckText(const std::string& path, TextPosition at, const std::string& utf8) {
        // The UTF-8 test looks only at the text before the first NUL, which is all that is kept;
        // with no NUL, substr(0, npos) keeps the whole string.
        const size_t zero = utf8.find('\0');
        if (zero != std::string::npos) {
            Add(at, Severity::kWarning, path + ": holds a NUL character (\\u0000): the text is cut there");
        }
        const std::string kept = utf8.substr(0, zero);
        // Converting to UTF-16 and back changes the bytes only when some of them are not valid
        // UTF-8.
        if (ToUtf8(ToText(kept)) != kept) {
            Add(at, Severity::kWarning,
                path + ": holds bytes that are not UTF-8: each sequence becomes U+FFFD");
        }
    }

    void Document(const picojson::value& root, const ValuePositions& at) {
        // A root that is not an object gives a single error, and no member is walked.
        if (!root.is<picojson::object>()) {
            loads_ = false;
            Add(at.at, Severity::kError,
                "the document must be an object, not " + KindOf(root) +
                    ": it cannot be read, nothing is loaded");
            return;
        }
        // Each root member is looked up through `top`, which so knows every name and reports the others.
        ObjectChecker top(*this, root.get<picojson::object>(), at, "");
        // Checked as a root Text, so merge mode gets the root wording in Text; Text ignores the
        // field argument it is given.
        top.Text(kNameMember, display_name_);
        // Version and Comments take the member found (or none); Find has by then recorded the name
        // as known.
        Version(top.Find(kVersionMember), at);
        Comments(top.Find(kCommentMember), at);
        top.Find(kSchemaMember);  // names the schema for editors; the reader passes over it
        const SettingsSet defaults;
        // Set only after PSComment, so a Stop in the comments takes the "before the sections"
        // wording. The increment after each section leaves section_ equal to the number of
        // sections during the addition tables, where it indexes the addition member in sections_.
        section_ = 0;
        ForEachSection(defaults, [&](const char* name, const auto& record, const auto& members) {
            // The member list walks the section's checker just as it would walk the reader.
            Section(top.Find(name), name, [&](ObjectChecker& section) { members(record, section); });
            ++section_;
        });
        Section(top.Find(kAdditionMember), kAdditionMember,
                [&](ObjectChecker& tables) { AdditionTables{}(defaults.Addition.data(), tables); });
        // Extra names are only marked as known, so they are not reported; their values are not
        // checked.
        for (const std::string& extra : extra_) {
            top.Find(extra.c_str());  // the caller's
        }
        // Comes last, after every Find of the root, so only names that were never asked for are
        // reported.
        top.Finish();
    }

    void Unknown(const ValuePositions& member, const std::string& path,
                 const std::vector<std::string>& known) {
        findings_.push_back(UnknownMember(member, path, known));
    }

  private:
    // An absent PSVersion is noted only in merge mode. A value that is not a number counts as
    // absent. A number goes through ToInt32 and then to uint32_t, so a whole negative number shows
    // in its unsigned 32-bit form: -1 shows as 4294967295.
    void Version(const std::optional<ObjectChecker::Present>& member, const ValuePositions& at) {
        if (!member) {
            if (merge()) {
                Add(at.at, Severity::kNote,
                    "forces PSVersion to " + std::to_string(kDefaultPSVersion) + " (absent)");
            }
            return;
        }
        const ValuePositions* version_at = member->at;
        if (!member->value->is<double>()) {
            Add(version_at->at, Severity::kWarning,
                "PSVersion: a number is expected, not " + KindOf(*member->value) +
                    ": it counts as absent and " + std::to_string(kDefaultPSVersion) + " is used");
            return;
        }
        const double number = member->value->get<double>();
        const auto version = static_cast<uint32_t>(ToInt32(number));
        if (const auto reasons = Int32Reasons(number); !reasons.empty()) {
            Add(version_at->at, Severity::kWarning,
                "PSVersion: " + Number(number) + " is read as " + std::to_string(version) + " (" +
                    reasons[0] + ")");
        }
        if (merge()) {
            Add(version_at->name_at, Severity::kNote, "forces PSVersion to " + std::to_string(version));
        }
    }

    // A missing or non-array PSComment stops the reader. Within the array, an entry that is not an
    // array and a pair of the wrong kinds both stop, but the loop goes on, so the later entries
    // are still checked; an entry with other than two elements is only skipped, with a warning.
    void Comments(const std::optional<ObjectChecker::Present>& member, const ValuePositions& at) {
        if (!member) {
            Stop(at.at, "PSComment is missing (every settings document needs one; [] will do)");
            return;
        }
        const ValuePositions* comments_at = member->at;
        if (!member->value->is<picojson::array>()) {
            Stop(comments_at->at, "PSComment must be an array, not " + KindOf(*member->value));
            return;
        }
        const picojson::array& entries = member->value->get<picojson::array>();
        std::set<int32_t> keys;
        // Bounded by both the tree and the positions, so children[i] is always valid.
        for (size_t i = 0; i < entries.size() && i < comments_at->children.size(); ++i) {
            const picojson::value& entry = entries[i];
            const ValuePositions& entry_at = comments_at->children[i];
            const std::string path = "PSComment[" + std::to_string(i) + "]";
            if (!entry.is<picojson::array>()) {
                Stop(entry_at.at, path + ": an entry must be a [number, string] pair, not " + KindOf(entry));
                continue;
            }
            const picojson::array& pair = entry.get<picojson::array>();
            if (pair.size() != 2) {
                Add(entry_at.at, Severity::kWarning,
                    path + ": an entry of " + std::to_string(pair.size()) +
                        (pair.size() == 1 ? " element" : " elements") +
                        " is not a comment (a [number, string] pair): it is skipped");
                continue;
            }
            if (!pair[0].is<double>() || !pair[1].is<std::string>()) {
                Stop(entry_at.at, path + ": a comment is a [number, string] pair, not [" + KindOf(pair[0]) +
                                      ", " + KindOf(pair[1]) + "]");
                continue;
            }
            const double number = pair[0].get<double>();
            const int32_t key = ToInt32(number);
            // Points at the key when the entry has child positions, and otherwise at the entry
            // itself.
            const TextPosition key_at = entry_at.children.empty() ? entry_at.at : entry_at.children[0].at;
            if (const auto reasons = Int32Reasons(number); !reasons.empty()) {
                Add(key_at, Severity::kWarning,
                    path + ": the key " + Number(number) + " is read as " + std::to_string(key) + " (" +
                        reasons[0] + ")");
            }
            // Keys are compared after conversion, so 1 and 1.5 collide as the same key whenever
            // ToInt32 maps both to 1.
            if (!keys.insert(key).second) {
                Add(key_at, Severity::kWarning,
                    path + ": the comment key " + std::to_string(key) +
                        " is given again: the later text is used");
            }
            CheckText(path, entry_at.children.size() > 1 ? entry_at.children[1].at : entry_at.at,
                      pair[1].get<std::string>());
            if (merge()) {
                Add(key_at, Severity::kNote, "sets comment " + std::to_string(key));
            }
        }
    }

    // An absent section gives no finding. A section that is not an object stops the reader.
    // Otherwise its members are checked under the section name as the path, and Finish reports the
    // members it does not know.
    void Section(const std::optional<ObjectChecker::Present>& member, const char* name,
                 const std::function<void(ObjectChecker&)>& walk) {
        if (!member) {
            return;
        }
        if (!member->value->is<picojson::object>()) {
            Stop(member->at->at, std::string(name) + " must be an object, not " + KindOf(*member->value));
            return;
        }
        ObjectChecker section(*this, member->value->get<picojson::object>(), *member->at, name);
        walk(section);
        section.Finish();
    }

    ReadMode mode_;
    const std::vector<std::string>& extra_;
    std::vector<std::string> sections_;
    int section_ = -1;  // the section being read, in reading order; -1 before the sections
    bool loads_ = true;
    // Only handed to Text, which ignores its field argument.
    std::u16string display_name_;
    std::vector<Finding> findings_;
};

// The text reads like "a.b: a number is expected, not a string: it counts as absent, so 0 is
// used", or, with no fallback, ends "so the value already set stays".
void ObjectChecker::WrongKind(const char* name, const Present& member, const char* expected,
                              std::optional<std::string> used) {
    checker_.Add(member.at->at, Severity::kWarning,
                 Join(path_, name) + ": " + expected + " is expected, not " + KindOf(*member.value) +
                     ": it counts as absent" +
                     (used ? ", so " + *used + " is used" : ", so the value already set stays"));
}

void ObjectChecker::Forced(const char* name, const Present* member, const std::string& value) {
    if (!checker_.merge()) {
        return;
    }
    // A present member is noted at its name. An absent one is noted at the enclosing object's
    // name, with words that explain that leaving it out of a present object forces the value.
    if (member && member->value) {
        checker_.Add(member->at->name_at, Severity::kNote, "forces " + Join(path_, name) + " to " + value);
    } else {
        checker_.Add(at_.name_at, Severity::kNote,
                     "forces " + Join(path_, name) + " to " + value + " (absent; left out of a " + path_ +
                         " object that is present, it takes this value)");
    }
}

// A value of the right kind gives only the forced note. Otherwise, `used` is the fallback when
// there is one, or the current field when not merging; in merge mode with no fallback it stays
// none, so the value already set stays.
void ObjectChecker::Bool(const char* name, const bool& field, std::optional<bool> fallback) {
    const auto shown = [](bool b) { return std::string(b ? "true" : "false"); };
    const auto member = Find(name);
    if (member && member->value->is<bool>()) {
        Forced(name, &*member, shown(member->value->get<bool>()));
        return;
    }
    std::optional<std::string> used;
    if (fallback || !checker_.merge()) {
        used = shown(fallback.value_or(field));
    }
    if (member) {
        WrongKind(name, *member, "true or false", used);
    }
    // `used` is always set when there is a fallback, so dereferencing it here is valid; this note
    // covers both an absent member and one of the wrong kind.
    if (fallback) {
        Forced(name, member ? &*member : nullptr, *used);
    }
}

// The number is taken as an int32, narrowed by the rule to the field, and shown as read; the
// rule's reason is added only when narrowing changed the value.
template <typename Field>
void ObjectChecker::Int(const char* name, const Field& field, const IntRule& rule,
                        std::optional<int32_t> fallback) {
    const auto member = Find(name);
    if (member && member->value->is<double>()) {
        const double number = member->value->get<double>();
        const int32_t whole = ToInt32(number);
        const int64_t result = Shown(Narrow<Field>(whole, rule));
        std::vector<std::string> reasons = Int32Reasons(number);
        if (result != whole) {
            reasons.push_back(DescribeRule(rule, sizeof(Field) * 8).reason);
        }
        if (!reasons.empty()) {
            std::string because;
            for (const std::string& reason : reasons) {
                because += (because.empty() ? "" : "; ") + reason;
            }
            // A number the field holds as written, which the driver would take as it takes the number
            // read (PictureScale -1 of every new set): how the reader acts, not a fault.
            const bool only_the_rule = result != whole && reasons.size() == 1;
            // A note replaces the warning only when the rule alone changed the value, the written
            // number fits the field unchanged, and the driver sees the same result. A 16-bit field
            // given 70000 is cast to 4464, which differs from 70000, so it keeps its warning.
            const bool alike = only_the_rule && Shown(static_cast<Field>(whole)) == whole &&
                               DriverSeesNoDifference(Join(path_, name), whole, static_cast<int32_t>(result));
            checker_.Add(member->at->at, alike ? Severity::kNote : Severity::kWarning,
                         Join(path_, name) + ": " + Number(number) + " is read as " + std::to_string(result) +
                             " (" + because + ")" +
                             (alike ? ": the driver takes either value the same way" : ""));
        }
        Forced(name, &*member, std::to_string(result));
        return;
    }
    std::optional<std::string> used;
    if (fallback || !checker_.merge()) {
        // The fallback, or the current field, goes through the same Narrow and rule as a number
        // read, so the value shown is the one the field really takes.
        used = std::to_string(Shown(Narrow<Field>(fallback.value_or(static_cast<int32_t>(field)), rule)));
    }
    if (member) {
        WrongKind(name, *member, "a number", used);
    }
    if (fallback) {
        Forced(name, member ? &*member : nullptr, *used);
    }
}

// Warns whenever the unsigned result does not equal the number exactly, as with any fraction or
// any negative number. Nothing is reported for an absent member, not even in merge mode.
void ObjectChecker::Unsigned(const char* name, const uint32_t& field) {
    const auto member = Find(name);
    if (member && member->value->is<double>()) {
        const double number = member->value->get<double>();
        const uint32_t result = ToUint32(number);
        if (static_cast<double>(result) != number) {
            checker_.Add(member->at->at, Severity::kWarning,
                         Join(path_, name) + ": " + Number(number) + " is read as " + std::to_string(result) +
                             " (" + DescribeUnsignedRule().reason + ")");
        }
        Forced(name, &*member, std::to_string(result));
    } else if (member) {
        WrongKind(name, *member, "a number",
                  checker_.merge() ? std::nullopt : std::optional<std::string>(std::to_string(field)));
    }
}

void ObjectChecker::Float(const char* name, const float& field, std::optional<FloatRange> range) {
    // Clamps to the range, if any, and records the rule's reason: with a range 0 to 1, 1.5 reads
    // as 1. With a null `reasons`, it only clamps.
    const auto limited = [&](float value, std::vector<std::string>* reasons) {
        if (range && (value < range->low || value > range->high)) {
            if (reasons) {
                reasons->push_back(DescribeRule(*range).reason);
            }
            return value < range->low ? range->low : range->high;
        }
        return value;
    };
    const auto member = Find(name);
    if (member && member->value->is<double>()) {
        const double number = member->value->get<double>();
        std::vector<std::string> reasons;
        // A number too large for float is reported before clamping, and a range reason can follow
        // it.
        if (std::fabs(number) > std::numeric_limits<float>::max()) {
            reasons.emplace_back("beyond the single-precision range");
        }
        const float result = limited(ToFloat(number), &reasons);
        if (!reasons.empty()) {
            std::string because;
            for (const std::string& reason : reasons) {
                because += (because.empty() ? "" : "; ") + reason;
            }
            checker_.Add(member->at->at, Severity::kWarning,
                         Join(path_, name) + ": " + Number(number) + " is read as " + Number(result) + " (" +
                             because + ")");
        }
        Forced(name, &*member, Number(result));
    } else if (member) {
        WrongKind(
            name, *member, "a number",
            checker_.merge() ? std::nullopt : std::optional<std::string>(Number(limited(field, nullptr))));
    }
}

// A string is checked for NUL and bad UTF-8, and the forced note quotes it after the UTF-16 round
// trip, so the note shows what is kept. A value of the wrong kind falls back to an empty text.
void ObjectChecker::Text(const char* name, const std::u16string&) {
    const auto member = Find(name);
    if (member && member->value->is<std::string>()) {
        const std::string& text = member->value->get<std::string>();
        checker_.CheckText(Join(path_, name), member->at->at, text);
        Forced(name, &*member, Quoted(ToUtf8(ToText(text))));
        return;
    }
    if (member) {
        WrongKind(name, *member, "a string", std::string("an empty text"));
    }
    // At the root, Forced's wording about an enclosing object does not fit, so the note is written
    // here at the object's position.
    if (path_.empty()) {
        if (checker_.merge()) {
            checker_.Add(at_.at, Severity::kNote,
                         std::string("forces ") + name + " to \"\"" + (member ? "" : " (absent)"));
        }
        return;
    }
    Forced(name, member ? &*member : nullptr, "\"\"");
}

// An absent kept text is only marked known, with no forced note, so in merge mode it is not shown
// as cleared; a present one is checked exactly as Text checks it.
void ObjectChecker::KeptText(const char* name, const std::u16string& field) {
    if (object_.find(name) == object_.end()) {
        known_.emplace_back(name);
        return;
    }
    Text(name, field);
}

// A value that is not an array stops the reader. Each item that is not a string also stops, but
// the loop goes on, so later items are still checked.
void ObjectChecker::FontNames(const char* name, const FontNameSet&) {
    const auto member = Find(name);
    if (!member) {
        return;
    }
    const std::string path = Join(path_, name);
    if (!member->value->is<picojson::array>()) {
        checker_.Stop(member->at->at, path + " must be an array of strings, not " + KindOf(*member->value));
        return;
    }
    const picojson::array& names = member->value->get<picojson::array>();
    std::set<std::u16string> seen;
    for (size_t i = 0; i < names.size() && i < member->at->children.size(); ++i) {
        const std::string item = path + "[" + std::to_string(i) + "]";
        const TextPosition at = member->at->children[i].at;
        if (!names[i].is<std::string>()) {
            checker_.Stop(at, item + ": a font name must be a string, not " + KindOf(names[i]));
            continue;
        }
        checker_.CheckText(item, at, names[i].get<std::string>());
        // Duplicates are compared after conversion to UTF-16, so two spellings whose bad bytes
        // both become U+FFFD count as the same name. The count noted below is the number of
        // distinct string items.
        if (!seen.insert(ToText(names[i].get<std::string>())).second) {
            checker_.Add(at, Severity::kWarning, item + ": the font name is listed again: it is kept once");
        }
    }
    if (checker_.merge()) {
        checker_.Add(member->at->name_at, Severity::kNote,
                     "adds " + std::to_string(seen.size()) + " font names to " + path);
    }
}

// The ObjectForm argument is ignored; every nested object is checked in the same way, under its
// dotted path.
template <typename Record, typename Members>
void ObjectChecker::Object(const char* name, const Record& record, const Members& members, ObjectForm) {
    const auto member = Find(name);
    if (!member) {
        return;
    }
    const std::string path = Join(path_, name);
    if (!member->value->is<picojson::object>()) {
        checker_.Stop(member->at->at, path + " must be an object, not " + KindOf(*member->value));
        return;
    }
    ObjectChecker nested(checker_, member->value->get<picojson::object>(), *member->at, path);
    members(record, nested);
    nested.Finish();
}

// A table's member value converted as the table's kind, as shown; of another kind, the check stops there.
template <typename T>
Expected<std::string, WrongKindStop> ObjectChecker::TableValue(const std::string& path,
                                                               const picojson::value& value,
                                                               const ValuePositions& at) {
    const auto wrong = [&](const char* expected) {
        checker_.Stop(at.at, path + ": " + expected + " is expected, not " + KindOf(value));
        return Unexpected{WrongKindStop::kStopped};
    };
    std::string shown;
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is<bool>()) {
            return wrong("true or false");
        }
        shown = value.get<bool>() ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        if (!value.is<double>()) {
            return wrong("a number");
        }
        const double number = value.get<double>();
        shown = std::to_string(ToInt32(number));
        if (const auto reasons = Int32Reasons(number); !reasons.empty()) {
            checker_.Add(at.at, Severity::kWarning,
                         path + ": " + Number(number) + " is read as " + shown + " (" + reasons[0] + ")");
        }
    } else if constexpr (std::is_same_v<T, float>) {
        if (!value.is<double>()) {
            return wrong("a number");
        }
        const double number = value.get<double>();
        shown = Number(ToFloat(number));
        if (std::fabs(number) > std::numeric_limits<float>::max()) {
            checker_.Add(at.at, Severity::kWarning,
                         path + ": " + Number(number) + " is read as " + shown +
                             " (beyond the single-precision range)");
        }
    } else if constexpr (std::is_same_v<T, std::u16string>) {
        if (!value.is<std::string>()) {
            return wrong("a string");
        }
        checker_.CheckText(path, at.at, value.get<std::string>());
        shown = Quoted(ToUtf8(ToText(value.get<std::string>())));
    } else {
        using Element = typename T::value_type;
        if (!value.is<picojson::array>()) {
            return wrong("an array");
        }
        const picojson::array& items = value.get<picojson::array>();
        shown = "[";
        for (size_t i = 0; i < items.size() && i < at.children.size(); ++i) {
            const auto item =
                TableValue<Element>(path + "[" + std::to_string(i) + "]", items[i], at.children[i]);
            if (!item) {
                return Unexpected{item.error()};
            }
            shown += (i == 0 ? "" : ", ") + *item;
        }
        shown += "]";
    }
    return shown;
}

// Entries are visited in the document order of the positions. An entry name with no value in the
// tree's object is skipped.
template <typename T>
void ObjectChecker::Table(const char* name, const AdditionMap<T>&) {
    const auto member = Find(name);
    if (!member) {
        return;
    }
    const std::string path = Join(path_, name);
    if (!member->value->is<picojson::object>()) {
        checker_.Stop(member->at->at, path + " must be an object, not " + KindOf(*member->value));
        return;
    }
    const picojson::object& entries = member->value->get<picojson::object>();
    for (const ValuePositions& entry_at : member->at->children) {
        const auto entry = entries.find(entry_at.name);
        if (entry == entries.end()) {
            continue;
        }
        const std::string entry_path = path + "." + entry_at.name;
        if (entry_at.name.find('\0') != std::string::npos) {
            checker_.Add(entry_at.name_at, Severity::kWarning,
                         entry_path + ": the key holds a NUL character (\\u0000): it is cut there");
        }
        const auto shown = TableValue<T>(entry_path, entry->second, entry_at);
        // A stopped value, or any check outside merge mode, adds no note.
        if (!shown || !checker_.merge()) {
            continue;
        }
        if constexpr (!std::is_same_v<T, bool> && !std::is_same_v<T, int32_t> && !std::is_same_v<T, float> &&
                      !std::is_same_v<T, std::u16string>) {
            // TableValue has already accepted this value as an array, so get is valid; an empty
            // array removes the entry instead of setting it.
            if (entry->second.get<picojson::array>().empty()) {
                checker_.Add(entry_at.name_at, Severity::kNote, "removes " + entry_path);
                continue;
            }
        }
        checker_.Add(entry_at.name_at, Severity::kNote, "forces " + entry_path + " to " + *shown);
    }
}

// Every member present whose name no list asked for is reported, with the nearest known name as a
// suggestion.
void ObjectChecker::Finish() {
    for (const ValuePositions& member : at_.children) {
        if (std::find(known_.begin(), known_.end(), member.name) == known_.end()) {
            checker_.Unknown(member, path_, known_);
        }
    }
}

}  // namespace

// Kinds carry their article so they fit straight into the messages; any value that matches none of
// the tests counts as an object.
std::string KindOf(const picojson::value& value) {
    if (value.is<picojson::null>()) {
        return "null";
    }
    if (value.is<bool>()) {
        return "a boolean";
    }
    if (value.is<double>()) {
        return "a number";
    }
    if (value.is<std::string>()) {
        return "a string";
    }
    if (value.is<picojson::array>()) {
        return "an array";
    }
    return "an object";
}

// Keeps the first candidate with the smallest distance (the test is strict). An empty list leaves
// best at its maximum, so no name is suggested.
std::string NearestName(const std::string& name, const std::vector<std::string>& known) {
    std::string nearest;
    size_t best = std::numeric_limits<size_t>::max();
    for (const std::string& candidate : known) {
        const size_t distance = EditDistance(name, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    // Close enough to be the same name mistyped: a case slip, or a few letters in a long name.
    const size_t allowed = std::max<size_t>(2, name.size() / 4);
    // "Wdth" against "Width" is 1 within an allowance of 2, so it is suggested. "ab" against "xy"
    // is 2, which is not below the length 2, so no name is suggested: a name made of all-replaced
    // letters does not count as mistyped.
    return best <= allowed && best < name.size() ? nearest : std::string();
}

Finding UnknownMember(const ValuePositions& member, const std::string& path,
                      const std::vector<std::string>& known) {
    const std::string nearest = NearestName(member.name, known);
    return {member.name_at, Severity::kWarning,
            (path.empty() ? std::string() : path + ": ") + "unknown member " + Quoted(member.name) +
                (nearest.empty() ? "" : " (did you mean " + nearest + "?)") + ": it is ignored"};
}

// A number out of range, or nesting that is too deep, gives a single error, and the tree is not
// checked. Otherwise the checker runs on whatever the parse built, even a partial one, and the
// parser's own findings are added after it.
DocumentCheck CheckJsonDocument(std::istream& in, ReadMode mode,
                                const std::vector<std::string>& extra_root_members) {
    DocumentCheck check;
    const ParseOutcome outcome = ParseTree(in, &check.tree, &check.positions);
    if (outcome == ParseOutcome::kOutOfRange) {
        check.findings.push_back(
            {check.positions.last_value, Severity::kError,
             "a number beyond the double range: the document cannot be read, nothing is loaded"});
        return check;
    }
    // Taken only after the out-of-range return, which reports at last_value instead.
    const ParsePositions& positions = check.positions;
    if (outcome == ParseOutcome::kTooDeep) {
        check.findings.push_back({positions.stop, Severity::kError,
                                  "nested deeper than " + std::to_string(kMaxNesting) +
                                      " arrays and objects: the document cannot be read, nothing is loaded"});
        return check;
    }
    Checker checker(mode, extra_root_members);
    checker.Document(check.tree, positions.root);
    check.loads = checker.loads();
    check.findings = checker.TakeFindings();
    if (outcome == ParseOutcome::kPartial) {
        std::string where;
        // Steps that start with "[" join with no dot: {"a", "[2]", "b"} gives "a[2].b".
        for (const std::string& step : positions.stop_path) {
            where += (where.empty() || step.starts_with("[") ? "" : ".") + step;
        }
        // A negative value means the text ended; printable ASCII is quoted as a character; any
        // other byte is shown as two hex digits, so a tab shows as 0x09.
        const int c = positions.stop_char;
        std::string found;
        if (c < 0) {
            found = "the text ends early";
        } else if (c >= 0x20 && c < 0x7F) {
            found = std::string("unexpected '") + static_cast<char>(c) + "'";
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            found = std::string("unexpected byte 0x") + kHex[(c >> 4) & 0xF] + kHex[c & 0xF];
        }
        check.findings.push_back(
            {positions.stop, Severity::kError,
             "syntax error, " + found + (where.empty() ? "" : " in " + where) +
                 ": the reader takes what came before it (a member cut here holds what was built of it, null "
                 "when nothing), and that " +
                 (check.loads ? "still loads" : "does not load")});
    }
    for (const RepeatedName& repeated : positions.repeated) {
        check.findings.push_back({repeated.at, Severity::kWarning,
                                  Quoted(repeated.name) + " is given again: this value replaces the one at " +
                                      std::to_string(repeated.first_at.line) + ":" +
                                      std::to_string(repeated.first_at.column)});
    }
    if (positions.trailing) {
        check.findings.push_back(
            {positions.trailing_at, Severity::kWarning, "text after the end of the document is ignored"});
    }
    // Findings were gathered in walk order and with the parser's findings last, so sorting puts
    // them in document order.
    SortByPosition(check.findings);
    return check;
}

}  // namespace Quorvane::Folioprint::PrintSettings::Json
