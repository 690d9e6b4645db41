// The message schema, from the method table and the error codes.

#include "tools/native_host/message_schema.h"

#include "settings/json/json_library.h"
#include "tools/native_host/host_methods.h"
#include "tools/native_host/protocol_errors.h"
#include "tools/native_host/request_reader.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

using picojson::array;
using picojson::object;
using picojson::value;

// Every name passed here must become a key of `defs` in MessageSchema; for example, Ref("id")
// points at defs["id"].
value Ref(const std::string& name) {
    return value(object{{"$ref", value("#/$defs/" + name)}});
}

// Both integer kinds get their minimum and maximum from RangeOf, converted to double because
// picojson holds every number as a double.
value KindSchema(const Member& member) {
    object schema{{"description", value(std::string(member.meaning))}};
    switch (member.kind) {
        case ValueKind::kText:
            schema["type"] = value("string");
            break;
        case ValueKind::kShort:
        case ValueKind::kWindow:
            schema["type"] = value("integer");
            schema["minimum"] = value(static_cast<double>(RangeOf(member.kind).low));
            schema["maximum"] = value(static_cast<double>(RangeOf(member.kind).high));
            break;
    }
    return value(std::move(schema));
}

// Each member is required and no other member is allowed, as in ReadRequest, which refuses a
// missing or unknown params member. An empty list yields an object with no properties, so only {}
// fits it.
value MembersObject(std::span<const Member> members) {
    object properties;
    array required;
    for (const Member& member : members) {
        properties[std::string(member.name)] = KindSchema(member);
        required.emplace_back(std::string(member.name));
    }
    return value(object{{"type", value("object")},
                        {"properties", value(std::move(properties))},
                        {"required", value(std::move(required))},
                        {"additionalProperties", value(false)}});
}

// Pinning "method" with const lets each request definition match just one method name, so the
// oneOf of defs["request"] picks a single method. "params" is required only when the method has
// params members.
value RequestSchema(const MethodInfo& method) {
    object properties{{"id", Ref("id")},
                      {"method", value(object{{"const", value(std::string(method.name))}})},
                      {"params", Ref(std::string(method.name) + ".params")}};
    array required{value("id"), value("method")};
    if (!method.params().empty()) {
        required.emplace_back("params");
    }
    return value(object{{"type", value("object")},
                        {"description", value("hr: " + std::string(method.hr_meaning))},
                        {"properties", value(std::move(properties))},
                        {"required", value(std::move(required))},
                        {"additionalProperties", value(false)}});
}

}  // namespace

std::string MessageSchema() {
    object defs;
    // The id limit is counted in bytes, as ReadRequest counts a string id by its UTF-8 size.
    // maxLength counts characters, so the schema admits some ids the host refuses, and the
    // description says so.
    const std::string id_bytes = std::to_string(kMaxIdBytes);
    const std::string id_length =
        "at most " + id_bytes + " bytes of UTF-8, which the host counts (maxLength " +
        "counts characters: a text of " + id_bytes + " characters may still be too long)";
    defs["id"] = value(
        object{{"description", value("chosen by the extension, echoed in the reply")},
               {"anyOf", value(array{value(object{{"type", value("number")}}),
                                     value(object{{"type", value("string")},
                                                  {"maxLength", value(static_cast<double>(kMaxIdBytes))},
                                                  {"description", value(id_length)}})})}});
    array requests;
    array results;
    // For each method the loop adds three definitions, named after the method with ".params",
    // ".result" and ".request" appended. The request and result definitions are then collected for
    // the unions built below.
    for (const MethodInfo& method : kMethods) {
        const std::string name(method.name);
        defs[name + ".params"] = MembersObject(method.params());
        defs[name + ".result"] = MembersObject(method.results());
        defs[name + ".request"] = RequestSchema(method);
        requests.push_back(Ref(name + ".request"));
        results.push_back(Ref(name + ".result"));
    }
    defs["request"] = value(object{{"description", value("a message from the extension to the host")},
                                   {"oneOf", value(std::move(requests))}});

    // The codes come from kErrorCodes, so the enum lists every code an error reply can carry, as
    // numbers.
    array codes;
    for (ErrorCode code : kErrorCodes) {
        codes.emplace_back(static_cast<double>(code));
    }
    // The hr member allows only 0 and 1, because Answer turns any other hr into a -32603 error
    // reply. "result" uses anyOf: a reply does not name its method, and two methods with the same
    // result members would make a oneOf match twice and fail.
    defs["result-reply"] = value(object{
        {"type", value("object")},
        {"properties", value(object{{"id", Ref("id")},
                                    {"hr", value(object{{"enum", value(array{value(0.0), value(1.0)})}})},
                                    {"result", value(object{{"anyOf", value(std::move(results))}})}})},
        {"required", value(array{value("id"), value("hr"), value("result")})},
        {"additionalProperties", value(false)}});
    // Error replies to an oversized or truncated frame, and to a request without a valid id, carry
    // a null picojson value as their id, which is why null is allowed here.
    defs["error-reply"] = value(object{
        {"type", value("object")},
        {"properties",
         value(object{
             {"id",
              value(object{{"description", value("null when the request had no valid id")},
                           {"anyOf", value(array{Ref("id"), value(object{{"type", value("null")}})})}})},
             {"error", value(object{{"type", value("object")},
                                    {"properties",
                                     value(object{{"code", value(object{{"enum", value(codes)}})},
                                                  {"message", value(object{{"type", value("string")}})}})},
                                    {"required", value(array{value("code"), value("message")})},
                                    {"additionalProperties", value(false)}})}})},
        {"required", value(array{value("id"), value("error")})},
        {"additionalProperties", value(false)}});
    // A result reply requires hr and result, and an error reply requires error; both forbid other
    // members, so no reply matches both.
    defs["reply"] = value(object{{"description", value("a message from the host to the extension")},
                                 {"oneOf", value(array{Ref("result-reply"), Ref("error-reply")})}});

    // Requests require "method" and replies cannot have it, so the top-level oneOf separates the
    // two. serialize(true) below writes the document indented.
    object schema{{"$schema", value("https://json-schema.org/draft/2020-12/schema")},
                  {"title", value("Folioprint native messaging host: requests and replies")},
                  {"oneOf", value(array{Ref("request"), Ref("reply")})},
                  {"$defs", value(std::move(defs))}};
    return value(std::move(schema)).serialize(true);
}

}  // namespace Quorvane::Folioprint::NativeMessaging
