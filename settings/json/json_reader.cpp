// The JSON reader: a settings document read into a settings set.

#include "settings/json/json_reader.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "base/expected.h"
#include "settings/json/json_library.h"
#include "settings/json/json_members.h"
#include "settings/json/json_parse.h"
#include "settings/json/json_values.h"
#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

using Json::IntRule;

// Whether the document's structure holds where it matters. Broken, the read stops, keeping what was stored
// so far.
enum class [[nodiscard]] Structure : uint8_t{
    kSound,
    kUnreadable,
};

// The members of one object, looked up by name. The member lists ask for names in ascending byte order, the
// object's own order, so each lookup goes on from where the last one stopped; a name asked out of order
// starts again from the first member. No key is copied to look it up.
class Members {
  public:
    explicit Members(const picojson::object& object) : object_(object), next_(object.begin()) {}
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;

    const picojson::value* Find(const char* name) const {
        // Every member before next_ sorts before the name asked last; go on from there if before this one.
        if (next_ != object_.begin() && std::prev(next_)->first.compare(name) >= 0) {
            next_ = object_.begin();
        }
        while (next_ != object_.end() && next_->first.compare(name) < 0) {
            ++next_;
        }
        return next_ != object_.end() && next_->first.compare(name) == 0 ? &next_->second : nullptr;
    }

  private:
    const picojson::object& object_;
    mutable picojson::object::const_iterator next_;
};

// A field's current value as the signed number the rules work on (u8 and u16 zero-extended).
template <typename Field>
int32_t CurrentValue(Field field) {
    return static_cast<int32_t>(field);
}

// Reads the members of one section object into a record; a member of the wrong kind counts as absent. A
// member whose structure is broken makes the whole object unreadable (sticky: what is read after it goes
// into a record that is dropped).
class MemberReader {
  public:
    explicit MemberReader(const picojson::object& object) : members_(object) {}

    void Bool(const char* name, bool& field, std::optional<bool> fallback = std::nullopt) const {
        const picojson::value* value = members_.Find(name);
        if (value && value->is<bool>()) {
            field = value->get<bool>();
        } else if (fallback) {
            field = *fallback;
        }
    }

    template <typename Field>
    void Int(const char* name, Field& field, const IntRule& rule,
             std::optional<int32_t> fallback = std::nullopt) const {
        const picojson::value* value = members_.Find(name);
        int32_t number = 0;
        if (value && value->is<double>()) {
            number = Json::ToInt32(value->get<double>());
        } else {
            number = fallback ? *fallback : CurrentValue(field);
        }
        field = Json::Narrow<Field>(number, rule);
    }

    void Unsigned(const char* name, uint32_t& field) const {
        const picojson::value* value = members_.Find(name);
        if (value && value->is<double>()) {
            field = Json::ToUint32(value->get<double>());
        }
    }

    void Float(const char* name, float& field, std::optional<Json::FloatRange> range = std::nullopt) const {
        const picojson::value* value = members_.Find(name);
        if (value && value->is<double>()) {
            field = Json::ToFloat(value->get<double>());
        }
        if (range) {
            if (field < range->low) {
                field = range->low;
            } else if (field > range->high) {
                field = range->high;
            }
        }
    }

    void Text(const char* name, std::u16string& field) const {
        const picojson::value* value = members_.Find(name);
        if (value && value->is<std::string>()) {
            field = Json::ToText(value->get<std::string>());
        } else {
            field.clear();
        }
    }

    // Absent leaves the field as it was; present, it reads as any other text.
    void KeptText(const char* name, std::u16string& field) const {
        if (members_.Find(name)) {
            Text(name, field);
        }
    }

    void FontNames(const char* name, FontNameSet& fonts) const {
        const picojson::value* value = members_.Find(name);
        if (!value) {
            return;
        }
        if (!value->is<picojson::array>()) {
            structure_ = Structure::kUnreadable;
            return;
        }
        for (const picojson::value& item : value->get<picojson::array>()) {
            if (!item.is<std::string>()) {
                structure_ = Structure::kUnreadable;
                return;
            }
            fonts.insert(Json::ToText(item.get<std::string>()));
        }
    }

