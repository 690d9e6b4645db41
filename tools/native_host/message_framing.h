#pragma once

// The native messaging frame: a 32-bit length in the machine's byte order, then that many bytes of UTF-8
// JSON. The reader takes frames from any byte source and never holds more than its limit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quorvane::Folioprint::NativeMessaging {

// The largest message the host takes from the browser (the parameters of any method fit many times over).
inline constexpr size_t kMaxRequestBytes = 1024 * 1024;
// The largest message the browser takes from a host.
inline constexpr size_t kMaxReplyBytes = 1024 * 1024;
// An oversized message is read past in pieces of this size.
inline constexpr size_t kDiscardChunk = 64 * 1024;

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`; 0 only at the end of the input (or when it cannot be read).
    virtual size_t Read(char* buffer, size_t size) = 0;
};

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // All of the bytes, or false when the other side is gone.
    [[nodiscard]] virtual bool Write(const char* bytes, size_t size) = 0;
};

enum class FrameKind {
    kMessage,    // `payload` holds the message
    kOversized,  // a length above the limit: the message was read past and dropped
    kTruncated,  // the input ended inside the length or the message; nothing follows
    kEnd,        // the input ended between messages
};

struct Frame {
    FrameKind kind = FrameKind::kEnd;
    std::string payload;
    uint32_t declared = 0;  // the length prefix (kOversized, and kTruncated after a whole prefix)
    size_t arrived = 0;     // bytes of the message that did arrive (kTruncated)
};

class MessageReader {
  public:
    explicit MessageReader(ByteSource& source, size_t limit = kMaxRequestBytes)
        : source_(source), limit_(limit) {}

    // The next frame; after kTruncated or kEnd, kEnd for good.
    [[nodiscard]] Frame Next();

  private:
    // Reads until `size` bytes or the end; answers how many arrived.
    size_t ReadFully(char* buffer, size_t size);

    ByteSource& source_;
    size_t limit_;
    bool ended_ = false;
};

// The frame of one message: its length, then its bytes.
[[nodiscard]] bool WriteFrame(ByteSink& sink, std::string_view message);

}  // namespace Quorvane::Folioprint::NativeMessaging
