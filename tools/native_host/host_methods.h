#pragma once

// The methods as native messages, from the one list in host_methods.def: each method's name, its params
// members and its result members, in interface order. The request reader, the host's calls, the message
// schema and the documentation's table are all made from it; every count here is computed from it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "base/exact_integers.h"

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
                                     : IntegerRange{-kExactIntegerLimit, kExactIntegerLimit};
}

struct Member {
    std::string_view name;
    ValueKind kind;
    std::string_view meaning;
};

namespace MethodTable {

inline constexpr Member kPrinter{"printer", ValueKind::kText, "the printer's name"};
inline constexpr Member kKey{"key", ValueKind::kText,
                             "the key under the user's hive (the add-on's keys only)"};
inline constexpr Member kValueName{"valueName", ValueKind::kText, "the value's name"};
inline constexpr Member kFoundPath{"path", ValueKind::kText,
                                   "the settings file's full path, empty when none"};
inline constexpr Member kFoundName{"name", ValueKind::kText, "its display name, empty when none"};

}  // namespace MethodTable

// The interface's methods, in slot order (DISPID = value + 1).
enum class Method {
#define FOLIO_HOST_METHOD(name, params, results, hr) k##name,
#include "tools/native_host/host_methods.def"
#undef FOLIO_HOST_METHOD
};

#define FOLIO_MEMBERS(...) \
    { __VA_ARGS__ }

// The most params members, and the most result members, of any one method.
inline constexpr std::array<size_t, 2> kMostMembers = [] {
    using namespace MethodTable;
    using K = ValueKind;
    std::array<size_t, 2> most{};
#define FOLIO_HOST_METHOD(name, params, results, hr)                        \
    most = {std::max(most[0], std::initializer_list<Member> params.size()), \
            std::max(most[1], std::initializer_list<Member> results.size())};
#include "tools/native_host/host_methods.def"
#undef FOLIO_HOST_METHOD
    return most;
}();
inline constexpr size_t kMaxParams = kMostMembers[0];
inline constexpr size_t kMaxResults = kMostMembers[1];

struct MethodInfo {
    Method method;
    std::string_view name;
    std::array<Member, kMaxParams> param_slots{};
    size_t param_count = 0;
    std::array<Member, kMaxResults> result_slots{};
    size_t result_count = 0;
    std::string_view hr_meaning;  // what hr 0 and 1 tell

    constexpr MethodInfo(Method method, std::string_view name, std::initializer_list<Member> params,
                         std::initializer_list<Member> results, std::string_view hr_meaning)
        : method(method),
          name(name),
          param_count(params.size()),
          result_count(results.size()),
          hr_meaning(hr_meaning) {
        std::copy(params.begin(), params.end(), param_slots.begin());
        std::copy(results.begin(), results.end(), result_slots.begin());
    }

    constexpr std::span<const Member> params() const { return {param_slots.data(), param_count}; }
    constexpr std::span<const Member> results() const { return {result_slots.data(), result_count}; }
};

inline constexpr auto kMethods = [] {
    using namespace MethodTable;
    using K = ValueKind;
    return std::to_array<MethodInfo>({
#define FOLIO_HOST_METHOD(name, params, results, hr) {Method::k##name, #name, params, results, hr},
#include "tools/native_host/host_methods.def"
#undef FOLIO_HOST_METHOD
    });
}();

#undef FOLIO_MEMBERS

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

inline constexpr const MethodInfo& InfoOf(Method method) {
    return kMethods[static_cast<size_t>(method)];
}

}  // namespace Quorvane::Folioprint::NativeMessaging