    template <typename Record, typename Members>
    void Object(const char* name, Record& record, const Members& members,
                Json::ObjectForm /*form*/ = Json::ObjectForm::kFull) const {
        const picojson::value* value = members_.Find(name);
        if (!value) {
            return;
        }
        if (!value->is<picojson::object>()) {
            structure_ = Structure::kUnreadable;
            return;
        }
        const MemberReader nested(value->get<picojson::object>());
        members(record, nested);
        if (nested.structure() == Structure::kUnreadable) {
            structure_ = Structure::kUnreadable;
        }
    }

    Structure structure() const { return structure_; }

  private:
    Members members_;
    mutable Structure structure_ = Structure::kSound;
};

// A section's new record: the defaults, or for a merging read a copy of the current one.
template <typename Record>
void FreshRecord(Record& fresh, const Record& current, bool merge) {
    if (merge) {
        fresh = current;
    }
}

// The value of every member of an Addition table, converted; of the wrong kind, the table is unreadable.
template <typename T>
Expected<T, Structure> ReadValue(const picojson::value& value) {
    using Stored = std::conditional_t<std::is_same_v<T, std::u16string>, std::string,
                                      std::conditional_t<std::is_same_v<T, bool>, bool, double>>;
    if (!value.is<Stored>()) {
        return Unexpected{Structure::kUnreadable};
    }
    const Stored& stored = value.get<Stored>();
    if constexpr (std::is_same_v<T, int32_t>) {
        return Json::ToInt32(stored);
    } else if constexpr (std::is_same_v<T, float>) {
        return Json::ToFloat(stored);
    } else if constexpr (std::is_same_v<T, std::u16string>) {
        return Json::ToText(stored);
    } else {
        return stored;
    }
}

template <typename T>
Structure ReadScalarTable(const Members& addition, const char* name, AdditionMap<T>& table) {
    const picojson::value* value = addition.Find(name);
    if (!value) {
        return Structure::kSound;
    }
    if (!value->is<picojson::object>()) {
        return Structure::kUnreadable;
    }
    for (const auto& entry : value->get<picojson::object>()) {
        const std::string& key = entry.first;
        const picojson::value& item = entry.second;
        Expected<T, Structure> converted = ReadValue<T>(item);
        if (!converted) {
            return converted.error();
        }
        table.insert_or_assign(Json::ToText(key), std::move(*converted));
    }
    return Structure::kSound;
}

// An empty array removes its key.
template <typename T>
Structure ReadListTable(const Members& addition, const char* name, AdditionMap<std::vector<T>>& table) {
    const picojson::value* value = addition.Find(name);
    if (!value) {
        return Structure::kSound;
    }
    if (!value->is<picojson::object>()) {
        return Structure::kUnreadable;
    }
    for (const auto& entry : value->get<picojson::object>()) {
        const std::string& key = entry.first;
        const picojson::value& item = entry.second;
        if (!item.is<picojson::array>()) {
            return Structure::kUnreadable;
        }
        const picojson::array& elements = item.get<picojson::array>();
        std::vector<T> list(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            Expected<T, Structure> converted = ReadValue<T>(elements[i]);
            if (!converted) {
                return converted.error();
            }
            list[i] = std::move(*converted);  // also through std::vector<bool>'s proxy
        }
        if (list.empty()) {
            table.erase(Json::ToText(key));
        } else {
            table.insert_or_assign(Json::ToText(key), std::move(list));
        }
    }
    return Structure::kSound;
}

