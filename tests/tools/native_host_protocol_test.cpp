// The native messaging protocol without Windows: frames over arbitrary byte streams, requests checked
// against the method table, replies, and whole connections with bad messages among good ones.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "settings/json/json_library.h"
#include "tools/native_host/host_methods.h"
#include "tools/native_host/message_framing.h"
#include "tools/native_host/message_schema.h"
#include "tools/native_host/message_session.h"
#include "tools/native_host/method_reference.h"
#include "tools/native_host/reply_writer.h"
#include "tools/native_host/request_reader.h"

namespace Quorvane::Folioprint::NativeMessaging {
namespace {

// Gives a pointer into `read` when it holds a request and null when it holds an error, so a test
// can ASSERT on the pointer before using it; the pointer is only valid while `read` lives.
const Request* RequestOf(const Expected<Request, RequestError>& read) {
    return read ? &*read : nullptr;
}

// Mirrors RequestOf: a pointer to the error when the read failed and null when a request was read,
// letting the refusal tests assert that a refusal happened before they inspect its code, id and
// message.
const RequestError* ErrorOf(const Expected<Request, RequestError>& read) {
    return read ? nullptr : &read.error();
}

// Bytes handed out at most `step` at a time, as a pipe may.
class StringSource final : public ByteSource {
  public:
    // A step of SIZE_MAX means each Read hands out as much as the caller's buffer holds, while 1
    // or 3 make a message arrive in many small reads.
    explicit StringSource(std::string bytes, size_t step = SIZE_MAX)
        : bytes_(std::move(bytes)), step_(step) {}
    size_t Read(char* buffer, size_t size) override {
        // The count is the smallest of the caller's buffer, the step and what remains; for
        // example, 10 bytes left, step 3 and a 4096-byte buffer give 3. Once `at_` reaches the end
        // it is 0, which is how the reader sees the input end.
        const size_t n = std::min({size, step_, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        // Records the largest buffer ever asked for, even when fewer bytes come back, so the
        // framing test can prove an oversized message is skipped in bounded reads rather than
        // loaded whole.
        largest_ask_ = std::max(largest_ask_, size);
        return n;
    }
    size_t largest_ask() const { return largest_ask_; }

  private:
    std::string bytes_;
    size_t step_;
    // Read position in `bytes_`; it only moves forward.
    size_t at_ = 0;
    size_t largest_ask_ = 0;
};

// Collects everything the session writes, so Replies and ReplyLengths can read it back as frames;
// setting `closed_` makes every write fail.
class StringSink final : public ByteSink {
  public:
    bool Write(const char* bytes, size_t size) override {
        // A closed sink stores nothing and reports failure, which ServeMessages must treat as the
        // end of the session.
        if (closed_) {
            return false;
        }
        bytes_.append(bytes, size);
        return true;
    }
    std::string bytes_;
    bool closed_ = false;
};

// The length goes out as four raw bytes copied from the integer, so it is in the machine's own
// byte order, as native messaging frames are.
std::string Prefix(uint32_t length) {
    std::string prefix(sizeof(length), '\0');
    std::memcpy(prefix.data(), &length, sizeof(length));
    return prefix;
}

std::string Framed(const std::string& message) {
    // The size is cast to 32 bits; every message built here fits within that range.
    return Prefix(static_cast<uint32_t>(message.size())) + message;
}

// The messages of a byte stream the host wrote.
std::vector<picojson::value> Replies(const std::string& bytes) {
    std::vector<picojson::value> replies;
    StringSource source(bytes);
    // A limit of SIZE_MAX means no reply is refused as oversized when the output is read back. The
    // loop stops at the first frame that is not a whole message, so trailing garbage would shorten
    // the list instead of being parsed.
    MessageReader reader(source, SIZE_MAX);
    for (Frame frame = reader.Next(); frame.kind == FrameKind::kMessage; frame = reader.Next()) {
        picojson::value reply;
        // picojson::parse returns an empty string on success and an error text otherwise, which
        // the next line shows together with the bad payload.
        const std::string problem = picojson::parse(reply, frame.payload);
        EXPECT_EQ(problem, "") << frame.payload;
        replies.push_back(reply);
    }
    return replies;
}

// Records each call; answers with `next`, or with the arguments as results when `echo` is set.
class RecordingExecutor final : public MethodExecutor {
  public:
    CallResult Call(Method method, std::span<const Value> arguments) override {
        // The span only lives for the duration of the call, so the arguments are copied into owned
        // values for later checks.
        calls.push_back({method, std::vector<Value>(arguments.begin(), arguments.end())});
        // Starts from the preset `next`, so a test chooses the hr and results that every call
        // returns.
        CallResult result = next;
        // With `echo` set, the first min(argument count, kMaxResults) results become the
        // arguments. A request's own text then comes back as its result, and results past the
        // argument count keep their values from `next`.
        for (size_t i = 0; echo && i < arguments.size() && i < kMaxResults; ++i) {
            result.results[i] = arguments[i];
        }
        return result;
    }
    bool echo = false;
    // One recorded call: the method and its arguments, in the order the session passed them.
    struct Call_ {
        Method method;
        std::vector<Value> arguments;
    };
    std::vector<Call_> calls;
    CallResult next;
};

// Each case is fed 1, 3 and unlimited bytes per read, and the sequence of frame kinds must be the
// same whichever way the stream is cut.
TEST(NativeFramingTest, FramesFromStreamsCutAnywhere) {
    const std::string good = R"({"id":1,"method":"StartMMF"})";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<FrameKind> kinds;
    };
    // The cases cover an empty message, which is a valid message and not the end; two bytes of a
    // second prefix after a good message, which are truncated; an oversized frame, after which the
    // reader must land on the next prefix; and a frame whose prefix declares the 32-bit maximum
    // but holds only 200000 bytes, which reports truncation rather than oversize.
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
            // Only the two oversized cases exceed 100000 bytes, and reading them one byte at a
            // time would take over a million calls, so they run at 3 and unlimited bytes only.
            if (step == 1 && c.bytes.size() > 100000) {
                continue;
            }
            StringSource source(c.bytes, step);
            // The reader is built with its default limit, which these cases expect to refuse a
            // frame of kMaxRequestBytes + 1 bytes.
            MessageReader reader(source);
            std::vector<FrameKind> kinds;
            // Frames are read until kEnd, so every kind the reader reports, including each
            // truncation, is captured in order.
            for (;;) {
                const Frame frame = reader.Next();
                kinds.push_back(frame.kind);
                if (frame.kind == FrameKind::kMessage) {
                    // A whole message must carry exactly the bytes its prefix declared, however
                    // many reads it took.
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
    // The prefix declares 100 bytes, but only 12 spaces follow before the input ends.
    StringSource source(Prefix(100) + std::string(12, ' '));
    MessageReader reader(source);
    const Frame frame = reader.Next();
    EXPECT_EQ(frame.kind, FrameKind::kTruncated);
    // `declared` and `arrived` feed the -32001 error text, such as "after 7 of 50 bytes" in the
    // session test.
    EXPECT_EQ(frame.declared, 100u);
    EXPECT_EQ(frame.arrived, 12u);
}

// Each malformed request must be refused with the expected code. The id is echoed only once it has
// been read and accepted; a parse failure, a non-object or a bad id gives a null id.
TEST(NativeRequestTest, BadRequestsAreRefusedWithTheirCode) {
    struct Case {
        std::string message;
        ErrorCode code;
        const char* id;  // the id echoed in the error, as JSON
    };
    // The cases are grouped by code. Parse errors cover bytes and an escape the reader refuses,
    // unfinished text, a second value after the first, 5000-deep nesting and an id beyond a
    // double's range. Invalid requests cover a non-object, a missing, null, array or boolean id, a
    // missing or non-string method, and an extra member. Method lookup is case-sensitive. Params
    // errors cover missing, non-object, incomplete, extra, wrongly typed or out-of-range members.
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
    // Messages are cut to 80 bytes in failure output because one case is 10000 bytes of brackets.
    for (const Case& c : cases) {
        const auto read = ReadRequest(c.message);
        const auto* error = ErrorOf(read);
        ASSERT_NE(error, nullptr) << c.message.substr(0, 80);
        EXPECT_EQ(error->code, c.code) << c.message.substr(0, 80) << ": " << error->message;
        // The id is compared as serialized JSON, so 7 and "7" count as different ids.
        EXPECT_EQ(error->id.serialize(), c.id) << c.message.substr(0, 80);
        // Every refusal must carry a human-readable message, not only a code.
        EXPECT_FALSE(error->message.empty());
    }
}

TEST(NativeRequestTest, GoodRequestsCarryTheirArgumentsInTableOrder) {
    const auto read = ReadRequest(
        "{\"params\":{\"number\":-32768,\"valueName\":\"Zoom\",\"key\":\"Software\\\\Quorvane\\\\A "
        "\\u00e9\"},"
        "\"method\":\"WriteIntRegHKCU\",\"id\":\"w-1\"}\r\n");
    const auto* request = RequestOf(read);
    ASSERT_NE(request, nullptr) << read.error().message;
    EXPECT_EQ(request->id.serialize(), "\"w-1\"");
    EXPECT_EQ(request->method->method, Method::kWriteIntRegHKCU);
    EXPECT_EQ(request->arguments[0].text, "Software\\Quorvane\\A \xC3\xA9");
    EXPECT_EQ(request->arguments[1].text, "Zoom");
    EXPECT_EQ(request->arguments[2].number, -32768);

    // A fractional number id is accepted. A parentWindow above 2^32 is taken whole, so its range
    // is wider than 32 bits and reaches the int64 argument exactly.
    const auto window =
        ReadRequest("{\"id\":0.5,\"method\":\"DocProp\",\"params\":{\"parentWindow\":4294967298}}");
    ASSERT_NE(RequestOf(window), nullptr);
    EXPECT_EQ(window->arguments[0].number, 4294967298);
    // Methods without params take none, or an empty object.
    const auto empty = ReadRequest("{\"id\":1,\"method\":\"StartMMF\",\"params\":{}}");
    EXPECT_NE(RequestOf(empty), nullptr);
}

// Every integer params member, at and beyond both ends of its range, and numbers that only a double would
// take for a whole number in range.
TEST(NativeRequestTest, IntegerParamsAreReadExactlyFromTheirText) {
    // Walks every integer params member in the method table and sends each one texts at and beyond
    // both ends of its range, checking the exact value or the exact refusal message.
    size_t members = 0;
    for (const MethodInfo& method : kMethods) {
        for (size_t index = 0; index < method.param_count; ++index) {
            const Member& integer = method.params()[index];
            if (integer.kind == ValueKind::kText) {
                continue;
            }
            ++members;
            // `low` and `high` come from the member's kind and appear verbatim in the expected
            // error text.
            const IntegerRange range = RangeOf(integer.kind);
            const std::string low = std::to_string(range.low);
            const std::string high = std::to_string(range.high);
            struct Case {
                std::string text;
                std::optional<int64_t> number;  // none: refused
            };
            // A ".0" fraction and exponent forms that give whole numbers are accepted: "100e-2"
            // gives 1 and "0.2e+1" gives 2. A fraction as small as 1e-13 past an end must be
            // refused, even where a double would round it back into range. Underflowing exponents,
            // a 100000-digit fraction and 1e+30 are refused, and "-0" gives 0.
            const std::vector<Case> cases = {
                {low, range.low},
                {high, range.high},
                {std::to_string(range.low - 1), std::nullopt},
                {std::to_string(range.high + 1), std::nullopt},
                {high + ".0", range.high},
                {high + ".0000000000001", std::nullopt},
                {low + ".0000000000001", std::nullopt},
                {"1e-400", std::nullopt},
                {"-1e-400", std::nullopt},
                {"0.5", std::nullopt},
                {"-0", 0},
                {"0.0e7", 0},
                {"1E1", 10},
                {"100e-2", 1},
                {"0.2e+1", 2},
                {"1e+30", std::nullopt},
                {"1e-1000000000000000000000", std::nullopt},
                {"0." + std::string(100000, '0') + "1", std::nullopt},
                {"1" + std::string(30, '0') + "e-30", 1},
            };
            for (const Case& c : cases) {
                picojson::object params;
                // Every other member gets placeholder text, and the integer member is then removed
                // and spliced back in as raw text. Serializing it through picojson would turn it
                // into a double and lose exactly the digits under test.
                for (const Member& member : method.params()) {
                    params[std::string(member.name)] = picojson::value("t");
                }
                params.erase(std::string(integer.name));
                std::string message = R"({"id":9,"method":")" + std::string(method.name) + R"(","params":)" +
                                      picojson::value(params).serialize();
                // The text is inserted before the params object's closing brace, the last
                // character so far, with a comma only when other members remain; the trailing
                // space also checks whitespace after a number.
                message.insert(message.size() - 1, std::string(params.empty() ? "" : ",") + "\"" +
                                                       std::string(integer.name) + "\": " + c.text + " ");
                message += "}";
                // The label is cut to 40 bytes because one case text is over 100000 bytes long.
                const std::string what = std::string(method.name) + " " + c.text.substr(0, 40);
                const auto read = ReadRequest(message);
                if (c.number) {
                    const auto* request = RequestOf(read);
                    // ADD_FAILURE and continue, rather than ASSERT, lets the remaining members and
                    // cases still run after one wrong result.
                    if (!request) {
                        ADD_FAILURE() << what << ": " << read.error().message;
                        continue;
                    }
                    EXPECT_EQ(request->arguments[index].number, *c.number) << what;
                } else {
                    const auto* error = ErrorOf(read);
                    if (!error) {
                        ADD_FAILURE() << what << " is taken as " << read->arguments[index].number;
                        continue;
                    }
                    EXPECT_EQ(error->code, ErrorCode::kInvalidParams) << what;
                    // The refusal text is pinned exactly: "<method>: params.<name> must be an
                    // integer from <low> to <high>".
                    EXPECT_EQ(error->message, std::string(method.name) + ": params." +
                                                  std::string(integer.name) + " must be an integer from " +
                                                  low + " to " + high)
                        << what;
                }
            }
        }
    }
    // The count proves that the loop really reached the integer members, so an emptied or renamed
    // table cannot make the test pass vacuously.
    EXPECT_EQ(members, 3u);  // SetOpenPDF, WriteIntRegHKCU, DocProp
}

// An integer's text is found where the tree took its value from: the last of a repeated name, the last
// params, a name spelt with escapes; never a same-named member deeper down or text that looks like one.
TEST(NativeRequestTest, IntegerParamsAreTakenFromTheMemberTheTreeHolds) {
    struct Case {
        std::string params;
        int64_t number;
    };
    // Whitespace and a newline around the colon and value; a repeated "choice" whose first value
    // is an object holding a nested params and choice, where the last, 1, wins; repeated params,
    // where the last wins; and a member name spelt with an escape, matched once decoded.
    const Case cases[] = {
        {R"("params" :{ "choice" :
  -1 })",
         -1},
        {R"("params":{"choice":{"a":[1,{"b":2}],"params":{"choice":7}},"choice":1})", 1},
        {R"("params":{"choice":5},"params":{"choice":-1})", -1},
        {R"("params":{"ch\u006fice":1})", 1},
    };
    for (const Case& c : cases) {
        const std::string message = R"({"id":3,"method":"SetOpenPDF",)" + c.params + "}";
        const auto read = ReadRequest(message);
        ASSERT_NE(RequestOf(read), nullptr) << message << ": " << read.error().message;
        EXPECT_EQ(read->arguments[0].number, c.number) << message;
    }
    // "key" appears twice, first as an object with a "number" member and then as a string whose
    // text looks like a number member, and valueName holds similar text. Only the real top-level
    // number, 3, may be taken.
    const auto text = ReadRequest(
        R"({"params":{"number":3,"key":{"number":6},"key":"\"number\":7","valueName":"{\"number\":8}"},)"
        R"("id":1,)"
        R"("method":"WriteIntRegHKCU"})");
    ASSERT_NE(RequestOf(text), nullptr) << text.error().message;
    // Index 2 is "number" because arguments follow the table order key, valueName, number.
    EXPECT_EQ(text->arguments[2].number, 3);
}

// A method without params takes them left out or as an empty object, and no other value.
TEST(NativeRequestTest, MethodsWithoutParamsTakeNoneOrAnEmptyObject) {
    size_t methods = 0;
    for (const MethodInfo& method : kMethods) {
        if (!method.params().empty()) {
            continue;
        }
        ++methods;
        const std::string head = R"({"id":4,"method":")" + std::string(method.name) + "\"";
        // Leaving params out and passing an empty object, with or without inner spaces, must all
        // be accepted.
        for (const std::string& taken :
             {head + "}", head + R"(,"params":{}})", head + R"(,"params": { } })"}) {
            const auto read = ReadRequest(taken);
            EXPECT_NE(RequestOf(read), nullptr) << taken;
        }
        // Any other value is refused, including a string that reads "{}" and an array holding an
        // empty object.
        for (const char* params : {"[]", "null", "0", "1", "\"\"", "false", "true", "\"{}\"", "[{}]"}) {
            const std::string refused = head + ",\"params\":" + params + "}";
            const auto read = ReadRequest(refused);
            const auto* error = ErrorOf(read);
            ASSERT_NE(error, nullptr) << refused;
            EXPECT_EQ(error->code, ErrorCode::kInvalidParams) << refused;
            // The id was already accepted when params were checked, so it is echoed as 4.
            EXPECT_EQ(error->id.serialize(), "4") << refused;
        }
    }
    // Six methods in the table take no params; a change to the table must update this count.
    EXPECT_EQ(methods, 6u);
}

