// The native messaging protocol without Windows: frames over arbitrary byte streams, requests checked
// against the method table, replies, and whole connections with bad messages among good ones.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/json/json_library.h"
#include "tools/native_host/host_methods.h"
#include "tools/native_host/message_framing.h"
#include "tools/native_host/message_schema.h"
#include "tools/native_host/message_session.h"
#include "tools/native_host/method_reference.h"
#include "tools/native_host/request_reader.h"

namespace Quorvane::Folioprint::NativeMessaging {
namespace {

// Bytes handed out at most `step` at a time, as a pipe may.
class StringSource final : public ByteSource {
  public:
    explicit StringSource(std::string bytes, size_t step = SIZE_MAX)
        : bytes_(std::move(bytes)), step_(step) {}
    size_t Read(char* buffer, size_t size) override {
        const size_t n = std::min({size, step_, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        largest_ask_ = std::max(largest_ask_, size);
        return n;
    }
    size_t largest_ask() const { return largest_ask_; }

  private:
    std::string bytes_;
    size_t step_;
    size_t at_ = 0;
    size_t largest_ask_ = 0;
};

class StringSink final : public ByteSink {
  public:
    bool Write(const char* bytes, size_t size) override {
        if (closed_) {
            return false;
        }
        bytes_.append(bytes, size);
        return true;
    }
    std::string bytes_;
    bool closed_ = false;
};

std::string Prefix(uint32_t length) {
    std::string prefix(sizeof(length), '\0');
    std::memcpy(prefix.data(), &length, sizeof(length));
    return prefix;
}

std::string Framed(const std::string& message) {
    return Prefix(static_cast<uint32_t>(message.size())) + message;
}

// The messages of a byte stream the host wrote.
std::vector<picojson::value> Replies(const std::string& bytes) {
    std::vector<picojson::value> replies;
    StringSource source(bytes);
    MessageReader reader(source, SIZE_MAX);
    for (Frame frame = reader.Next(); frame.kind == FrameKind::kMessage; frame = reader.Next()) {
        picojson::value reply;
        const std::string problem = picojson::parse(reply, frame.payload);
        EXPECT_EQ(problem, "") << frame.payload;
        replies.push_back(reply);
    }
    return replies;
}

// Records each call; answers with `next`.
class RecordingExecutor final : public MethodExecutor {
  public:
    CallResult Call(Method method, std::span<const Value> arguments) override {
        calls.push_back({method, std::vector<Value>(arguments.begin(), arguments.end())});
        return next;
    }
    struct Call_ {
        Method method;
        std::vector<Value> arguments;
    };
    std::vector<Call_> calls;
    CallResult next;
};

TEST(NativeFramingTest, FramesFromStreamsCutAnywhere) {
    const std::string good = R"({"id":1,"method":"StartMMF"})";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<FrameKind> kinds;
    };
    const std::vector<Case> cases = {
        {"nothing", "", {FrameKind::kEnd}},
        {"one message", Framed(good), {FrameKind::kMessage, FrameKind::kEnd}},
        {"an empty message", Prefix(0), {FrameKind::kMessage, FrameKind::kEnd}},
        {"half a prefix",
         Framed(good) + "\x05\x00",
         {FrameKind::kMessage, FrameKind::kTruncated, FrameKind::kEnd}},
        {"a short message", Prefix(100) + "{\"id\"", {FrameKind::kTruncated, FrameKind::kEnd}},
        {"over the limit, then a good one",
         Prefix(kMaxRequestBytes + 1) + std::string(kMaxRequestBytes + 1, 'x') + Framed(good),
         {FrameKind::kOversized, FrameKind::kMessage, FrameKind::kEnd}},
        {"over the limit and cut short",
         Prefix(0xFFFFFFFF) + std::string(200000, 'x'),
         {FrameKind::kTruncated, FrameKind::kEnd}},
    };
    for (const Case& c : cases) {
        for (size_t step : {size_t{1}, size_t{3}, SIZE_MAX}) {
            if (step == 1 && c.bytes.size() > 100000) {
                continue;
            }
            StringSource source(c.bytes, step);
            MessageReader reader(source);
            std::vector<FrameKind> kinds;
            for (;;) {
                const Frame frame = reader.Next();
                kinds.push_back(frame.kind);
                if (frame.kind == FrameKind::kMessage) {
                    EXPECT_EQ(frame.payload.size(), frame.declared) << c.what;
                }
                if (frame.kind == FrameKind::kEnd) {
                    break;
                }
            }
            EXPECT_EQ(kinds, c.kinds) << c.what << ", " << step << " bytes at a time";
            // An oversized message is read past in bounded pieces, never held.
            EXPECT_LE(source.largest_ask(), std::max(kDiscardChunk, kMaxRequestBytes)) << c.what;
        }
    }
}

TEST(NativeFramingTest, AShortMessageSaysHowMuchArrived) {
    StringSource source(Prefix(100) + std::string(12, ' '));
    MessageReader reader(source);
    const Frame frame = reader.Next();
    EXPECT_EQ(frame.kind, FrameKind::kTruncated);
    EXPECT_EQ(frame.declared, 100u);
    EXPECT_EQ(frame.arrived, 12u);
}

TEST(NativeRequestTest, BadRequestsAreRefusedWithTheirCode) {
    struct Case {
        std::string message;
        ErrorCode code;
        const char* id;  // the id echoed in the error, as JSON
    };
    const std::vector<Case> cases = {
        {"", ErrorCode::kParseError, "null"},
        {"{\"id\":1,\"method\":\"Log\",\"params\":{\"line\":\"\xC3\x28\"}}", ErrorCode::kParseError, "null"},
        {"{\"id\":1,\"method\":\"Log\",\"params\":{\"line\":\"\xED\xA0\x80\"}}", ErrorCode::kParseError,
         "null"},
        {"{\"id\":1,\"method\":\"Log\",\"params\":{\"line\":\"\\ud800\"}}", ErrorCode::kParseError, "null"},
        {"{\"id\":1,", ErrorCode::kParseError, "null"},
        {"{\"id\":1} {}", ErrorCode::kParseError, "null"},
        {std::string(5000, '[') + std::string(5000, ']'), ErrorCode::kParseError, "null"},
        {"{\"id\":1e999,\"method\":\"EndMMF\"}", ErrorCode::kParseError, "null"},
        {"[1,2]", ErrorCode::kInvalidRequest, "null"},
        {"{\"method\":\"EndMMF\"}", ErrorCode::kInvalidRequest, "null"},
        {"{\"id\":null,\"method\":\"EndMMF\"}", ErrorCode::kInvalidRequest, "null"},
        {"{\"id\":[7],\"method\":\"EndMMF\"}", ErrorCode::kInvalidRequest, "null"},
        {"{\"id\":true,\"method\":\"EndMMF\"}", ErrorCode::kInvalidRequest, "null"},
        {"{\"id\":7,\"method\":5}", ErrorCode::kInvalidRequest, "7"},
        {"{\"id\":7}", ErrorCode::kInvalidRequest, "7"},
        {"{\"id\":\"a\",\"method\":\"EndMMF\",\"jsonrpc\":\"2.0\"}", ErrorCode::kInvalidRequest, "\"a\""},
        {"{\"id\":7,\"method\":\"endmmf\"}", ErrorCode::kMethodNotFound, "7"},
        {"{\"id\":7,\"method\":\"QueryInterface\"}", ErrorCode::kMethodNotFound, "7"},
        {"{\"id\":7,\"method\":\"Log\"}", ErrorCode::kInvalidParams, "7"},
        {"{\"id\":7,\"method\":\"Log\",\"params\":[\"x\"]}", ErrorCode::kInvalidParams, "7"},
        {"{\"id\":7,\"method\":\"Log\",\"params\":{}}", ErrorCode::kInvalidParams, "7"},
        {"{\"id\":7,\"method\":\"Log\",\"params\":{\"line\":5}}", ErrorCode::kInvalidParams, "7"},
        {"{\"id\":7,\"method\":\"Log\",\"params\":{\"line\":\"x\",\"extra\":1}}", ErrorCode::kInvalidParams,
         "7"},
        {"{\"id\":7,\"method\":\"EndMMF\",\"params\":{\"x\":1}}", ErrorCode::kInvalidParams, "7"},
        {"{\"id\":7,\"method\":\"SetOpenPDF\",\"params\":{\"choice\":32768}}", ErrorCode::kInvalidParams,
         "7"},
        {"{\"id\":7,\"method\":\"SetOpenPDF\",\"params\":{\"choice\":1.5}}", ErrorCode::kInvalidParams, "7"},
        {"{\"id\":7,\"method\":\"SetOpenPDF\",\"params\":{\"choice\":\"1\"}}", ErrorCode::kInvalidParams,
         "7"},
        {"{\"id\":7,\"method\":\"DocProp\",\"params\":{\"parentWindow\":1e300}}", ErrorCode::kInvalidParams,
         "7"},
        {"{\"id\":7,\"method\":\"WriteRegHKCU\",\"params\":{\"key\":\"k\",\"valueName\":\"v\"}}",
         ErrorCode::kInvalidParams, "7"},
    };
    for (const Case& c : cases) {
        const auto read = ReadRequest(c.message);
        const auto* error = std::get_if<RequestError>(&read);
        ASSERT_NE(error, nullptr) << c.message.substr(0, 80);
        EXPECT_EQ(error->code, c.code) << c.message.substr(0, 80) << ": " << error->message;
        EXPECT_EQ(error->id.serialize(), c.id) << c.message.substr(0, 80);
        EXPECT_FALSE(error->message.empty());
    }
}

TEST(NativeRequestTest, GoodRequestsCarryTheirArgumentsInTableOrder) {
    const auto read = ReadRequest(
        "{\"params\":{\"number\":-32768,\"valueName\":\"Zoom\",\"key\":\"Software\\\\Quorvane\\\\A "
        "\\u00e9\"},"
        "\"method\":\"WriteIntRegHKCU\",\"id\":\"w-1\"}\r\n");
    const auto* request = std::get_if<Request>(&read);
    ASSERT_NE(request, nullptr) << std::get<RequestError>(read).message;
    EXPECT_EQ(request->id.serialize(), "\"w-1\"");
    EXPECT_EQ(request->method->method, Method::kWriteIntRegHKCU);
    EXPECT_EQ(request->arguments[0].text, "Software\\Quorvane\\A \xC3\xA9");
    EXPECT_EQ(request->arguments[1].text, "Zoom");
    EXPECT_EQ(request->arguments[2].number, -32768);

    const auto window =
        ReadRequest("{\"id\":0.5,\"method\":\"DocProp\",\"params\":{\"parentWindow\":4294967298}}");
    ASSERT_NE(std::get_if<Request>(&window), nullptr);
    EXPECT_EQ(std::get<Request>(window).arguments[0].number, 4294967298);
    // Methods without params take none, or an empty object.
    const auto empty = ReadRequest("{\"id\":1,\"method\":\"StartMMF\",\"params\":{}}");
    EXPECT_NE(std::get_if<Request>(&empty), nullptr);
}

// A request with each params member of its kind, for every method.
std::string RequestFor(const MethodInfo& method, int id) {
    picojson::object params;
    for (const Member& member : method.params()) {
        params[std::string(member.name)] =
            member.kind == ValueKind::kText ? picojson::value("text") : picojson::value(-2.0);
    }
    picojson::object request{{"id", picojson::value(static_cast<double>(id))},
                             {"method", picojson::value(std::string(method.name))},
                             {"params", picojson::value(params)}};
    return picojson::value(request).serialize();
}

TEST(NativeSessionTest, EveryMethodIsCalledAndAnsweredWithItsResultMembers) {
    std::string input;
    for (const MethodInfo& method : kMethods) {
        input += Framed(RequestFor(method, static_cast<int>(method.method)));
    }
    StringSource source(input);
    StringSink sink;
    RecordingExecutor executor;
    executor.next.hr = 1;
    executor.next.results[0] = {"r\xC3\xA9sult", 7};
    executor.next.results[1] = {"second", 8};
    EXPECT_EQ(ServeMessages(source, sink, executor), SessionEnd::kEndOfInput);

    const auto replies = Replies(sink.bytes_);
    ASSERT_EQ(replies.size(), kMethods.size());
    ASSERT_EQ(executor.calls.size(), kMethods.size());
    for (const MethodInfo& method : kMethods) {
        const size_t i = static_cast<size_t>(method.method);
        EXPECT_EQ(executor.calls[i].method, method.method);
        ASSERT_EQ(executor.calls[i].arguments.size(), method.param_count);
        for (size_t a = 0; a < method.param_count; ++a) {
            if (method.params()[a].kind == ValueKind::kText) {
                EXPECT_EQ(executor.calls[i].arguments[a].text, "text");
            } else {
                EXPECT_EQ(executor.calls[i].arguments[a].number, -2);
            }
        }
        const picojson::object& reply = replies[i].get<picojson::object>();
        EXPECT_EQ(reply.at("id").serialize(), std::to_string(i));
        EXPECT_EQ(reply.at("hr").serialize(), "1");
        const picojson::object& result = reply.at("result").get<picojson::object>();
        ASSERT_EQ(result.size(), method.result_count) << method.name;
        for (size_t r = 0; r < method.result_count; ++r) {
            const Member& member = method.results()[r];
            EXPECT_EQ(result.at(std::string(member.name)).serialize(),
                      member.kind == ValueKind::kText
                          ? picojson::value(executor.next.results[r].text).serialize()
                          : std::to_string(7 + r))
                << method.name << "." << member.name;
        }
    }
}

TEST(NativeSessionTest, EachBadMessageIsAnsweredAndTheNextOneServed) {
    const std::string good = R"({"id":"ok","method":"UserPSDir"})";
    const std::vector<std::string> bad = {
        Framed("\xFF\xFE"),
        Framed("{"),
        Framed(R"({"id":{},"method":"UserPSDir"})"),
        Framed(R"({"id":1,"method":"Nope"})"),
        Framed(R"({"id":2,"method":"NP2FP","params":{"name":3}})"),
        Prefix(kMaxRequestBytes + 10) + std::string(kMaxRequestBytes + 10, '{'),
    };
    const std::vector<int> codes = {-32700, -32700, -32600, -32601, -32602, -32000};
    std::string input;
    for (const std::string& message : bad) {
        input += message + Framed(good);
    }
    input += Prefix(50) + "{\"id\":3";  // cut short: answered, then the end
    StringSource source(input, 4096);
    StringSink sink;
    RecordingExecutor executor;
    executor.next.results[0].text = "C:\\Users\\me\\";
    EXPECT_EQ(ServeMessages(source, sink, executor), SessionEnd::kTruncatedInput);

    const auto replies = Replies(sink.bytes_);
    ASSERT_EQ(replies.size(), 2 * bad.size() + 1);
    for (size_t i = 0; i < bad.size(); ++i) {
        const picojson::object& error = replies[2 * i].get<picojson::object>();
        ASSERT_TRUE(error.count("error")) << replies[2 * i].serialize();
        EXPECT_EQ(error.at("error").get("code").serialize(), std::to_string(codes[i]))
            << replies[2 * i].serialize();
        EXPECT_EQ(replies[2 * i + 1].serialize(),
                  R"({"hr":0,"id":"ok","result":{"folder":"C:\\Users\\me\\"}})");
    }
    EXPECT_EQ(
        replies.back().serialize(),
        R"({"error":{"code":-32001,"message":"the input ended after 7 of 50 bytes of a message"},"id":null})");
    EXPECT_EQ(executor.calls.size(), bad.size());  // only the good requests reached the helper
}

TEST(NativeSessionTest, CallFailuresAndRepliesAboveTheBrowsersLimitAreErrors) {
    RecordingExecutor executor;
    executor.next.hr = static_cast<int32_t>(0x8007000E);
    EXPECT_EQ(AnswerMessage(R"({"id":1,"method":"StartMMF"})", executor),
              R"({"error":{"code":-32603,"message":"StartMMF failed with 0x8007000E"},"id":1})");

    executor.next.hr = 0;
    executor.next.results[0].text = std::string(kMaxReplyBytes, 'a');
    const std::string reply =
        AnswerMessage(R"({"id":2,"method":"ReadRegHKCU","params":{"key":"k","valueName":"v"}})", executor);
    EXPECT_LT(reply.size(), 1000u);
    EXPECT_NE(reply.find("\"code\":-32002"), std::string::npos) << reply;

    // Just within the limit it goes out whole.
    const std::string frame = R"({"hr":0,"id":2,"result":{"text":""}})";
    executor.next.results[0].text = std::string(kMaxReplyBytes - frame.size(), 'a');
    EXPECT_EQ(
        AnswerMessage(R"({"id":2,"method":"ReadRegHKCU","params":{"key":"k","valueName":"v"}})", executor)
            .size(),
        kMaxReplyBytes);
}

TEST(NativeSessionTest, AClosedOutputEndsTheSession) {
    StringSource source(Framed(R"({"id":1,"method":"EndMMF"})") + Framed(R"({"id":2,"method":"EndMMF"})"));
    StringSink sink;
    sink.closed_ = true;
    RecordingExecutor executor;
    EXPECT_EQ(ServeMessages(source, sink, executor), SessionEnd::kOutputClosed);
    EXPECT_EQ(executor.calls.size(), 1u);
}

TEST(NativeSchemaTest, TheCommittedSchemaIsCurrent) {
    std::ifstream in(FOLIO_NATIVE_SCHEMA, std::ios::binary);
    std::stringstream committed;
    committed << in.rdbuf();
    EXPECT_EQ(committed.str(), MessageSchema()) << FOLIO_NATIVE_SCHEMA
        " is out of date: build/native/bin/native-messaging-schema > " FOLIO_NATIVE_SCHEMA;
}

TEST(NativeSchemaTest, TheDocumentsMethodTableIsCurrent) {
    std::ifstream in(FOLIO_NATIVE_DOC, std::ios::binary);
    std::stringstream document;
    document << in.rdbuf();
    const std::string text = document.str();
    const size_t begin = text.find(kMethodReferenceBegin);
    const size_t end = text.find(kMethodReferenceEnd);
    ASSERT_NE(begin, std::string::npos) << FOLIO_NATIVE_DOC " has lost its generated table's marker lines";
    ASSERT_NE(end, std::string::npos) << FOLIO_NATIVE_DOC " has lost its generated table's marker lines";
    const size_t start = begin + kMethodReferenceBegin.size();
    EXPECT_EQ(text.substr(start, end - start), MethodReferenceTable())
        << FOLIO_NATIVE_DOC " is out of date: paste build/native/bin/native-messaging-schema --doc-table";
}

}  // namespace
}  // namespace Quorvane::Folioprint::NativeMessaging
