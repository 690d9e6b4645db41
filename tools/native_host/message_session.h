#pragma once

// One connection: reads requests until the input ends, answers each with one reply. A bad message gets an
// error reply and the next message is served; the input ending inside a message gets an error reply and
// ends the connection.

#include <string>
#include <string_view>

#include "tools/native_host/message_framing.h"
#include "tools/native_host/method_executor.h"

namespace Quorvane::Folioprint::NativeMessaging {

enum class SessionEnd {
    kEndOfInput,      // the input ended between messages
    kTruncatedInput,  // the input ended inside a message (answered with an error)
    kOutputClosed,    // a reply could not be written: the browser is gone
};

// The largest messages taken and sent; smaller only in tests and the fuzz target, to reach the paths beyond
// them with small messages.
struct MessageLimits {
    size_t request = kMaxRequestBytes;
    size_t reply = kMaxReplyBytes;  // at least kMinReplyBytes
};

[[nodiscard]] SessionEnd ServeMessages(ByteSource& input, ByteSink& output, MethodExecutor& executor,
                                       MessageLimits limits = {});

// The reply to one message (a whole frame's payload), as it is sent.
[[nodiscard]] std::string AnswerMessage(std::string_view message, MethodExecutor& executor,
                                        size_t reply_limit = kMaxReplyBytes);

}  // namespace Quorvane::Folioprint::NativeMessaging
