#pragma once

// Whether the program runs under Wine.

namespace Quorvane::Folioprint::Platform {

// True under Wine (its ntdll exports wine_get_version), where files carry no Windows security of their
// own: their owner and access list are made up from the Unix owner and mode bits.
[[nodiscard]] bool RunningUnderWine();

}  // namespace Quorvane::Folioprint::Platform
