#pragma once

// One variable of the process's environment, read without the caller seeing the platform's calls.

#include <string>
#include <string_view>

namespace Quorvane::Folioprint::Platform {

// The variable `name` (ASCII) as text; empty when it is unset or empty.
std::u16string ReadEnvironmentText(std::string_view name);

}  // namespace Quorvane::Folioprint::Platform