std::string Repeated(std::string_view piece, size_t times) {
    std::string text;
    // Reserving the final size avoids regrowing the string; with `times` of 0 the result is empty.
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A string id is taken up to 256 bytes of UTF-8, however many characters that is; a number id of any
// length is echoed short, as a double.
TEST(NativeRequestTest, IdsUpToTheirLimitAreEchoedLongerStringsRefused) {
    struct Case {
        std::string id;      // as JSON
        const char* echoed;  // as JSON, or null when refused
    };
    // Exactly kMaxIdBytes single-byte characters, the largest string id that is taken.
    const std::string at_limit = "\"" + std::string(kMaxIdBytes, 'i') + "\"";
    // With the 256-byte limit the error message names: 128 two-byte characters make 256 bytes and
    // are taken, while one more ASCII byte is refused. 129 escapes decode to 258 bytes and are
    // refused. 85 three-byte characters plus one byte make 256 and are taken, and 65 four-byte
    // characters make 260 and are refused. Number ids are echoed as doubles: 20 digits round, a
    // tiny fraction becomes 0, and 300 nines round up.
    const std::vector<Case> cases = {
        {at_limit, nullptr},
        {"\"" + std::string(kMaxIdBytes + 1, 'i') + "\"", "null"},
        {"\"" + Repeated("\xC3\xA9", kMaxIdBytes / 2) + "\"", nullptr},
        {"\"" + Repeated("\xC3\xA9", kMaxIdBytes / 2) + "i\"", "null"},
        {"\"" + Repeated("\\u00e9", kMaxIdBytes / 2 + 1) + "\"", "null"},  // counted once decoded
        {"\"" + Repeated("\xE2\x82\xAC", kMaxIdBytes / 3) + "i\"", nullptr},
        {"\"" + Repeated("\xF0\x9F\x96\xA8", kMaxIdBytes / 4 + 1) + "\"", "null"},
        {"12345678901234567890", "1.2345678901234567e+19"},
        {"0." + std::string(500000, '0') + "1", "0"},
        {"-" + std::string(300, '9'), "-1.0000000000000001e+300"},
    };
    for (const Case& c : cases) {
        const std::string message = "{\"method\":\"EndMMF\",\"id\":" + c.id + "}";
        const auto read = ReadRequest(message);
        // A null `echoed` means the id is taken and must come back as the same JSON value,
        // compared after reparsing the case text.
        if (!c.echoed) {
            const auto* request = RequestOf(read);
            ASSERT_NE(request, nullptr) << c.id << ": " << read.error().message;
            picojson::value id;
            ASSERT_EQ(picojson::parse(id, c.id), "");
            EXPECT_EQ(request->id.serialize(), id.serialize());
            continue;
        }
        // A refused id cannot be echoed, so the error carries a null id and a message naming the
        // byte limit.
        if (std::string_view(c.echoed) == "null") {
            const auto* error = ErrorOf(read);
            ASSERT_NE(error, nullptr) << c.id;
            EXPECT_EQ(error->code, ErrorCode::kInvalidRequest);
            EXPECT_EQ(error->id.serialize(), "null");
            EXPECT_NE(error->message.find("longer than 256 bytes"), std::string::npos) << error->message;
        } else {
            const auto* request = RequestOf(read);
            ASSERT_NE(request, nullptr) << c.id.substr(0, 40);
            EXPECT_EQ(request->id.serialize(), c.echoed);
        }
    }
}

// Names the host does not know are quoted up to 64 bytes, cut where a character begins.
TEST(NativeRequestTest, UnknownNamesAreCutOnACharacterBoundary) {
    // 63 ASCII bytes plus 100 two-byte characters make 263 bytes. A 64-byte cut would land inside
    // the first two-byte character, so the quote must stop after the 63 ASCII bytes.
    const std::string cut_inside = std::string(63, 'a') + Repeated("\xC3\xA9", 100);  // 263 bytes
    struct Case {
        std::string message;
        std::string error;
    };
    // A 64-byte name is quoted whole with no suffix. At 65 bytes it is cut to 64 and followed by
    // "... (65 bytes)". Request-level and params-level member names are cut the same way. 62 bytes
    // plus a four-byte character make 66, and the cut falls back to 62.
    const std::vector<Case> cases = {
        {R"({"id":1,"method":")" + std::string(64, 'b') + "\"}",
         "unknown method \"" + std::string(64, 'b') + "\""},
        {R"({"id":1,"method":")" + std::string(65, 'b') + "\"}",
         "unknown method \"" + std::string(64, 'b') + "\"... (65 bytes)"},
        {R"({"id":1,"method":")" + cut_inside + "\"}",
         "unknown method \"" + std::string(63, 'a') + "\"... (263 bytes)"},
        {R"({"id":1,"method":"EndMMF",")" + cut_inside + "\":1}",
         "unknown member \"" + std::string(63, 'a') +
             "\"... (263 bytes) (a request has id, method and params)"},
        {R"({"id":1,"method":"EndMMF","params":{")" + std::string(62, 'c') + "\xF0\x9F\x96\xA8\":1}}",
         "EndMMF: unknown params member \"" + std::string(62, 'c') + "\"... (66 bytes)"},
    };
    for (const Case& c : cases) {
        // Each message holds a name the host does not know, so each must be refused; only the
        // quoted text of the message is checked here.
        const auto read = ReadRequest(c.message);
        const auto* error = ErrorOf(read);
        ASSERT_NE(error, nullptr) << c.message;
        EXPECT_EQ(error->message, c.error);
    }
}

