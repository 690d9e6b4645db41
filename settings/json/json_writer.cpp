#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "picojson.h"
#include "settings/json/json_members.h"
#include "settings/json/json_values.h"
#include "settings/model/file_signatures.h"
#include "settings/model/print_settings.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

using Json::IntRule;
using Json::ObjectForm;

// Room for a typical document, so the text rarely grows while it is serialised.
constexpr size_t kTypicalDocumentSize = 8192;

// The output iterator the serialiser writes through: one character at a time, so the common case is kept
// to a compare and a store. Copies share the text (the serialiser passes its iterator by value).
class TextAppender {
  public:
    struct Text {
        std::string bytes;
        size_t used = 0;
    };
    using iterator_category = std::output_iterator_tag;
    using value_type = void;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = void;

    explicit TextAppender(Text* text) : text_(text) {}
    TextAppender& operator*() { return *this; }
    TextAppender& operator++() { return *this; }
    TextAppender& operator++(int) { return *this; }
    TextAppender& operator=(char c) {
        if (text_->used == text_->bytes.size()) [[unlikely]] {
            Grow();
        }
        text_->bytes[text_->used++] = c;
        return *this;
    }

  private:
    [[gnu::noinline]] void Grow() { text_->bytes.resize(text_->bytes.size() * 2 + 1); }

    Text* text_;
};

// The serialiser copies escape sequences with an unqualified copy(first, last, out); this is the one it finds
// for our iterator.
TextAppender copy(const char* first, const char* last, TextAppender out) {
    return std::copy(first, last, out);
}

// A number the library can hold; a NaN or an infinity throws std::overflow_error.
picojson::value Number(double number) {
    return picojson::value(number);
}

picojson::value String(std::u16string_view text) {
    return picojson::value(Json::ToUtf8(text));
}

// u8 and u16 fields and colours are written unsigned; other 32-bit fields as signed numbers.
template <typename Field>
double IntNumber(Field field, const IntRule& rule) {
    if constexpr (sizeof(Field) < sizeof(int32_t)) {
        return static_cast<double>(field);
    } else if (rule.kind == IntRule::kLow24) {
        return static_cast<double>(static_cast<uint32_t>(field));
    } else {
        return static_cast<double>(static_cast<int32_t>(field));
    }
}

// Puts every member of a record into an object, with the field's value as it stands.
class MemberWriter {
  public:
    MemberWriter(picojson::object& out, ObjectForm form) : out_(out), form_(form) {}

    bool WroteText() const { return wrote_text_; }

    void Bool(const char* name, bool field, std::optional<bool> = std::nullopt) {
        Put(name, picojson::value(field));
    }

    template <typename Field>
    void Int(const char* name, Field field, const IntRule& rule, std::optional<int32_t> = std::nullopt) {
        Put(name, Number(IntNumber(field, rule)));
    }

    void Unsigned(const char* name, uint32_t field) { Put(name, Number(field)); }

    void Float(const char* name, float field, std::optional<Json::FloatRange> = std::nullopt) {
        Put(name, Number(field));
    }

    void Text(const char* name, const std::u16string& field) {
        if (form_ == ObjectForm::kNonEmptyTexts && field.empty()) {
            return;
        }
        wrote_text_ = true;
        Put(name, String(field));
    }

    void KeptText(const char* name, const std::u16string& field) { Text(name, field); }

    void FontNames(const char* name, const FontNameSet& fonts) {
        picojson::array names;
        names.reserve(fonts.size());
        for (const std::u16string& font : fonts) {
            names.push_back(String(font));
        }
        Put(name, picojson::value(std::move(names)));
    }

    template <typename Record, typename Members>
    void Object(const char* name, const Record& record, const Members& members,
                ObjectForm form = ObjectForm::kFull) {
        picojson::object nested;
        MemberWriter writer(nested, form);
        members(record, writer);
        if (form == ObjectForm::kNonEmptyTexts && !writer.WroteText()) {
            return;
        }
        Put(name, picojson::value(std::move(nested)));
    }

