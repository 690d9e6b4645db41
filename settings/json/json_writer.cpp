// The JSON writer: a settings set as the text of its settings document.

#include "settings/json/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/exact_integers.h"
#include "settings/json/json_library.h"
#include "settings/json/json_members.h"
#include "settings/json/json_string.h"
#include "settings/json/json_values.h"
#include "settings/model/file_signatures.h"
#include "settings/model/settings_set.h"

namespace Quorvane::Folioprint::PrintSettings {

namespace {

using Json::IntRule;
using Json::ObjectForm;

// Room for a typical document, so the text rarely grows while it is written.
constexpr size_t kTypicalDocumentSize = 8192;

// The output iterator the library's formatting writes through: one character at a time, so the common case
// is kept to a compare and a store. Copies share the text (the library passes its iterator by value).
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

// The library's serialisation, which formats our numbers, also holds its string escaping, which copies
// escape sequences with an unqualified copy(first, last, out); this is the one it finds for our iterator.
TextAppender copy(const char* first, const char* last, TextAppender out) {
    return std::copy(first, last, out);
}

// The document's text, laid out exactly as the library's indented serialisation lays out a value tree (an
// opening bracket, each member or element on a line of its own indented by two spaces a level, commas at
// line ends, the closing bracket on a line of its own; {} and [] when empty; a line feed after the root).
// Numbers are the library's own, string escapes as the library writes them. Writing straight from the set
// spares building and freeing the tree; the caller writes members in ascending byte order of their names, the
// tree's order.
class DocumentText {
  public:
    // A point to go back to when an object turns out to have nothing to say.
    struct Mark {
        size_t used;
        int depth;
        bool first;
    };

    DocumentText() { text_.bytes.resize(kTypicalDocumentSize); }

    std::string_view view() const { return std::string_view(text_.bytes.data(), text_.used); }
    // False once a number JSON cannot hold was given.
    bool finite() const { return finite_; }

    Mark mark() const { return {text_.used, depth_, first_}; }
    void Restore(const Mark& mark) {
        text_.used = mark.used;
        depth_ = mark.depth;
        first_ = mark.first;
    }
    // Whether the innermost open object or array has no member yet.
    bool empty() const { return first_; }

    void Open(char bracket) {
        Put(bracket);
        ++depth_;
        first_ = true;
    }
    void Close(char bracket) {
        --depth_;
        if (!first_) {
            NewLine();
        }
        Put(bracket);
        first_ = false;
        if (depth_ == 0) {
            Put('\n');
        }
    }

    void Key(std::string_view name) {
        Element();
        Quoted(name);
        Put(':');
        Put(' ');
    }
    // Starts an array element.
    void Element() {
        if (!first_) {
            Put(',');
        }
        first_ = false;
        NewLine();
    }

    void Bool(bool value) { Append(value ? std::string_view("true") : std::string_view("false")); }
    // JSON has no NaN or infinity: one makes the whole text unwritable (sticky), and nothing of it is put.
    void Number(double number) {
        if (!std::isfinite(number)) [[unlikely]] {
            finite_ = false;
            return;
        }
        // A whole number below 2^53 is the library's "%.f": its digits, "-0" for negative zero.
        if (std::fabs(number) < kWholeNumberLimit && std::trunc(number) == number) {
            if (number == 0 && std::signbit(number)) {
                Append("-0");
                return;
            }
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof(digits), static_cast<int64_t>(number)).ptr;
            Append(std::string_view(digits, static_cast<size_t>(end - digits)));
            return;
        }
        picojson::value(number).serialize(TextAppender(&text_));
    }

