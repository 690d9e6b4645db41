// The native messaging host's reader over arbitrary byte streams: frames, requests and replies, with a
// stand-in for the helper object. Every reply must be one framed JSON object within the browser's limit,
// with an id and either a result or an error; the connection must end.
//
// Input: byte 0 picks the request limit (its low five bits, so that short inputs reach the oversized path)
// and the reply limit (its top three: 0 for the browser's, else 2 KiB to 128 KiB, so that echoes reach the
// reply limit), byte 1 how many bytes each read hands out; the rest is the host's standard input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "settings/json/json_library.h"
#include "tools/native_host/message_session.h"
#include "tools/native_host/reply_writer.h"
#include "tools/native_host/request_reader.h"

namespace {

using namespace Quorvane::Folioprint::NativeMessaging;

class Source final : public ByteSource {
  public:
    Source(const uint8_t* data, size_t size, size_t step) : data_(data), size_(size), step_(step) {}
    size_t Read(char* buffer, size_t size) override {
        const size_t n = std::min({size, step_, size_ - at_});
        std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return n;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t step_;
    size_t at_ = 0;
};

class Sink final : public ByteSink {
  public:
    bool Write(const char* bytes, size_t size) override {
        bytes_.append(bytes, size);
        return true;
    }
    std::string bytes_;
};

// Answers every call with texts made from its arguments, so that what the request carried comes back.
class EchoExecutor final : public MethodExecutor {
  public:
    CallResult Call(Method method, std::span<const Value> arguments) override {
        CallResult result;
        result.hr = static_cast<int32_t>(method) % 2;
        for (size_t i = 0; i < kMaxResults && i < arguments.size(); ++i) {
            result.results[i].text = arguments[i].text;
            result.results[i].number = arguments[i].number;
        }
        ++calls;
        return result;
    }
    size_t calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    MessageLimits limits;
    limits.request = size_t{1} << ((data[0] & 31) % 21);  // 1 byte to 1 MiB
    if (data[0] >> 5 != 0) {
        limits.reply = kMinReplyBytes << ((data[0] >> 5) - 1);
    }
    const size_t step = data[1] == 0 ? SIZE_MAX : data[1];
    Source source(data + 2, size - 2, step);
    Sink sink;
    EchoExecutor executor;
    const SessionEnd end = ServeMessages(source, sink, executor, limits);
    FOLIO_FUZZ_CHECK(end == SessionEnd::kEndOfInput || end == SessionEnd::kTruncatedInput);

    size_t replies = 0;
    size_t at = 0;
    while (at < sink.bytes_.size()) {
        uint32_t length = 0;
        FOLIO_FUZZ_CHECK(sink.bytes_.size() - at >= sizeof(length));
        std::memcpy(&length, sink.bytes_.data() + at, sizeof(length));
        at += sizeof(length);
        FOLIO_FUZZ_CHECK(length <= limits.reply && length <= sink.bytes_.size() - at);
        picojson::value reply;
        const std::string problem = picojson::parse(reply, sink.bytes_.substr(at, length));
        FOLIO_FUZZ_CHECK(problem.empty() && reply.is<picojson::object>());
        const picojson::object& members = reply.get<picojson::object>();
        FOLIO_FUZZ_CHECK(members.count("id") == 1);
        const picojson::value& id = members.at("id");
        FOLIO_FUZZ_CHECK(!id.is<std::string>() || id.get<std::string>().size() <= kMaxIdBytes);
        FOLIO_FUZZ_CHECK(members.count("error") == 1 ||
                         (members.count("hr") == 1 && members.count("result") == 1));
        at += length;
        ++replies;
    }
    FOLIO_FUZZ_CHECK(executor.calls <= replies);
    return 0;
}
