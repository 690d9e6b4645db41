// Serving a connection: frame by frame, request by request.

#include "tools/native_host/message_session.h"

#include "base/hex_text.h"
#include "tools/native_host/reply_writer.h"
#include "tools/native_host/request_reader.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

// The reply to one message, before it is measured.
picojson::value Answer(std::string_view message, MethodExecutor& executor) {
    // A failed read carries the id it managed to take (null before a valid id was found) along
    // with its code and message.
    const auto read = ReadRequest(message);
    if (!read) {
        return ErrorReply(read.error().id, read.error().code, read.error().message);
    }
    const Request& request = *read;
    const MethodInfo& method = *request.method;
    // Only the first param_count entries of the fixed arguments array are passed on.
    const CallResult call =
        executor.Call(method.method, std::span<const Value>(request.arguments.data(), method.param_count));
    // S_OK and S_FALSE become result replies with hr 0 or 1. Any other hr becomes a -32603 error
    // naming the method, with the hr as eight hex digits.
    if (call.hr != 0 && call.hr != 1) {
        return ErrorReply(
            request.id, ErrorCode::kCallFailed,
            std::string(method.name) + " failed with " + HexNumber(static_cast<uint32_t>(call.hr), 8));
    }
    return ResultReply(request.id, method, call);
}

}  // namespace

// This takes the same path as a served frame, without the framing, so the reply to one payload can
// be checked on its own.
std::string AnswerMessage(std::string_view message, MethodExecutor& executor, size_t reply_limit) {
    return ReplyText(Answer(message, executor), reply_limit);
}

SessionEnd ServeMessages(ByteSource& input, ByteSink& output, MethodExecutor& executor,
                         MessageLimits limits) {
    // limits.request bounds what the reader takes; limits.reply is used only by ReplyText.
    MessageReader reader(input, limits.request);
    for (;;) {
        const Frame frame = reader.Next();
        picojson::value reply;
        switch (frame.kind) {
            // Only kEnd ends the session without a reply; every other frame gets exactly one.
            case FrameKind::kEnd:
                return SessionEnd::kEndOfInput;
            case FrameKind::kMessage:
                reply = Answer(frame.payload, executor);
                break;
            case FrameKind::kOversized:
                reply = ErrorReply(picojson::value(), ErrorCode::kMessageTooLarge,
                                   "a message of " + std::to_string(frame.declared) +
                                       " bytes is above the limit of " + std::to_string(limits.request) +
                                       " bytes; it was skipped");
                break;
            case FrameKind::kTruncated:
                // A whole prefix is never truncated when it declares 0, because a zero-length
                // message is a complete kMessage. Both values being 0 therefore means one to three
                // prefix bytes arrived.
                reply = ErrorReply(picojson::value(), ErrorCode::kTruncatedMessage,
                                   frame.declared == 0 && frame.arrived == 0
                                       ? std::string("the input ended inside a length prefix")
                                       : "the input ended after " + std::to_string(frame.arrived) + " of " +
                                             std::to_string(frame.declared) + " bytes of a message");
                break;
        }
        // The error for a truncated frame is written before the session ends, so the browser still
        // receives it. A failed write ends the session at once.
        if (!WriteFrame(output, ReplyText(reply, limits.reply))) {
            return SessionEnd::kOutputClosed;
        }
        // The reader would only give kEnd from here on; returning now reports kTruncatedInput
        // instead of kEndOfInput.
        if (frame.kind == FrameKind::kTruncated) {
            return SessionEnd::kTruncatedInput;
        }
    }
}

}  // namespace Quorvane::Folioprint::NativeMessaging
