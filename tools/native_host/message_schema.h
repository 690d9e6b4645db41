#pragma once

// The JSON Schema (draft 2020-12) of the host's messages, requests and replies, made from the method table.

#include <string>

namespace Quorvane::Folioprint::NativeMessaging {

// The schema document, indented, ending in a newline.
[[nodiscard]] std::string MessageSchema();

}  // namespace Quorvane::Folioprint::NativeMessaging
