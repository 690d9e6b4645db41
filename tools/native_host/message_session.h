#pragma once

// One connection: reads requests until the input ends, answers each with one reply. A bad message gets an
// error reply and the next message is served; the input ending inside a message gets an error reply and
// ends the connection.

#include "tools/native_host/message_framing.h"
#include "tools/native_host/method_executor.h"

namespace Quorvane::Folioprint::NativeMessaging {

enum class SessionEnd {
    kEndOfInput,      // the input ended between messages
    kTruncatedInput,  // the input ended inside a message (answered with an error)
    kOutputClosed,    // a reply could not be written: the browser is gone
};

// `limit`: the largest request taken (smaller only in the fuzz target, to reach the oversized path).
[[nodiscard]] SessionEnd ServeMessages(ByteSource& input, ByteSink& output, MethodExecutor& executor,
                                       size_t limit = kMaxRequestBytes);

// The reply to one message (a whole frame's payload).
[[nodiscard]] std::string AnswerMessage(std::string_view message, MethodExecutor& executor);

}  // namespace Quorvane::Folioprint::NativeMessaging