// A request with each params member of its kind, for every method.
std::string RequestFor(const MethodInfo& method, int id) {
    // Builds a request whose params carry every member of the method in turn.
    picojson::object params;
    for (const Member& member : method.params()) {
        // Text members get "text" and integer members -2, which every integer range must accept
        // for the session test below to get one call per method.
        params[std::string(member.name)] =
            member.kind == ValueKind::kText ? picojson::value("text") : picojson::value(-2.0);
    }
    // The id is the method's enum value, so replies and calls can be matched back to the table by
    // index.
    picojson::object request{{"id", picojson::value(static_cast<double>(id))},
                             {"method", picojson::value(std::string(method.name))},
                             {"params", picojson::value(params)}};
    return picojson::value(request).serialize();
}

TEST(NativeSessionTest, EveryMethodIsCalledAndAnsweredWithItsResultMembers) {
    std::string input;
    // One framed request per method, back to back, so a single session serves the whole table.
    for (const MethodInfo& method : kMethods) {
        input += Framed(RequestFor(method, static_cast<int>(method.method)));
    }
    StringSource source(input);
    StringSink sink;
    RecordingExecutor executor;
    // An hr of 1 still produces a result carrying "hr":1, unlike the negative hr in the
    // call-failure test, which becomes an error.
    executor.next.hr = 1;
    // Each result slot carries both a text and a number; a text member takes the text and an
    // integer member the number, giving 7 and 8.
    executor.next.results[0] = {"r\xC3\xA9sult", 7};
    executor.next.results[1] = {"second", 8};
    EXPECT_EQ(ServeMessages(source, sink, executor), SessionEnd::kEndOfInput);

    const auto replies = Replies(sink.bytes_);
    ASSERT_EQ(replies.size(), kMethods.size());
    ASSERT_EQ(executor.calls.size(), kMethods.size());
    for (const MethodInfo& method : kMethods) {
        // Calls and replies are indexed by enum value, which holds only if kMethods lists methods
        // in enum order, and the next check confirms that.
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
        // A result must have exactly the method's result members, none missing and none extra.
        ASSERT_EQ(result.size(), method.result_count) << method.name;
        for (size_t r = 0; r < method.result_count; ++r) {
            const Member& member = method.results()[r];
            // Text results are compared as serialized JSON strings, so the UTF-8 é must survive.
            // Integer results must be 7 + r, taken from the `next` numbers.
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
    // In order: bytes that are not JSON, unfinished JSON, an object id, an unknown method, a
    // number where text is required, and a frame over the request limit.
    const std::vector<std::string> bad = {
        Framed("\xFF\xFE"),
        Framed("{"),
        Framed(R"({"id":{},"method":"UserPSDir"})"),
        Framed(R"({"id":1,"method":"Nope"})"),
        Framed(R"({"id":2,"method":"NP2FP","params":{"name":3}})"),
        Prefix(kMaxRequestBytes + 10) + std::string(kMaxRequestBytes + 10, '{'),
    };
    // The expected error code for each bad message, in the same order.
    const std::vector<int> codes = {-32700, -32700, -32600, -32601, -32602, -32000};
    std::string input;
    for (const std::string& message : bad) {
        // A good request follows every bad one, so the test shows the stream stays in step after
        // each refusal.
        input += message + Framed(good);
    }
    // `{"id":3` is 7 bytes of the 50 declared, which the final error reports.
    input += Prefix(50) + "{\"id\":3";  // cut short: answered, then the end
    // Reads of 4096 bytes split frames across reads, including inside the oversized one.
    StringSource source(input, 4096);
    StringSink sink;
    RecordingExecutor executor;
    executor.next.results[0].text = "C:\\Users\\me\\";
    // A cut-short last frame ends the session with kTruncatedInput instead of kEndOfInput.
    EXPECT_EQ(ServeMessages(source, sink, executor), SessionEnd::kTruncatedInput);

    const auto replies = Replies(sink.bytes_);
    // Every bad message and every good one gets a reply, plus one for the truncated tail.
    ASSERT_EQ(replies.size(), 2 * bad.size() + 1);
    for (size_t i = 0; i < bad.size(); ++i) {
        const picojson::object& error = replies[2 * i].get<picojson::object>();
        ASSERT_TRUE(error.count("error")) << replies[2 * i].serialize();
        EXPECT_EQ(error.at("error").get("code").serialize(), std::to_string(codes[i]))
            << replies[2 * i].serialize();
        // The good reply is the same each time: hr 0, its string id, and the executor's text under
        // UserPSDir's "folder" result.
        EXPECT_EQ(replies[2 * i + 1].serialize(),
                  R"({"hr":0,"id":"ok","result":{"folder":"C:\\Users\\me\\"}})");
    }
    EXPECT_EQ(
        replies.back().serialize(),
        R"({"error":{"code":-32001,"message":"the input ended after 7 of 50 bytes of a message"},"id":null})");
    // The executor is called once per good request; no bad message reaches it.
    EXPECT_EQ(executor.calls.size(), bad.size());  // only the good requests reached the helper
}

TEST(NativeSessionTest, CallFailuresAndRepliesAboveTheBrowsersLimitAreErrors) {
    RecordingExecutor executor;
    // A negative hr turns the reply into a -32603 error naming the method and the hr in
    // hexadecimal, with the request's id.
    executor.next.hr = static_cast<int32_t>(0x8007000E);
    EXPECT_EQ(AnswerMessage(R"({"id":1,"method":"StartMMF"})", executor),
              R"({"error":{"code":-32603,"message":"StartMMF failed with 0x8007000E"},"id":1})");

    executor.next.hr = 0;
    // A result of kMaxReplyBytes bytes cannot fit once the reply's own members are added, so a
    // short -32002 error takes its place.
    executor.next.results[0].text = std::string(kMaxReplyBytes, 'a');
    const std::string reply =
        AnswerMessage(R"({"id":2,"method":"ReadRegHKCU","params":{"key":"k","valueName":"v"}})", executor);
    EXPECT_LT(reply.size(), 1000u);
    EXPECT_NE(reply.find("\"code\":-32002"), std::string::npos) << reply;

    // Just within the limit it goes out whole.
    const std::string frame = R"({"hr":0,"id":2,"result":{"text":""}})";
    // Each 'a' serializes to one byte, so this text brings the reply to exactly kMaxReplyBytes.
    executor.next.results[0].text = std::string(kMaxReplyBytes - frame.size(), 'a');
    EXPECT_EQ(
        AnswerMessage(R"({"id":2,"method":"ReadRegHKCU","params":{"key":"k","valueName":"v"}})", executor)
            .size(),
        kMaxReplyBytes);
}

// The lengths of the replies written to a byte stream.
std::vector<size_t> ReplyLengths(const std::string& bytes) {
    // Like Replies, but it records each payload's byte length rather than parsing it.
    std::vector<size_t> lengths;
    StringSource source(bytes);
    MessageReader reader(source, SIZE_MAX);
    for (Frame frame = reader.Next(); frame.kind == FrameKind::kMessage; frame = reader.Next()) {
        lengths.push_back(frame.payload.size());
    }
    return lengths;
}

// Requests that a reply would echo at length: each gets a short reply, and the next request is served.
TEST(NativeSessionTest, EchoHeavyRequestsGetShortReplies) {
    // Each text is one million bytes (the euro signs 999999) and is written back longer than it
    // arrives when escaped, so echoing it would blow past any reply limit.
    const std::string slashes(1000000, '/');
    const std::string dels(1000000, '\x7F');
    const std::string euros = Repeated("\xE2\x82\xAC", 333333);
    // Taken, and written back in six bytes a character.
    const std::string long_id = picojson::value(std::string(kMaxIdBytes, '\x7F')).serialize();
    struct Case {
        const char* what;
        std::string message;
        // A code of 0 means the request is served with a result.
        int code;        // 0: a result
        const char* id;  // as JSON; null for the long id
    };
    // Overlong ids are refused with a null id. Overlong methods, request members and params
    // members get their code with id 1, their names quoted only up to 64 bytes. NP2FP echoes its
    // name as the result, so a huge name gives -32002, and with the long id that error must still
    // carry that id whole.
    const std::vector<Case> cases = {
        {"id of '/'", R"({"id":")" + slashes + R"(","method":"EndMMF"})", -32600, "null"},
        {"id of DEL", R"({"id":")" + dels + R"(","method":"EndMMF"})", -32600, "null"},
        {"id of U+20AC", R"({"id":")" + euros + R"(","method":"EndMMF"})", -32600, "null"},
        {"id of escapes", R"({"id":")" + Repeated("\\u007f", 170000) + R"(","method":"EndMMF"})", -32600,
         "null"},
        {"id of 256 DEL", R"({"id":)" + long_id + R"(,"method":"EndMMF"})", 0, nullptr},
        {"method of '/'", R"({"id":1,"method":")" + slashes + "\"}", -32601, "1"},
        {"method of DEL", R"({"id":1,"method":")" + dels + "\"}", -32601, "1"},
        {"method of U+20AC", R"({"id":1,"method":")" + euros + "\"}", -32601, "1"},
        {"request member of '/'", R"({"id":1,"method":"EndMMF",")" + slashes + "\":0}", -32600, "1"},
        {"request member of DEL", R"({"id":1,")" + dels + R"(":0,"method":"EndMMF"})", -32600, "1"},
        {"params member of '/'", R"({"id":1,"method":"EndMMF","params":{")" + slashes + "\":0}}", -32602,
         "1"},
        {"params member of U+20AC", R"({"id":1,"method":"Log","params":{")" + euros + "\":0}}", -32602, "1"},
        {"result of '/'",
         R"({"id":1,"method":"NP2FP","params":{"name":")" + std::string(600000, '/') + "\"}}", -32002, "1"},
        {"result of DEL, long id",
         R"({"id":)" + long_id + R"(,"method":"NP2FP","params":{"name":")" + std::string(200000, '\x7F') +
             "\"}}",
         -32002, nullptr},
    };
    // A good request after each case shows the session keeps serving after every refusal.
    const std::string good = R"({"id":"ok","method":"IsPrintFinished"})";
    std::string input;
    for (const Case& c : cases) {
        input += Framed(c.message) + Framed(good);
    }
    StringSource source(input);
    StringSink sink;
    RecordingExecutor executor;
    // With echo set, NP2FP's name comes back as its result, producing the oversized replies.
    executor.echo = true;
    EXPECT_EQ(ServeMessages(source, sink, executor), SessionEnd::kEndOfInput);

    const auto replies = Replies(sink.bytes_);
    const auto lengths = ReplyLengths(sink.bytes_);
    ASSERT_EQ(replies.size(), 2 * cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const picojson::value& reply = replies[2 * i];
        // A quoted name is written in at most 64 * 6 bytes; the long id in 256 * 6.
        EXPECT_LE(lengths[2 * i], c.id ? 600u : kMinReplyBytes) << c.what << ": " << reply.serialize();
        // Cases with a null `id` field expect the long id echoed whole.
        EXPECT_EQ(reply.get("id").serialize(), c.id ? c.id : long_id) << c.what;
        if (c.code == 0) {
            EXPECT_TRUE(reply.contains("result")) << c.what << ": " << reply.serialize();
        } else {
            ASSERT_TRUE(reply.contains("error")) << c.what << ": " << reply.serialize();
            EXPECT_EQ(reply.get("error").get("code").serialize(), std::to_string(c.code)) << c.what;
        }
        // The executor's default result gives hr 0 and a state of 0.
        EXPECT_EQ(replies[2 * i + 1].serialize(), R"({"hr":0,"id":"ok","result":{"state":0}})") << c.what;
    }
}

