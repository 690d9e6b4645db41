#pragma once

// Reply messages: {"id", "hr", "result"} for a call, {"id", "error": {"code", "message"}} otherwise.

#include <string>
#include <string_view>

#include "settings/json/json_library.h"
#include "tools/native_host/host_methods.h"
#include "tools/native_host/method_executor.h"
#include "tools/native_host/protocol_errors.h"

namespace Quorvane::Folioprint::NativeMessaging {

// The reply to a call that answered S_OK or S_FALSE, with the method's result members.
[[nodiscard]] std::string ResultReply(const picojson::value& id, const MethodInfo& method,
                                      const CallResult& call);

[[nodiscard]] std::string ErrorReply(const picojson::value& id, ErrorCode code, std::string_view message);

}  // namespace Quorvane::Folioprint::NativeMessaging
