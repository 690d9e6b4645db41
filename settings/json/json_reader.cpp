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

#include "settings/json/json_library.h"
#include "settings/json/json_members.h"
#include "settings/json/json_parse.h"
#include "settings/json/json_values.h"
#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

using Json::IntRule;

// The document's structure is broken where it matters: stop, keeping what was stored so far.
struct Unreadable {};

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

// Reads the members of one section object into a record; a member of the wrong kind counts as absent.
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
            throw Unreadable{};
        }
        for (const picojson::value& item : value->get<picojson::array>()) {
            if (!item.is<std::string>()) {
                throw Unreadable{};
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
            throw Unreadable{};
        }
        const MemberReader nested(value->get<picojson::object>());
        members(record, nested);
    }

  private:
    Members members_;
};

// A section's new record: the defaults, or for a merging read a copy of the current one.
template <typename Record>
void FreshRecord(Record& fresh, const Record& current, bool merge) {
    if (merge) {
        fresh = current;
    }
}

// The value of every member of an Addition table, converted, or Unreadable.
bool ReadValue(const picojson::value& value, bool* out) {
    if (!value.is<bool>()) {
        return false;
    }
    *out = value.get<bool>();
    return true;
}
bool ReadValue(const picojson::value& value, int32_t* out) {
    if (!value.is<double>()) {
        return false;
    }
    *out = Json::ToInt32(value.get<double>());
    return true;
}
bool ReadValue(const picojson::value& value, float* out) {
    if (!value.is<double>()) {
        return false;
    }
    *out = Json::ToFloat(value.get<double>());
    return true;
}
bool ReadValue(const picojson::value& value, std::u16string* out) {
    if (!value.is<std::string>()) {
        return false;
    }
    *out = Json::ToText(value.get<std::string>());
    return true;
}

template <typename T>
void ReadScalarTable(const Members& addition, const char* name, AdditionMap<T>& table) {
    const picojson::value* value = addition.Find(name);
    if (!value) {
        return;
    }
    if (!value->is<picojson::object>()) {
        throw Unreadable{};
    }
    for (const auto& entry : value->get<picojson::object>()) {
        const std::string& key = entry.first;
        const picojson::value& item = entry.second;
        T converted{};
        if (!ReadValue(item, &converted)) {
            throw Unreadable{};
        }
        table.insert_or_assign(Json::ToText(key), std::move(converted));
    }
}

// An empty array removes its key.
template <typename T>
void ReadListTable(const Members& addition, const char* name, AdditionMap<std::vector<T>>& table) {
    const picojson::value* value = addition.Find(name);
    if (!value) {
        return;
    }
    if (!value->is<picojson::object>()) {
        throw Unreadable{};
    }
    for (const auto& entry : value->get<picojson::object>()) {
        const std::string& key = entry.first;
        const picojson::value& item = entry.second;
        if (!item.is<picojson::array>()) {
            throw Unreadable{};
        }
        const picojson::array& elements = item.get<picojson::array>();
        std::vector<T> list(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            T converted{};
            if (!ReadValue(elements[i], &converted)) {
                throw Unreadable{};
            }
            list[i] = std::move(converted);  // also through std::vector<bool>'s proxy
        }
        if (list.empty()) {
            table.erase(Json::ToText(key));
        } else {
            table.insert_or_assign(Json::ToText(key), std::move(list));
        }
    }
}

void ReadAddition(const picojson::object& object, AdditionRecord& record) {
    const Members addition(object);
    ReadScalarTable(addition, "Int", record.Int);
    ReadScalarTable(addition, "Bool", record.Bool);
    ReadScalarTable(addition, "Float", record.Float);
    ReadScalarTable(addition, "Str", record.Str);
    ReadListTable(addition, "Int_Array", record.Int_Array);
    ReadListTable(addition, "Bool_Array", record.Bool_Array);
    ReadListTable(addition, "Float_Array", record.Float_Array);
    ReadListTable(addition, "Str_Array", record.Str_Array);
}

void ReadComments(const Members& document, CommentTable& comments) {
    const picojson::value* value = document.Find(Json::kCommentMember);
    if (!value || !value->is<picojson::array>()) {
        throw Unreadable{};
    }
    for (const picojson::value& entry : value->get<picojson::array>()) {
        if (!entry.is<picojson::array>()) {
            throw Unreadable{};
        }
        const picojson::array& pair = entry.get<picojson::array>();
        if (pair.size() != 2) {
            continue;
        }
        if (!pair[0].is<double>() || !pair[1].is<std::string>()) {
            throw Unreadable{};
        }
        comments.insert_or_assign(Json::ToInt32(pair[0].get<double>()),
                                  Json::ToText(pair[1].get<std::string>()));
    }
}

}  // namespace

SettingsResult Json::ReadSettings(SettingsSet& settings, std::istream& in, bool merge) {
    picojson::value tree;
    try {
        if (Json::ParseTree(in, &tree) == Json::ParseOutcome::kTooDeep) {
            return kResultNotLoadable;
        }
    } catch (const std::overflow_error&) {
        return kResultNotLoadable;  // a number beyond the double range
    }
    if (!tree.is<picojson::object>()) {
        return kResultNotLoadable;
    }
    const Members document(tree.get<picojson::object>());

    // Stored one after the other, so a failure keeps what came before it.
    try {
        const picojson::value* name = document.Find(Json::kNameMember);
        settings.PSName =
            name && name->is<std::string>() ? Json::ToText(name->get<std::string>()) : std::u16string();
        const picojson::value* version = document.Find(Json::kVersionMember);
        settings.PSVersion = version && version->is<double>()
                                 ? static_cast<uint32_t>(Json::ToInt32(version->get<double>()))
                                 : kDefaultPSVersion;
        ReadComments(document, settings.PSComment);

        Json::ForEachSection(settings, [&](const char* section, auto& current, const auto& members) {
            using Record = std::remove_reference_t<decltype(current)>;
            Record fresh;
            FreshRecord(fresh, current, merge);
            if (const picojson::value* value = document.Find(section)) {
                if (!value->is<picojson::object>()) {
                    throw Unreadable{};
                }
                const MemberReader reader(value->get<picojson::object>());
                members(fresh, reader);
            }
            current = std::move(fresh);
        });

        AdditionRecord addition;
        FreshRecord(addition, settings.Addition.data(), merge);
        if (const picojson::value* value = document.Find(Json::kAdditionMember)) {
            if (!value->is<picojson::object>()) {
                throw Unreadable{};
            }
            ReadAddition(value->get<picojson::object>(), addition);
        }
        settings.Addition.data() = std::move(addition);
    } catch (const Unreadable&) {
        return kResultNotLoadable;
    }
    return kResultOk;
}

}  // namespace Quorvane::Folioprint::PrintSettings
