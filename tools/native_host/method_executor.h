#pragma once

// What the host does with a valid request: one call of the helper object's interface. The host program
// calls the helper object; the protocol's tests and the fuzz target use a stand-in.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "tools/native_host/host_methods.h"

namespace Quorvane::Folioprint::NativeMessaging {

// A params member or a result member: `text` for ValueKind::kText, `number` for the others.
struct Value {
    std::string text;  // UTF-8
    int64_t number = 0;
};

struct CallResult {
    int32_t hr = 0;  // the HRESULT: 0 (S_OK) or 1 (S_FALSE); anything else is reported as an error
    std::array<Value, kMaxResults> results;  // in the order of the method's result members
};

class MethodExecutor {
  public:
    virtual ~MethodExecutor() = default;
    // `arguments` are in the order of the method's params members, already checked against their kinds.
    virtual CallResult Call(Method method, std::span<const Value> arguments) = 0;
};

}  // namespace Quorvane::Folioprint::NativeMessaging