  private:
    // The member lists come in the document's order: a new member normally belongs at the end.
    void Put(const char* name, picojson::value value) {
        out_.emplace_hint(out_.end(), name, std::move(value));
    }

    picojson::object& out_;
    ObjectForm form_;
    bool wrote_text_ = false;
};

picojson::value Element(bool value) {
    return picojson::value(value);
}
picojson::value Element(int32_t value) {
    return Number(value);
}
picojson::value Element(float value) {
    return Number(value);
}
picojson::value Element(const std::u16string& value) {
    return String(value);
}

// Of the scalar tables only the entries that say something are kept; the table only when one is.
template <typename T, typename Keep>
void PutScalarTable(picojson::object& addition, const char* name, const AdditionMap<T>& table, Keep keep) {
    picojson::object entries;
    for (const auto& [key, value] : table) {
        if (keep(value)) {
            entries.emplace_hint(entries.end(), Json::ToUtf8(key), Element(value));
        }
    }
    if (!entries.empty()) {
        addition.emplace(name, picojson::value(std::move(entries)));
    }
}

template <typename T>
void PutListTable(picojson::object& addition, const char* name, const AdditionMap<std::vector<T>>& table) {
    if (table.empty()) {
        return;
    }
    picojson::object entries;
    for (const auto& [key, list] : table) {
        picojson::array elements;
        elements.reserve(list.size());
        for (const T& element : list) {
            elements.push_back(Element(element));
        }
        entries.emplace_hint(entries.end(), Json::ToUtf8(key), picojson::value(std::move(elements)));
    }
    addition.emplace(name, picojson::value(std::move(entries)));
}

void PutAddition(picojson::object& root, const AdditionRecord& record) {
    picojson::object addition;
    PutScalarTable(addition, "Int", record.Int, [](int32_t value) { return value != 0; });
    PutScalarTable(addition, "Bool", record.Bool, [](bool value) { return value; });
    PutScalarTable(addition, "Float", record.Float,
                   [](float value) { return value != 0.0f && !std::isnan(value); });
    PutScalarTable(addition, "Str", record.Str, [](const std::u16string& value) { return !value.empty(); });
    PutListTable(addition, "Int_Array", record.Int_Array);
    PutListTable(addition, "Bool_Array", record.Bool_Array);
    PutListTable(addition, "Float_Array", record.Float_Array);
    PutListTable(addition, "Str_Array", record.Str_Array);
    if (!addition.empty()) {
        root.emplace("Addition", picojson::value(std::move(addition)));
    }
}

// The whole document as a tree; a NaN or an infinity in a float throws std::overflow_error.
picojson::value DocumentTree(const PrintSettings_impl& settings) {
    picojson::object root;
    root.emplace("PSName", String(settings.PSName));
    root.emplace("PSVersion", Number(static_cast<int32_t>(settings.PSVersion)));
    picojson::array comments;
    comments.reserve(settings.PSComment.size());
    for (const auto& [key, comment] : settings.PSComment) {
        comments.push_back(picojson::value(picojson::array{Number(key), String(comment)}));
    }
    root.emplace("PSComment", picojson::value(std::move(comments)));

    Json::ForEachSection(settings, [&](const char* section, const auto& record, const auto& members) {
        picojson::object object;
        MemberWriter writer(object, ObjectForm::kFull);
        members(record, writer);
        root.emplace(section, picojson::value(std::move(object)));
    });
    PutAddition(root, settings.Addition.data());
    return picojson::value(std::move(root));
}

}  // namespace

uint32_t PrintSettings_impl::WriteJson(std::ostream& out) const {
    picojson::value tree;
    try {
        tree = DocumentTree(*this);
    } catch (const std::overflow_error&) {
        return kResultNotFinite;  // nothing has been written
    }
    TextAppender::Text text;
    text.bytes.resize(kTypicalDocumentSize);
    tree.serialize(TextAppender(&text), true);
    out.write(kByteOrderMark.data(), static_cast<std::streamsize>(kByteOrderMark.size()));
    out.write(text.bytes.data(), static_cast<std::streamsize>(text.used));
    return kResultOk;
}

}  // namespace Quorvane::Folioprint::PrintSettings
