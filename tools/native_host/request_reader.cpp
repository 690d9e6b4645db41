// Reading a request message: UTF-8 first, then JSON within a nesting limit, then the members against the
// method table.

#include "tools/native_host/request_reader.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <sstream>

#include "base/problem.h"
#include "settings/json/json_parse.h"
#include "utf8.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

using picojson::object;
using picojson::value;
namespace Json = PrintSettings::Json;

Unexpected<RequestError> Error(ErrorCode code, std::string message, value id = value()) {
    return Unexpected{RequestError{std::move(id), code, std::move(message)}};
}

std::string KindText(ValueKind kind) {
    if (kind == ValueKind::kText) {
        return "a string";
    }
    const IntegerRange range = RangeOf(kind);
    return "an integer from " + std::to_string(range.low) + " to " + std::to_string(range.high);
}

// A name the caller sent, quoted for an error message. A long one is cut on a character boundary: a reply
// never echoes much of what it was sent.
std::string Quoted(std::string_view name) {
    if (name.size() <= kMaxQuotedNameBytes) {
        return "\"" + std::string(name) + "\"";
    }
    size_t cut = kMaxQuotedNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "\"" + std::string(name.substr(0, cut)) + "\"... (" + std::to_string(name.size()) + " bytes)";
}

// Beyond any exponent that leaves a number in range; keeps the sums below far from overflowing.
constexpr int64_t kExponentCap = 1'000'000'000;
// More digits than any range holds.
constexpr size_t kMaxDigits = 18;
static_assert(RangeOf(ValueKind::kWindow).high < 1'000'000'000'000'000'000);

// Why a params member is not taken as a value of its kind.
enum class [[nodiscard]] ArgumentFault : uint8_t{
    kWrongKind,  // another JSON type, or a number whose text is not one
    kFraction,
    kOutOfRange,
};

// The value of a JSON number's text when it is a whole number within `range`. It is read from the digits:
// as a double, 9007199254740993 would be 2^53, 32767.0000000000001 would be 32767 and 1e-400 would be 0.
Expected<int64_t, ArgumentFault> WholeNumber(std::string_view text, IntegerRange range) {
    const auto digit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    at += negative ? 1 : 0;
    std::string digits;    // the significand's digits without the point
    int64_t exponent = 0;  // the number is digits * 10^exponent
    bool point = false;
    for (; digit(at) || (at < text.size() && text[at] == '.' && !point); ++at) {
        if (text[at] == '.') {
            point = true;
        } else {
            digits.push_back(text[at]);
            exponent -= point ? 1 : 0;
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool down = at < text.size() && text[at] == '-';
        at += at < text.size() && (text[at] == '-' || text[at] == '+') ? 1 : 0;
        if (!digit(at)) {
            return Unexpected{ArgumentFault::kWrongKind};
        }
        int64_t power = 0;
        for (; digit(at); ++at) {
            power = std::min(power * 10 + (text[at] - '0'), kExponentCap);
        }
        exponent += down ? -power : power;
    }
    if (digits.empty() || at != text.size()) {
        return Unexpected{ArgumentFault::kWrongKind};
    }
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        if (range.low <= 0 && 0 <= range.high) {
            return int64_t{0};
        }
        return Unexpected{ArgumentFault::kOutOfRange};
    }
    const size_t last = digits.find_last_not_of('0');
    exponent += static_cast<int64_t>(digits.size() - 1 - last);
    const size_t significant = last + 1 - first;
    if (exponent < 0) {
        return Unexpected{ArgumentFault::kFraction};
    }
    if (significant + static_cast<size_t>(exponent) > kMaxDigits) {
        return Unexpected{ArgumentFault::kOutOfRange};  // far out of range
    }
    int64_t number = 0;
    for (size_t i = first; i <= last; ++i) {
        number = number * 10 + (digits[i] - '0');
    }
    for (int64_t i = 0; i < exponent; ++i) {
        number *= 10;
    }
    number = negative ? -number : number;
    if (number < range.low || number > range.high) {
        return Unexpected{ArgumentFault::kOutOfRange};
    }
    return number;
}

