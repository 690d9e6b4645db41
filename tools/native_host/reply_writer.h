#pragma once

// Reply messages: {"id", "hr", "result"} for a call, {"id", "error": {"code", "message"}} otherwise.

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/json/json_library.h"
#include "tools/native_host/host_methods.h"
#include "tools/native_host/method_executor.h"
#include "tools/native_host/protocol_errors.h"

namespace Quorvane::Folioprint::NativeMessaging {

// The smallest reply limit: the -32002 error that stands in for a larger reply fits it whatever its id
// (a string id of kMaxIdBytes bytes, each written as a six-byte escape).
inline constexpr size_t kMinReplyBytes = 2048;

// The reply to a call that answered S_OK or S_FALSE, with the method's result members.
[[nodiscard]] picojson::value ResultReply(const picojson::value& id, const MethodInfo& method,
                                          const CallResult& call);

[[nodiscard]] picojson::value ErrorReply(const picojson::value& id, ErrorCode code, std::string_view message);

// The text of a reply, as it is sent: the reply itself when its text is at most `limit` bytes (at least
// kMinReplyBytes), else a short -32002 error with the same id. Every reply is written through here.
[[nodiscard]] std::string ReplyText(const picojson::value& reply, size_t limit);

}  // namespace Quorvane::Folioprint::NativeMessaging
