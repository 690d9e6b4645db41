#pragma once

// The twenty methods as native messages: each method's name, its params members and its result members,
// in interface order. The request reader, the host's calls, the message schema and the documentation's
// table are all made from this one table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Quorvane::Folioprint::NativeMessaging {

enum class ValueKind {
    kText,    // a JSON string (a BSTR)
    kShort,   // a JSON integer from -32768 to 32767 (a SHORT)
    kWindow,  // a JSON integer from -(2^53) to 2^53 (a window handle as LONGLONG)
};

// The values of an integer kind, both ends included.
struct IntegerRange {
    int64_t low;
    int64_t high;
};

inline constexpr IntegerRange RangeOf(ValueKind kind) {
    return kind == ValueKind::kShort ? IntegerRange{-32768, 32767}
                                     : IntegerRange{-(int64_t{1} << 53), int64_t{1} << 53};
}

struct Member {
    std::string_view name;
    ValueKind kind;
    std::string_view meaning;
};

// The interface's methods, in slot order (DISPID = value + 1).
enum class Method {
    kSetDefPrinter,
    kSetOpenPDF,
    kSetPSFN,
    kSetAlternateJobName,
    kStartMMF,
    kEndMMF,
    kSelectPrinter,
    kLog,
    kWriteRegHKCU,
    kReadRegHKCU,
    kWriteIntRegHKCU,
    kReadIntRegHKCU,
    kOpenPDF,
    kIsPrintFinished,
    kDocProp,
    kPSFindFirst,
    kPSFindNext,
    kPSFindClose,
    kUserPSDir,
    kNP2FP,
};

inline constexpr size_t kMaxParams = 3;
inline constexpr size_t kMaxResults = 2;

struct MethodInfo {
    Method method;
    std::string_view name;
    std::array<Member, kMaxParams> param_slots;
    size_t param_count;
    std::array<Member, kMaxResults> result_slots;
    size_t result_count;
    std::string_view hr_meaning;  // what hr 0 and 1 tell

    std::span<const Member> params() const { return {param_slots.data(), param_count}; }
    std::span<const Member> results() const { return {result_slots.data(), result_count}; }
};

namespace MethodTable {

inline constexpr Member kPrinter{"printer", ValueKind::kText, "the printer's name"};
inline constexpr Member kKey{"key", ValueKind::kText,
                             "the key under the user's hive (the add-on's keys only)"};
inline constexpr Member kValueName{"valueName", ValueKind::kText, "the value's name"};
inline constexpr Member kFoundPath{"path", ValueKind::kText,
                                   "the settings file's full path, empty when none"};
inline constexpr Member kFoundName{"name", ValueKind::kText, "its display name, empty when none"};
inline constexpr Member kNone{};

}  // namespace MethodTable

inline constexpr std::array<MethodInfo, 20> kMethods = [] {
    using namespace MethodTable;
    using K = ValueKind;
    return std::array<MethodInfo, 20>{{
        {Method::kSetDefPrinter,
         "SetDefPrinter",
         {kPrinter},
         1,
         {},
         0,
         "0 when the printer became the user's default printer, else 1"},
        {Method::kSetOpenPDF,
         "SetOpenPDF",
         {Member{"choice", K::kShort,
                 "-1 no choice, 0 do not open, 1 open the PDF (stored clamped to -1..1)"}},
         1,
         {},
         0,
         "always 0"},
        {Method::kSetPSFN,
         "SetPSFN",
         {Member{"settingsFile", K::kText, "the settings file for the next job"}},
         1,
         {},
         0,
         "always 0"},
        {Method::kSetAlternateJobName,
         "SetAlternateJobName",
         {Member{"jobName", K::kText, "the alternate job name for the next job"}},
         1,
         {},
         0,
         "always 0"},
        {Method::kStartMMF,
         "StartMMF",
         {},
         0,
         {},
         0,
         "0 when the job record is open and the stored options are written, else 1"},
        {Method::kEndMMF, "EndMMF", {}, 0, {}, 0, "always 0"},
        {Method::kSelectPrinter,
         "SelectPrinter",
         {kPrinter},
         1,
         {},
         0,
         "0 when the printer selector reports success, else 1"},
        {Method::kLog,
         "Log",
         {Member{"line", K::kText, "a line for the debugger output"}},
         1,
         {},
         0,
         "always 0"},
        {Method::kWriteRegHKCU,
         "WriteRegHKCU",
         {kKey, kValueName, Member{"text", K::kText, "the string to write"}},
         3,
         {},
         0,
         "0 when written, else 1"},
        {Method::kReadRegHKCU,
         "ReadRegHKCU",
         {kKey, kValueName},
         2,
         {Member{"text", K::kText, "the value, empty when absent or when the key does not open"}},
         1,
         "0 when the key opens, 1 when it does not"},
        {Method::kWriteIntRegHKCU,
         "WriteIntRegHKCU",
         {kKey, kValueName, Member{"number", K::kShort, "the number to write"}},
         3,
         {},
         0,
         "0 when written, else 1"},
        {Method::kReadIntRegHKCU,
         "ReadIntRegHKCU",
         {kKey, kValueName},
         2,
         {Member{"number", K::kShort, "the value, 0 when absent or when the key does not open"}},
         1,
         "0 when the key opens, 1 when it does not"},
        {Method::kOpenPDF,
         "OpenPDF",
         {Member{"path", K::kText, "the PDF file to open with the shell"}},
         1,
         {},
         0,
         "always 0"},
        {Method::kIsPrintFinished,
         "IsPrintFinished",
         {},
         0,
         {Member{"state", K::kShort, "0 printing, 1 finished; 2 no record started, 3 record not available"}},
         1,
         "0 when a record is open (state 0 or 1), 1 otherwise (state 2 or 3)"},
        {Method::kDocProp,
         "DocProp",
         {Member{"parentWindow", K::kWindow,
                 "the window to own the dialog, one of the browser's; 0 for the browser window the host was "
                 "started from (none from Firefox)"}},
         1,
         {},
         0,
         "0 when the printer could be opened, else 1"},
        {Method::kPSFindFirst,
         "PSFindFirst",
         {Member{"folder", K::kText, "the folder to list"}},
         1,
         {kFoundPath, kFoundName},
         2,
         "0 with the first settings file, 1 when there is none"},
        {Method::kPSFindNext,
         "PSFindNext",
         {},
         0,
         {kFoundPath, kFoundName},
         2,
         "0 with the next settings file, 1 when there is none"},
        {Method::kPSFindClose, "PSFindClose", {}, 0, {}, 0, "always 0"},
        {Method::kUserPSDir,
         "UserPSDir",
         {},
         0,
         {Member{"folder", K::kText, "the user's settings folder ending in a backslash, or empty"}},
         1,
         "always 0"},
        {Method::kNP2FP,
         "NP2FP",
         {Member{"name", K::kText, "a settings name or path"}},
         1,
         {Member{"path", K::kText, "the full path when found, else the name unchanged"}},
         1,
         "0 when found, 1 when not"},
    }};
}();

static_assert(
    [] {
        for (size_t i = 0; i < kMethods.size(); ++i) {
            if (static_cast<size_t>(kMethods[i].method) != i) {
                return false;
            }
        }
        return true;
    }(),
    "kMethods is in interface order");

// The entry of a method name (exact spelling), or nothing.
inline const MethodInfo* FindMethod(std::string_view name) {
    for (const MethodInfo& info : kMethods) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

inline const MethodInfo& InfoOf(Method method) {
    return kMethods[static_cast<size_t>(method)];
}

}  // namespace Quorvane::Folioprint::NativeMessaging