// Whatever a reply holds, its written text is measured: at the limit it goes out whole, one byte more and
// it becomes a short -32002 error with the same id.
TEST(NativeSessionTest, AReplyAtTheLimitGoesOutWholeOneByteMoreIsRefused) {
    // A reply limit of 4096 bytes, passed to the session through MessageLimits below.
    const size_t limit = 4096;
    // The reply with an empty result text; its 36 bytes are the fixed part of every reply here.
    const std::string empty = R"({"hr":0,"id":2,"result":{"text":""}})";
    struct Case {
        std::string text;  // the result
        bool whole;
    };
    // 4096 - 36 leaves 4060 bytes of text. 4060 'a's fit exactly and 4061 do not. Each '/' is
    // written as two bytes, so 2030 fit and 2031 do not. Each DEL is written as six bytes, so 676
    // of them plus 4 'a's fit and 677 do not.
    const std::vector<Case> cases = {
        {std::string(limit - empty.size(), 'a'), true},
        {std::string(limit - empty.size() + 1, 'a'), false},
        {std::string((limit - empty.size()) / 2, '/'), true},  // written as "\/"
        {std::string((limit - empty.size()) / 2 + 1, '/'), false},
        {std::string((limit - empty.size()) / 6, '\x7F') + std::string((limit - empty.size()) % 6, 'a'),
         true},  // written as "\u007f"
        {std::string((limit - empty.size()) / 6 + 1, '\x7F'), false},
    };
    std::string input;
    for (size_t i = 0; i < cases.size(); ++i) {
        input += Framed(R"({"id":2,"method":"ReadRegHKCU","params":{"key":"k","valueName":"v"}})");
    }
    StringSource source(input);
    StringSink sink;
    // Returns each case's text in turn, ignoring method and arguments; this relies on one call per
    // request, in input order.
    class Texts final : public MethodExecutor {
      public:
        explicit Texts(const std::vector<Case>& cases) : cases_(cases) {}
        CallResult Call(Method, std::span<const Value>) override {
            CallResult result;
            result.results[0].text = cases_[at_++].text;
            return result;
        }

      private:
        const std::vector<Case>& cases_;
        size_t at_ = 0;
    } executor(cases);
    // The request limit stays the default, while the reply limit is lowered to 4096.
    EXPECT_EQ(ServeMessages(source, sink, executor, MessageLimits{kMaxRequestBytes, limit}),
              SessionEnd::kEndOfInput);
    const auto replies = Replies(sink.bytes_);
    const auto lengths = ReplyLengths(sink.bytes_);
    ASSERT_EQ(replies.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].whole) {
            // A reply at the limit is exactly 4096 bytes and its text survives the round trip
            // unchanged.
            EXPECT_EQ(lengths[i], limit) << i;
            EXPECT_EQ(replies[i].get("result").get("text").get<std::string>(), cases[i].text) << i;
        } else {
            EXPECT_LT(lengths[i], 200u) << i;
            // The reported size is the fixed 36 bytes plus the serialized text, less its two
            // quotes, which the empty "" already counts. For example, 4061 'a's give 36 + 4063 - 2
            // = 4097.
            EXPECT_EQ(
                replies[i].serialize(),
                R"({"error":{"code":-32002,"message":"the call was made (hr 0), but its reply of )" +
                    std::to_string(empty.size() + picojson::value(cases[i].text).serialize().size() - 2) +
                    R"( bytes is above the browser's limit of 4096 bytes"},"id":2})")
                << i;
        }
    }

    // An error reply is measured too, and the reply that stands in keeps within the smallest limit
    // whatever the id.
    const picojson::value worst_id(std::string(kMaxIdBytes, '\x01'));
    // The id of 256 control bytes serializes at six bytes each, 1536 in all. The replacement error
    // must still keep that id whole and stay within kMinReplyBytes, whose value the message
    // reports as 2048.
    const std::string refused =
        ReplyText(ErrorReply(worst_id, ErrorCode::kMethodNotFound, std::string(5000, 'x')), kMinReplyBytes);
    EXPECT_LE(refused.size(), kMinReplyBytes);
    picojson::value reply;
    ASSERT_EQ(picojson::parse(reply, refused), "");
    // The replacement keeps the original id exactly.
    EXPECT_EQ(reply.get("id"), worst_id);
    // The message reports the refused error's code and its serialized size against the limit.
    EXPECT_EQ(
        reply.get("error").get("message").get<std::string>(),
        "the error reply (code -32601) of " +
            std::to_string(
                ErrorReply(worst_id, ErrorCode::kMethodNotFound, std::string(5000, 'x')).serialize().size()) +
            " bytes is above the browser's limit of 2048 bytes");
}