// Where each params member's value starts in a message that was parsed whole before: a skim of the text
// that builds nothing (a picojson parse context), taken only for integer params, whose exact text the tree
// does not keep.
class ParamsSkim {
  public:
    ParamsSkim(std::string_view message, std::span<const Member> params)
        : begin_(message.data()), params_(params) {
        starts_.fill(std::string_view::npos);
        picojson::input<const char*> in(message.data(), message.data() + message.size());
        (void)picojson::_parse(*this, in);  // the same text parsed whole before: nothing is left to find
    }

    // The text of the number that params member `index` holds, as the parser takes it; empty when its value
    // does not start with one.
    std::string_view NumberText(std::string_view message, size_t index) const {
        const size_t start = message.find_first_not_of(" \t\n\r", std::min(starts_[index], message.size()));
        if (start == std::string_view::npos) {
            return {};
        }
        const size_t end = message.find_first_not_of("0123456789+-.eE", start);
        return message.substr(start, end == std::string_view::npos ? end : end - start);
    }

    // The parse context: depth 1 is the request's members, depth 2 those of an object inside one of them.
    bool set_null() { return true; }
    bool set_bool(bool) { return true; }
    bool set_number(double) { return true; }
    template <typename Iter>
    bool parse_string(picojson::input<Iter>& in) {
        Ignored text;
        return picojson::_parse_string(text, in);
    }
    bool parse_array_start() { return ++depth_, true; }
    template <typename Iter>
    bool parse_array_item(picojson::input<Iter>& in, size_t) {
        return picojson::_parse(*this, in);
    }
    bool parse_array_stop(size_t) { return --depth_, true; }
    bool parse_object_start() { return ++depth_, true; }
    template <typename Iter>
    bool parse_object_item(picojson::input<Iter>& in, const std::string& name) {
        if (depth_ == 1) {
            in_params_ = name == "params";
            if (in_params_) {
                starts_.fill(std::string_view::npos);  // the tree holds the last params given
            }
            const bool parsed = picojson::_parse(*this, in);
            in_params_ = false;
            return parsed;
        }
        if (depth_ == 2 && in_params_) {
            for (size_t i = 0; i < params_.size(); ++i) {
                if (params_[i].name == name) {
                    starts_[i] = static_cast<size_t>(in.cur() - begin_);  // the last one, as in the tree
                }
            }
        }
        return picojson::_parse(*this, in);
    }
    bool parse_object_stop() { return --depth_, true; }

  private:
    struct Ignored {
        void push_back(int) {}
    };

    const char* begin_;
    std::span<const Member> params_;
    std::array<size_t, kMaxParams> starts_;
    size_t depth_ = 0;
    bool in_params_ = false;
};

// One params member; fails when it is of the wrong kind or out of range. `skim` is taken at the first
// integer.
Expected<Value, ArgumentFault> ReadArgument(const value& item, const MethodInfo& method, size_t index,
                                            std::string_view message, std::optional<ParamsSkim>& skim) {
    const Member& member = method.params()[index];
    Value argument;
    if (member.kind == ValueKind::kText) {
        if (!item.is<std::string>()) {
            return Unexpected{ArgumentFault::kWrongKind};
        }
        argument.text = item.get<std::string>();
        return argument;
    }
    if (!item.is<double>()) {
        return Unexpected{ArgumentFault::kWrongKind};
    }
    if (!skim) {
        skim.emplace(message, method.params());
    }
    const auto number = WholeNumber(skim->NumberText(message, index), RangeOf(member.kind));
    if (!number) {
        return Unexpected{number.error()};
    }
    argument.number = *number;
    return argument;
}

// The whole text as one JSON value, or why it is not exactly that.
Expected<value, Problem> ParseWhole(std::string_view text) {
    std::istringstream in{std::string(text)};
    value tree;
    const Json::ParseOutcome outcome = Json::ParseTree(in, &tree);
    if (outcome == Json::ParseOutcome::kOutOfRange) {
        return Unexpected{Problem{"a number is out of range"}};
    }
    if (outcome == Json::ParseOutcome::kTooDeep) {
        return Unexpected{Problem{"nested deeper than " + std::to_string(Json::kMaxNesting) + " levels"}};
    }
    if (outcome != Json::ParseOutcome::kComplete) {
        return Unexpected{Problem{"not valid JSON"}};
    }
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            return Unexpected{Problem{"text follows the JSON value"}};
        }
    }
    return tree;
}

}  // namespace