    // UTF-16 text up to its first NUL, as UTF-8.
    void String(std::u16string_view text) {
        text = text.substr(0, std::min(text.find(u'\0'), text.size()));
        // Settings texts are nearly always ASCII; those need no conversion.
        if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; })) {
            Put('"');
            for (const char16_t unit : text) {
                Escaped(static_cast<char>(unit));
            }
            Put('"');
            return;
        }
        Quoted(Json::ToUtf8(text));
    }
    void Quoted(std::string_view utf8) {
        Put('"');
        for (const char c : utf8) {
            Escaped(c);
        }
        Put('"');
    }

  private:
    static constexpr double kWholeNumberLimit = static_cast<double>(kExactIntegerLimit);

    void Put(char c) {
        if (text_.used == text_.bytes.size()) [[unlikely]] {
            Grow(1);
        }
        text_.bytes[text_.used++] = c;
    }
    void Append(std::string_view bytes) {
        if (text_.bytes.size() - text_.used < bytes.size()) [[unlikely]] {
            Grow(bytes.size());
        }
        std::memcpy(text_.bytes.data() + text_.used, bytes.data(), bytes.size());
        text_.used += bytes.size();
    }
    [[gnu::noinline]] void Grow(size_t more) { text_.bytes.resize((text_.used + more) * 2); }

    // A byte of a string, escaped as the library escapes it.
    void Escaped(char c) {
        if (!Json::NeedsEscape(c, Json::Escapes::kLibrary)) [[likely]] {
            Put(c);
            return;
        }
        char buffer[6];
        Append(Json::EscapeSequence(c, Json::Escapes::kLibrary, buffer));
    }
    void NewLine() {
        static constexpr std::string_view kLineStart = "\n                                ";
        const size_t length = 1 + static_cast<size_t>(depth_ * picojson::INDENT_WIDTH);
        if (length <= kLineStart.size()) {
            Append(kLineStart.substr(0, length));
            return;
        }
        Put('\n');
        for (int i = 0; i < depth_ * picojson::INDENT_WIDTH; ++i) {
            Put(' ');
        }
    }

    TextAppender::Text text_;
    int depth_ = 0;
    bool first_ = true;
    bool finite_ = true;
};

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

// Writes every member of a record, with the field's value as it stands, in the member list's order (which is
// ascending byte order of the names).
class MemberWriter {
  public:
    MemberWriter(DocumentText& out, ObjectForm form) : out_(out), form_(form) {}

    bool WroteText() const { return wrote_text_; }

    void Bool(const char* name, bool field, std::optional<bool> = std::nullopt) {
        out_.Key(name);
        out_.Bool(field);
    }

    template <typename Field>
    void Int(const char* name, Field field, const IntRule& rule, std::optional<int32_t> = std::nullopt) {
        out_.Key(name);
        out_.Number(IntNumber(field, rule));
    }

    void Unsigned(const char* name, uint32_t field) {
        out_.Key(name);
        out_.Number(field);
    }

    void Float(const char* name, float field, std::optional<Json::FloatRange> = std::nullopt) {
        out_.Key(name);
        out_.Number(field);
    }

    void Text(const char* name, const std::u16string& field) {
        if (form_ == ObjectForm::kNonEmptyTexts && field.empty()) {
            return;
        }
        wrote_text_ = true;
        out_.Key(name);
        out_.String(field);
    }

    void KeptText(const char* name, const std::u16string& field) { Text(name, field); }

    void FontNames(const char* name, const FontNameSet& fonts) {
        out_.Key(name);
        out_.Open('[');
        for (const std::u16string& font : fonts) {
            out_.Element();
            out_.String(font);
        }
        out_.Close(']');
    }

    template <typename Record, typename Members>
    void Object(const char* name, const Record& record, const Members& members,
                ObjectForm form = ObjectForm::kFull) {
        const DocumentText::Mark before = out_.mark();
        out_.Key(name);
        out_.Open('{');
        MemberWriter writer(out_, form);
        members(record, writer);
        if (form == ObjectForm::kNonEmptyTexts && !writer.WroteText()) {
            out_.Restore(before);
            return;
        }
        out_.Close('}');
    }

  private:
    DocumentText& out_;
    ObjectForm form_;
    bool wrote_text_ = false;
};

void Value(DocumentText& out, bool value) {
    out.Bool(value);
}
void Value(DocumentText& out, int32_t value) {
    out.Number(value);
}
void Value(DocumentText& out, float value) {
    out.Number(value);
}
void Value(DocumentText& out, const std::u16string& value) {
    out.String(value);
}
template <typename T>
void Value(DocumentText& out, const std::vector<T>& list) {
    out.Open('[');
    for (const T& element : list) {
        out.Element();
        Value(out, element);
    }
    out.Close(']');
}

// A table's entries to write, under their UTF-8 names in ascending byte order. Distinct keys may meet in one
// name (text after a NUL is cut, lone surrogates become U+FFFD); the first of them in the table's order is
// written, as an object keeps the first of equal names put into it.
template <typename T, typename Keep>
std::vector<std::pair<std::string, const T*>> TableEntries(const AdditionMap<T>& table, Keep keep) {
    std::vector<std::pair<std::string, const T*>> entries;
    entries.reserve(table.size());
    for (const auto& [key, value] : table) {
        if (keep(value)) {
            entries.emplace_back(Json::ToUtf8(key), &value);
        }
    }
    const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
    // UTF-16 order is UTF-8 order unless a key holds a surrogate, a NUL or a character above U+D7FF.
    if (std::adjacent_find(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return !(a.first < b.first);
        }) != entries.end()) {
        std::stable_sort(entries.begin(), entries.end(), before);
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      entries.end());
    }
    return entries;
}