// The request limit from both sides: a message of exactly 1 MiB is served, one byte more is skipped.
TEST(NativeSessionTest, ARequestAtTheLimitIsServedOneByteMoreIsSkipped) {
    const std::string request = R"({"id":1,"method":"EndMMF"})";
    // Padding with trailing spaces brings the message to exactly kMaxRequestBytes, which the error
    // text below puts at 1048576; whitespace after the JSON is allowed.
    const std::string at_limit = request + std::string(kMaxRequestBytes - request.size(), ' ');
    const std::string good = R"({"id":2,"method":"PSFindClose"})";
    // The second frame is one byte over the limit and the third is an ordinary request.
    StringSource source(Framed(at_limit) + Framed(at_limit + " ") + Framed(good));
    StringSink sink;
    RecordingExecutor executor;
    EXPECT_EQ(ServeMessages(source, sink, executor), SessionEnd::kEndOfInput);
    const auto replies = Replies(sink.bytes_);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].serialize(), R"({"hr":0,"id":1,"result":{}})");
    EXPECT_EQ(
        replies[1].serialize(),
        R"({"error":{"code":-32000,"message":"a message of 1048577 bytes is above the limit of 1048576 bytes; it was skipped"},"id":null})");
    EXPECT_EQ(replies[2].serialize(), R"({"hr":0,"id":2,"result":{}})");
    // Only the at-limit request and the good one reach the executor; the skipped frame is never
    // parsed.
    ASSERT_EQ(executor.calls.size(), 2u);
    EXPECT_EQ(executor.calls[0].method, Method::kEndMMF);
}

