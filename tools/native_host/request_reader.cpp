// Reading a request message: UTF-8 first, then JSON within a nesting limit, then the members against the
// method table.

#include "tools/native_host/request_reader.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <sstream>

#include "settings/json/json_parse.h"
#include "utf8.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

using picojson::object;
using picojson::value;
namespace Json = PrintSettings::Json;

RequestError Error(ErrorCode code, std::string message, value id = value()) {
    return RequestError{std::move(id), code, std::move(message)};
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

// The value of a JSON number's text when it is a whole number within `range`. It is read from the digits:
// as a double, 9007199254740993 would be 2^53, 32767.0000000000001 would be 32767 and 1e-400 would be 0.
std::optional<int64_t> WholeNumber(std::string_view text, IntegerRange range) {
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
            return std::nullopt;
        }
        int64_t power = 0;
        for (; digit(at); ++at) {
            power = std::min(power * 10 + (text[at] - '0'), kExponentCap);
        }
        exponent += down ? -power : power;
    }
    if (digits.empty() || at != text.size()) {
        return std::nullopt;
    }
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return range.low <= 0 && 0 <= range.high ? std::optional<int64_t>(0) : std::nullopt;
    }
    const size_t last = digits.find_last_not_of('0');
    exponent += static_cast<int64_t>(digits.size() - 1 - last);
    const size_t significant = last + 1 - first;
    if (exponent < 0 || significant + static_cast<size_t>(exponent) > kMaxDigits) {
        return std::nullopt;  // a fraction is left, or it is far out of range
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
        return std::nullopt;
    }
    return number;
}

// The text of the number a params member holds, found by parsing the message again, noting where each
// value starts (only requests with integer params pay for it); empty when not found.
std::string_view NumberText(std::string_view message, std::optional<Json::ParsePositions>& positions,
                            std::string_view member) {
    if (!positions) {
        std::istringstream in{std::string(message)};
        value tree;
        positions.emplace();
        (void)Json::ParseTree(in, &tree, &*positions);  // the same text parsed whole before
    }
    const Json::ValuePositions* params = positions->root.Member("params");
    const Json::ValuePositions* item = params ? params->Member(member) : nullptr;
    if (!item || item->offset >= message.size()) {
        return {};
    }
    // The characters the parser takes into a number.
    const size_t end = message.find_first_not_of("0123456789+-.eE", item->offset);
    return message.substr(item->offset, end == std::string_view::npos ? end : end - item->offset);
}

// One params member into `out`; false when it is of the wrong kind or out of range.
bool ReadArgument(const value& item, const Member& member, std::string_view message,
                  std::optional<Json::ParsePositions>& positions, Value* out) {
    if (member.kind == ValueKind::kText) {
        if (!item.is<std::string>()) {
            return false;
        }
        out->text = item.get<std::string>();
        return true;
    }
    if (!item.is<double>()) {
        return false;
    }
    const auto number = WholeNumber(NumberText(message, positions, member.name), RangeOf(member.kind));
    out->number = number.value_or(0);
    return number.has_value();
}

// Parses the whole text as one JSON value; false when it is not exactly that.
bool ParseWhole(std::string_view text, value* tree, std::string* problem) {
    std::istringstream in{std::string(text)};
    Json::ParseOutcome outcome;
    try {
        outcome = Json::ParseTree(in, tree);
    } catch (const std::exception&) {
        *problem = "a number is out of range";
        return false;
    }
    if (outcome == Json::ParseOutcome::kTooDeep) {
        *problem = "nested deeper than " + std::to_string(Json::kMaxNesting) + " levels";
        return false;
    }
    if (outcome != Json::ParseOutcome::kComplete) {
        *problem = "not valid JSON";
        return false;
    }
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            *problem = "text follows the JSON value";
            return false;
        }
    }
    return true;
}

}  // namespace

std::variant<Request, RequestError> ReadRequest(std::string_view message) {
    const auto bad = utf8::find_invalid(message.begin(), message.end());
    if (bad != message.end()) {
        return Error(ErrorCode::kParseError,
                     "the message is not UTF-8 (byte " + std::to_string(bad - message.begin()) + ")");
    }
    value tree;
    std::string problem;
    if (!ParseWhole(message, &tree, &problem)) {
        return Error(ErrorCode::kParseError, "the message is not one JSON value: " + problem);
    }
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
    std::optional<Json::ParsePositions> positions;
    for (size_t i = 0; i < params_list.size(); ++i) {
        const Member& member = params_list[i];
        const auto item = given->find(std::string(member.name));
        if (item == given->end()) {
            return Error(ErrorCode::kInvalidParams,
                         method_name + ": params." + std::string(member.name) + " is missing", request.id);
        }
        if (!ReadArgument(item->second, member, message, positions, &request.arguments[i])) {
            return Error(
                ErrorCode::kInvalidParams,
                method_name + ": params." + std::string(member.name) + " must be " + KindText(member.kind),
                request.id);
        }
    }
    return request;
}

}  // namespace Quorvane::Folioprint::NativeMessaging
