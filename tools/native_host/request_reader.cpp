// Reading a request message: UTF-8 first, then JSON within a nesting limit, then the members against the
// method table.

#include "tools/native_host/request_reader.h"

#include <cmath>
#include <exception>
#include <sstream>

#include "settings/json/json_parse.h"
#include "utf8.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

using picojson::object;
using picojson::value;

// The largest integer a JSON number carries exactly.
constexpr double kMaxExactInteger = 9007199254740992.0;

RequestError Error(ErrorCode code, std::string message, value id = value()) {
    return RequestError{std::move(id), code, std::move(message)};
}

const char* KindText(ValueKind kind) {
    switch (kind) {
        case ValueKind::kText:
            return "a string";
        case ValueKind::kShort:
            return "an integer from -32768 to 32767";
        case ValueKind::kWindow:
            return "an integer from -9007199254740992 to 9007199254740992";
    }
    return "";
}

bool IsInteger(const value& item, double low, double high) {
    if (!item.is<double>()) {
        return false;
    }
    const double number = item.get<double>();
    return std::floor(number) == number && number >= low && number <= high;
}

// One params member into `out`; false when it is of the wrong kind.
bool ReadArgument(const value& item, ValueKind kind, Value* out) {
    switch (kind) {
        case ValueKind::kText:
            if (!item.is<std::string>()) {
                return false;
            }
            out->text = item.get<std::string>();
            return true;
        case ValueKind::kShort:
            if (!IsInteger(item, -32768, 32767)) {
                return false;
            }
            out->number = static_cast<int64_t>(item.get<double>());
            return true;
        case ValueKind::kWindow:
            if (!IsInteger(item, -kMaxExactInteger, kMaxExactInteger)) {
                return false;
            }
            out->number = static_cast<int64_t>(item.get<double>());
            return true;
    }
    return false;
}

// Parses the whole text as one JSON value; false when it is not exactly that.
bool ParseWhole(std::string_view text, value* tree, std::string* problem) {
    std::istringstream in{std::string(text)};
    PrintSettings::Json::ParseOutcome outcome;
    try {
        outcome = PrintSettings::Json::ParseTree(in, tree);
    } catch (const std::exception&) {
        *problem = "a number is out of range";
        return false;
    }
    if (outcome == PrintSettings::Json::ParseOutcome::kTooDeep) {
        *problem = "nested deeper than " + std::to_string(PrintSettings::Json::kMaxNesting) + " levels";
        return false;
    }
    if (outcome != PrintSettings::Json::ParseOutcome::kComplete) {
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
    request.id = id->second;

    for (const auto& [name, item] : members) {
        if (name != "id" && name != "method" && name != "params") {
            return Error(ErrorCode::kInvalidRequest,
                         "unknown member \"" + name + "\" (a request has id, method and params)", request.id);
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
                     "unknown method \"" + method->second.get<std::string>() + "\"", request.id);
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
            return Error(ErrorCode::kInvalidParams, method_name + ": unknown params member \"" + name + "\"",
                         request.id);
        }
    }
    for (size_t i = 0; i < params_list.size(); ++i) {
        const Member& member = params_list[i];
        const auto item = given->find(std::string(member.name));
        if (item == given->end()) {
            return Error(ErrorCode::kInvalidParams,
                         method_name + ": params." + std::string(member.name) + " is missing", request.id);
        }
        if (!ReadArgument(item->second, member.kind, &request.arguments[i])) {
            return Error(
                ErrorCode::kInvalidParams,
                method_name + ": params." + std::string(member.name) + " must be " + KindText(member.kind),
                request.id);
        }
    }
    return request;
}

}  // namespace Quorvane::Folioprint::NativeMessaging
