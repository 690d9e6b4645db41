// Reading and writing native messaging frames.

#include "tools/native_host/message_framing.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Quorvane::Folioprint::NativeMessaging {

// Read may hand back fewer bytes than asked, so this loops until `size` bytes have arrived. A zero
// from Read sets ended_, and from then on every call of Next answers kEnd without reading again.
size_t MessageReader::ReadFully(char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const size_t now = source_.Read(buffer + got, size - got);
        if (now == 0) {
            ended_ = true;
            break;
        }
        got += now;
    }
    return got;
}

Frame MessageReader::Next() {
    Frame frame;
    if (ended_) {
        return frame;
    }
    char prefix[sizeof(uint32_t)];
    const size_t prefix_got = ReadFully(prefix, sizeof(prefix));
    // No byte of a prefix arrived, so the input ended between messages and the default kEnd frame
    // is returned.
    if (prefix_got == 0) {
        return frame;
    }
    // One to three bytes arrived. `declared` and `arrived` stay 0, and the session takes that pair
    // to mean the input ended inside a prefix.
    if (prefix_got < sizeof(prefix)) {
        frame.kind = FrameKind::kTruncated;
        return frame;
    }
    std::memcpy(&frame.declared, prefix, sizeof(prefix));  // the machine's own byte order

    // The payload is never allocated for an oversized message. For example, with the default limit
    // of 1048576 bytes, a prefix of 2000000 is read past in 30 pieces of 65536 bytes and one of
    // 33920.
    if (frame.declared > limit_) {
        // Read past it a piece at a time, so that the next message can still be served.
        std::array<char, kDiscardChunk> piece;
        size_t left = frame.declared;
        while (left > 0) {
            const size_t want = std::min(left, piece.size());
            const size_t got = ReadFully(piece.data(), want);
            frame.arrived += got;
            left -= got;
            // A short piece means ReadFully met the end and set ended_; `arrived` counts every
            // byte skipped so far.
            if (got < want) {
                frame.kind = FrameKind::kTruncated;
                return frame;
            }
        }
        frame.kind = FrameKind::kOversized;
        return frame;
    }

    // The buffer is resized only after the limit check, so it never grows beyond limit_. A
    // declared length of 0 reads nothing and gives an empty kMessage.
    frame.payload.resize(frame.declared);
    frame.arrived = ReadFully(frame.payload.data(), frame.declared);
    if (frame.arrived < frame.declared) {
        // Cleared so that a partial message is never handed on.
        frame.payload.clear();
        frame.kind = FrameKind::kTruncated;
        return frame;
    }
    frame.kind = FrameKind::kMessage;
    return frame;
}

bool WriteFrame(ByteSink& sink, std::string_view message) {
    // The prefix is written in the same byte order the reader expects. Because of the
    // short-circuit, the message bytes are not written when the prefix fails.
    const auto length = static_cast<uint32_t>(message.size());
    char prefix[sizeof(length)];
    std::memcpy(prefix, &length, sizeof(length));
    return sink.Write(prefix, sizeof(prefix)) && sink.Write(message.data(), message.size());
}

}  // namespace Quorvane::Folioprint::NativeMessaging
