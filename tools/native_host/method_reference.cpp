// The documentation's method table, from the host's method table.

#include "tools/native_host/method_reference.h"

#include "tools/native_host/host_methods.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

// kWindow shows no range here, although the schema gives minimum and maximum for both integer
// kinds. A value outside the switch gets an empty name.
std::string KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::kText:
            return "string";
        case ValueKind::kShort:
            return "integer, -32768 to 32767";
        case ValueKind::kWindow:
            return "integer";
    }
    return "";
}

// Members are joined with <br> so that they stay within one Markdown table cell, each shown as
// `name` (kind): meaning. An empty list reads "none".
std::string Members(std::span<const Member> members) {
    if (members.empty()) {
        return "none";
    }
    std::string cell;
    for (const Member& member : members) {
        cell += (cell.empty() ? "" : "<br>") + std::string("`") + std::string(member.name) + "` (" +
                KindName(member.kind) + "): " + std::string(member.meaning);
    }
    return cell;
}

}  // namespace

// There is one row per entry of kMethods, in table order.
std::string MethodReferenceTable() {
    std::string table =
        "| method | params | result | hr |\n"
        "|---|---|---|---|\n";
    for (const MethodInfo& method : kMethods) {
        table += "| `" + std::string(method.name) + "` | " + Members(method.params()) + " | " +
                 Members(method.results()) + " | " + std::string(method.hr_meaning) + " |\n";
    }
    return table;
}

}  // namespace Quorvane::Folioprint::NativeMessaging
