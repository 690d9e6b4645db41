#pragma once

// The error codes of error replies: the JSON-RPC codes where one fits, the host's own below -32000.

#include <array>

namespace Quorvane::Folioprint::NativeMessaging {

enum class ErrorCode : int {
    kParseError = -32700,        // not UTF-8, or not JSON
    kInvalidRequest = -32600,    // not a request object: id, method or a member of the wrong kind, a long id
    kMethodNotFound = -32601,    // not one of the method names
    kInvalidParams = -32602,     // a params member missing, unknown or of the wrong kind
    kCallFailed = -32603,        // the helper answered neither S_OK nor S_FALSE
    kMessageTooLarge = -32000,   // the length prefix is above the host's limit; the message was skipped
    kTruncatedMessage = -32001,  // the input ended inside a message; the host then ends
    kReplyTooLarge = -32002,     // the reply would be above the browser's limit (a call's: the call was made)
};

inline constexpr std::array kErrorCodes{
    ErrorCode::kParseError,       ErrorCode::kInvalidRequest, ErrorCode::kMethodNotFound,
    ErrorCode::kInvalidParams,    ErrorCode::kCallFailed,     ErrorCode::kMessageTooLarge,
    ErrorCode::kTruncatedMessage, ErrorCode::kReplyTooLarge,
};

}  // namespace Quorvane::Folioprint::NativeMessaging