Expected<Request, RequestError> ReadRequest(std::string_view message) {
    const auto bad = utf8::find_invalid(message.begin(), message.end());
    if (bad != message.end()) {
        return Error(ErrorCode::kParseError,
                     "the message is not UTF-8 (byte " + std::to_string(bad - message.begin()) + ")");
    }
    const auto parsed = ParseWhole(message);
    if (!parsed) {
        return Error(ErrorCode::kParseError, "the message is not one JSON value: " + parsed.error().message);
    }
    const value& tree = *parsed;
    if (!tree.is<object>()) {
        return Error(ErrorCode::kInvalidRequest, "a request is a JSON object");
    }
    const object& members = tree.get<object>();

    Request request;
    const auto id = members.find("id");
    if (id == members.end()) {
        return Error(ErrorCode::kInvalidRequest, "the request has no id");
    }
    if (!id->second.is<double>() && !id->second.is<std::string>()) {
        return Error(ErrorCode::kInvalidRequest, "id must be a number or a string");
    }
    if (id->second.is<std::string>() && id->second.get<std::string>().size() > kMaxIdBytes) {
        return Error(ErrorCode::kInvalidRequest,
                     "a string id is longer than " + std::to_string(kMaxIdBytes) + " bytes (" +
                         std::to_string(id->second.get<std::string>().size()) + " bytes)");
    }
    request.id = id->second;

    for (const auto& [name, item] : members) {
        if (name != "id" && name != "method" && name != "params") {
            return Error(ErrorCode::kInvalidRequest,
                         "unknown member " + Quoted(name) + " (a request has id, method and params)",
                         request.id);
        }
    }
    const auto method = members.find("method");
    if (method == members.end() || !method->second.is<std::string>()) {
        return Error(ErrorCode::kInvalidRequest, "method must be a string naming one of the methods",
                     request.id);
    }
    request.method = FindMethod(method->second.get<std::string>());
    if (!request.method) {
        return Error(ErrorCode::kMethodNotFound,
                     "unknown method " + Quoted(method->second.get<std::string>()), request.id);
    }

    const std::string method_name(request.method->name);
    const auto params = members.find("params");
    static const object kNoParams;
    const object* given = &kNoParams;
    if (params != members.end()) {
        if (!params->second.is<object>()) {
            return Error(ErrorCode::kInvalidParams, method_name + ": params must be an object", request.id);
        }
        given = &params->second.get<object>();
    } else if (!request.method->params().empty()) {
        return Error(ErrorCode::kInvalidParams, method_name + ": params is missing", request.id);
    }

    const auto params_list = request.method->params();
    for (const auto& [name, item] : *given) {
        bool known = false;
        for (const Member& member : params_list) {
            known = known || member.name == name;
        }
        if (!known) {
            return Error(ErrorCode::kInvalidParams, method_name + ": unknown params member " + Quoted(name),
                         request.id);
        }
    }
    std::optional<ParamsSkim> skim;
    for (size_t i = 0; i < params_list.size(); ++i) {
        const Member& member = params_list[i];
        const auto item = given->find(std::string(member.name));
        if (item == given->end()) {
            return Error(ErrorCode::kInvalidParams,
                         method_name + ": params." + std::string(member.name) + " is missing", request.id);
        }
        auto argument = ReadArgument(item->second, *request.method, i, message, skim);
        if (!argument) {
            return Error(
                ErrorCode::kInvalidParams,
                method_name + ": params." + std::string(member.name) + " must be " + KindText(member.kind),
                request.id);
        }
        request.arguments[i] = std::move(*argument);
    }
    return request;
}

}  // namespace Quorvane::Folioprint::NativeMessaging
