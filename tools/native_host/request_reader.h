#pragma once

// A request message checked against the method table: UTF-8, one JSON object with an id (number or
// string), a method name and params of the right names and kinds.

#include <array>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "settings/json/json_library.h"
#include "tools/native_host/host_methods.h"
#include "tools/native_host/method_executor.h"
#include "tools/native_host/protocol_errors.h"

namespace Quorvane::Folioprint::NativeMessaging {

// The longest string id taken, in bytes of UTF-8: every reply echoes the id, so it must stay short.
inline constexpr size_t kMaxIdBytes = 256;
// An unknown method or member name is quoted in the error up to this many bytes.
inline constexpr size_t kMaxQuotedNameBytes = 64;

struct Request {
    picojson::value id;  // a number or a string, echoed in the reply
    const MethodInfo* method = nullptr;
    std::array<Value, kMaxParams> arguments;  // in the order of method->params()
};

struct RequestError {
    picojson::value id;  // the request's id when it had a valid one, else null
    ErrorCode code = ErrorCode::kInvalidRequest;
    std::string message;
};

// The request, or the error reply's id, code and message.
[[nodiscard]] Expected<Request, RequestError> ReadRequest(std::string_view message);

}  // namespace Quorvane::Folioprint::NativeMessaging
