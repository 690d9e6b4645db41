// Building reply messages.

#include "tools/native_host/reply_writer.h"

namespace Quorvane::Folioprint::NativeMessaging {

using picojson::object;
using picojson::value;

std::string ResultReply(const value& id, const MethodInfo& method, const CallResult& call) {
    object result;
    const auto members = method.results();
    for (size_t i = 0; i < members.size(); ++i) {
        const Value& out = call.results[i];
        result[std::string(members[i].name)] =
            members[i].kind == ValueKind::kText ? value(out.text) : value(static_cast<double>(out.number));
    }
    object reply{
        {"id", id}, {"hr", value(static_cast<double>(call.hr))}, {"result", value(std::move(result))}};
    return value(std::move(reply)).serialize();
}

std::string ErrorReply(const value& id, ErrorCode code, std::string_view message) {
    object error{{"code", value(static_cast<double>(code))}, {"message", value(std::string(message))}};
    object reply{{"id", id}, {"error", value(std::move(error))}};
    return value(std::move(reply)).serialize();
}

}  // namespace Quorvane::Folioprint::NativeMessaging