// A table as an object of its entries; nothing when no entry is kept.
template <typename T, typename Keep>
void PutTable(DocumentText& out, const char* name, const AdditionMap<T>& table, Keep keep) {
    const auto entries = TableEntries(table, keep);
    if (entries.empty()) {
        return;
    }
    out.Key(name);
    out.Open('{');
    for (const auto& [key, value] : entries) {
        out.Key(key);
        Value(out, *value);
    }
    out.Close('}');
}

// Of the scalar tables only the entries that say something are written; of the list tables every entry.
// The tables come in ascending byte order of their names; the object only when a table went in.
void PutAddition(DocumentText& out, const AdditionRecord& record) {
    const auto every = [](const auto&) { return true; };
    const DocumentText::Mark before = out.mark();
    out.Key(Json::kAdditionMember);
    out.Open('{');
    PutTable(out, "Bool", record.Bool, [](bool value) { return value; });
    PutTable(out, "Bool_Array", record.Bool_Array, every);
    PutTable(out, "Float", record.Float, [](float value) { return value != 0.0f && !std::isnan(value); });
    PutTable(out, "Float_Array", record.Float_Array, every);
    PutTable(out, "Int", record.Int, [](int32_t value) { return value != 0; });
    PutTable(out, "Int_Array", record.Int_Array, every);
    PutTable(out, "Str", record.Str, [](const std::u16string& value) { return !value.empty(); });
    PutTable(out, "Str_Array", record.Str_Array, every);
    if (out.empty()) {
        out.Restore(before);
        return;
    }
    out.Close('}');
}

void PutComments(DocumentText& out, const CommentTable& comments) {
    out.Key(Json::kCommentMember);
    out.Open('[');
    for (const auto& [key, comment] : comments) {
        out.Element();
        out.Open('[');
        out.Element();
        out.Number(key);
        out.Element();
        out.String(comment);
        out.Close(']');
    }
    out.Close(']');
}

// The root's members, then their order: ascending byte order of the names.
constexpr size_t kRootMembers = 14;
constexpr const char* kRootOthers[] = {Json::kAdditionMember, Json::kCommentMember, Json::kNameMember,
                                       Json::kVersionMember};

std::array<const char*, kRootMembers> RootOrder(const SettingsSet& settings) {
    std::array<const char*, kRootMembers> names{};
    size_t count = 0;
    for (const char* name : kRootOthers) {
        names[count++] = name;
    }
    Json::ForEachSection(settings,
                         [&](const char* section, const auto&, const auto&) { names[count++] = section; });
    std::sort(names.begin(), names.begin() + count,
              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    return names;
}

// The whole document; a NaN or an infinity in a float leaves it not finite.
void WriteDocument(const SettingsSet& settings, DocumentText& out) {
    out.Open('{');
    for (const char* name : RootOrder(settings)) {
        const std::string_view member = name;
        if (member == Json::kAdditionMember) {
            PutAddition(out, settings.Addition.data());
        } else if (member == Json::kCommentMember) {
            PutComments(out, settings.PSComment);
        } else if (member == Json::kNameMember) {
            out.Key(member);
            out.String(settings.PSName);
        } else if (member == Json::kVersionMember) {
            out.Key(member);
            out.Number(static_cast<int32_t>(settings.PSVersion));
        } else {
            Json::ForEachSection(settings, [&](const char* section, const auto& record, const auto& members) {
                if (member == section) {
                    out.Key(member);
                    out.Open('{');
                    MemberWriter writer(out, ObjectForm::kFull);
                    members(record, writer);
                    out.Close('}');
                }
            });
        }
    }
    out.Close('}');
}

}  // namespace

SettingsResult Json::WriteSettings(const SettingsSet& settings, std::ostream& out) {
    DocumentText text;
    WriteDocument(settings, text);
    if (!text.finite()) {
        return kResultNotFinite;  // nothing has been written
    }
    const std::string_view written = text.view();
    out.write(kByteOrderMark.data(), static_cast<std::streamsize>(kByteOrderMark.size()));
    out.write(written.data(), static_cast<std::streamsize>(written.size()));
    return kResultOk;
}

}  // namespace Quorvane::Folioprint::PrintSettings
