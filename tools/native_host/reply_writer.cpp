// Building reply messages, and keeping each within the browser's limit.

#include "tools/native_host/reply_writer.h"

#include <cassert>

namespace Quorvane::Folioprint::NativeMessaging {

using picojson::object;
using picojson::value;

// Result members are paired with call.results by index, so results[i] must hold member i. Text
// members become strings, and the others become doubles.
value ResultReply(const value& id, const MethodInfo& method, const CallResult& call) {
    object result;
    const auto members = method.results();
    for (size_t i = 0; i < members.size(); ++i) {
        const Value& out = call.results[i];
        result[std::string(members[i].name)] =
            members[i].kind == ValueKind::kText ? value(out.text) : value(static_cast<double>(out.number));
    }
    object reply{
        {"id", id}, {"hr", value(static_cast<double>(call.hr))}, {"result", value(std::move(result))}};
    return value(std::move(reply));
}

// The id is written as given, and a null value serializes as null.
value ErrorReply(const value& id, ErrorCode code, std::string_view message) {
    object error{{"code", value(static_cast<double>(code))}, {"message", value(std::string(message))}};
    object reply{{"id", id}, {"error", value(std::move(error))}};
    return value(std::move(reply));
}

// The limit must be at least kMinReplyBytes, so that the substitute -32002 error always fits.
std::string ReplyText(const value& reply, size_t limit) {
    assert(limit >= kMinReplyBytes);
    // Measured as written: the writer widens some characters ("/" to "\/", DEL to "\u007f").
    std::string text = reply.serialize();
    if (text.size() <= limit) {
        return text;
    }
    const std::string size = std::to_string(text.size()) + " bytes is above the browser's limit of " +
                             std::to_string(limit) + " bytes";
    // A reply holding "hr" is a result reply, whose message tells the extension that the call did
    // take effect. Any other reply is an error reply, whose original code is quoted instead.
    const std::string message =
        reply.contains("hr")
            ? "the call was made (hr " + reply.get("hr").serialize() + "), but its reply of " + size
            : "the error reply (code " + reply.get("error").get("code").serialize() + ") of " + size;
    // The same id is kept so that the extension can match the substitute to its request.
    text = ErrorReply(reply.get("id"), ErrorCode::kReplyTooLarge, message).serialize();
    assert(text.size() <= limit);
    return text;
}

}  // namespace Quorvane::Folioprint::NativeMessaging