// A broken table makes the whole record unreadable; the tables read after it go into the dropped record.
Structure ReadAddition(const picojson::object& object, AdditionRecord& record) {
    const Members addition(object);
    const Structure tables[] = {
        ReadScalarTable(addition, "Int", record.Int),
        ReadScalarTable(addition, "Bool", record.Bool),
        ReadScalarTable(addition, "Float", record.Float),
        ReadScalarTable(addition, "Str", record.Str),
        ReadListTable(addition, "Int_Array", record.Int_Array),
        ReadListTable(addition, "Bool_Array", record.Bool_Array),
        ReadListTable(addition, "Float_Array", record.Float_Array),
        ReadListTable(addition, "Str_Array", record.Str_Array),
    };
    return std::find(std::begin(tables), std::end(tables), Structure::kUnreadable) == std::end(tables)
               ? Structure::kSound
               : Structure::kUnreadable;
}

Structure ReadComments(const Members& document, CommentTable& comments) {
    const picojson::value* value = document.Find(Json::kCommentMember);
    if (!value || !value->is<picojson::array>()) {
        return Structure::kUnreadable;
    }
    for (const picojson::value& entry : value->get<picojson::array>()) {
        if (!entry.is<picojson::array>()) {
            return Structure::kUnreadable;
        }
        const picojson::array& pair = entry.get<picojson::array>();
        if (pair.size() != 2) {
            continue;
        }
        if (!pair[0].is<double>() || !pair[1].is<std::string>()) {
            return Structure::kUnreadable;
        }
        comments.insert_or_assign(Json::ToInt32(pair[0].get<double>()),
                                  Json::ToText(pair[1].get<std::string>()));
    }
    return Structure::kSound;
}

}  // namespace

SettingsResult Json::ReadSettings(SettingsSet& settings, std::istream& in, bool merge) {
    picojson::value tree;
    if (const auto parsed = Json::ParseTree(in, &tree);
        parsed == Json::ParseOutcome::kTooDeep || parsed == Json::ParseOutcome::kOutOfRange) {
        return kResultNotLoadable;
    }
    if (!tree.is<picojson::object>()) {
        return kResultNotLoadable;
    }
    const Members document(tree.get<picojson::object>());

    // Stored one after the other, so a failure keeps what came before it.
    const picojson::value* name = document.Find(Json::kNameMember);
    settings.PSName =
        name && name->is<std::string>() ? Json::ToText(name->get<std::string>()) : std::u16string();
    const picojson::value* version = document.Find(Json::kVersionMember);
    settings.PSVersion = version && version->is<double>()
                             ? static_cast<uint32_t>(Json::ToInt32(version->get<double>()))
                             : kDefaultPSVersion;
    if (ReadComments(document, settings.PSComment) == Structure::kUnreadable) {
        return kResultNotLoadable;
    }

    Structure structure = Structure::kSound;
    Json::ForEachSection(settings, [&](const char* section, auto& current, const auto& members) {
        if (structure == Structure::kUnreadable) {
            return;
        }
        using Record = std::remove_reference_t<decltype(current)>;
        Record fresh;
        FreshRecord(fresh, current, merge);
        if (const picojson::value* value = document.Find(section)) {
            if (!value->is<picojson::object>()) {
                structure = Structure::kUnreadable;
                return;
            }
            const MemberReader reader(value->get<picojson::object>());
            members(fresh, reader);
            structure = reader.structure();
            if (structure == Structure::kUnreadable) {
                return;
            }
        }
        current = std::move(fresh);
    });
    if (structure == Structure::kUnreadable) {
        return kResultNotLoadable;
    }

    AdditionRecord addition;
    FreshRecord(addition, settings.Addition.data(), merge);
    if (const picojson::value* value = document.Find(Json::kAdditionMember)) {
        if (!value->is<picojson::object>() ||
            ReadAddition(value->get<picojson::object>(), addition) == Structure::kUnreadable) {
            return kResultNotLoadable;
        }
    }
    settings.Addition.data() = std::move(addition);
    return kResultOk;
}

}  // namespace Quorvane::Folioprint::PrintSettings
