#pragma once

#include <string>
#include <string_view>

namespace Quorvane::Folioprint {

// Display names live in 512-unit buffers (terminator included).
inline constexpr size_t kDisplayNameCapacity = 512;

// The name a settings file is listed under: the PSName it holds (kept even when the rest of a JSON document
// does not load), else its file name without extension. A name that would not fit its buffer is not used:
// an over-long PSName gives way to the file name, an over-long file name gives an empty name.
std::u16string ReadSettingsDisplayName(const std::u16string& path);

// The part of `path` after its last separator (all of it when there is none), cut at its last dot.
std::u16string_view FileNameWithoutExtension(std::u16string_view path);

}  // namespace Quorvane::Folioprint