TEST(NativeSessionTest, AClosedOutputEndsTheSession) {
    // Two requests, but a sink that refuses every write.
    StringSource source(Framed(R"({"id":1,"method":"EndMMF"})") + Framed(R"({"id":2,"method":"EndMMF"})"));
    StringSink sink;
    sink.closed_ = true;
    RecordingExecutor executor;
    EXPECT_EQ(ServeMessages(source, sink, executor), SessionEnd::kOutputClosed);
    // The first request is served; its reply fails, so the session ends before the second request
    // is called.
    EXPECT_EQ(executor.calls.size(), 1u);
}

TEST(NativeSchemaTest, TheCommittedSchemaIsCurrent) {
    // FOLIO_NATIVE_SCHEMA is a path the build defines. Reading in binary mode keeps line endings
    // as they are, so the comparison with the generated schema is byte for byte.
    std::ifstream in(FOLIO_NATIVE_SCHEMA, std::ios::binary);
    std::stringstream committed;
    committed << in.rdbuf();
    EXPECT_EQ(committed.str(), MessageSchema()) << FOLIO_NATIVE_SCHEMA
        " is out of date: build/native/bin/native-messaging-schema > " FOLIO_NATIVE_SCHEMA;
}

// The document must hold the generated method table, byte for byte, between its two marker lines.
TEST(NativeSchemaTest, TheDocumentsMethodTableIsCurrent) {
    std::ifstream in(FOLIO_NATIVE_DOC, std::ios::binary);
    std::stringstream document;
    document << in.rdbuf();
    const std::string text = document.str();
    const size_t begin = text.find(kMethodReferenceBegin);
    const size_t end = text.find(kMethodReferenceEnd);
    ASSERT_NE(begin, std::string::npos) << FOLIO_NATIVE_DOC " has lost its generated table's marker lines";
    ASSERT_NE(end, std::string::npos) << FOLIO_NATIVE_DOC " has lost its generated table's marker lines";
    // The table starts right after the begin marker and runs up to the end marker, so neither
    // marker is part of the compared text.
    const size_t start = begin + kMethodReferenceBegin.size();
    EXPECT_EQ(text.substr(start, end - start), MethodReferenceTable())
        << FOLIO_NATIVE_DOC " is out of date: paste build/native/bin/native-messaging-schema --doc-table";
}

}  // namespace
}  // namespace Quorvane::Folioprint::NativeMessaging
