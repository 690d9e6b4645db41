#pragma once

// Zero-terminated UTF-16 texts in fixed record fields.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace Quorvane::Folioprint::PrintSettings {

// Fixed-size UTF-16 fields always keep a terminating zero and never run past their end.

// Zeroes `count` units through the C library's memset, which picks the widest stores the processor has.
// Defined out of line: a fill whose size the compiler knows becomes a string instruction that starts
// slowly, and clearing the record's fields is on the path of every load.
void ClearUnits(char16_t* units, size_t count) noexcept;
// Copies `count` units (as stored: little-endian, as the processor has them) through the C library's memcpy,
// out of line for the same reason: a copy of a few dozen units would otherwise become such an instruction.
void CopyUnits(char16_t* to, const void* from, size_t count) noexcept;

// Writes at most N-1 units of `text` and a terminating zero; the rest of the field is left as it was.
template <size_t N>
void StoreText(char16_t (&field)[N], std::u16string_view text) {
    static_assert(N > 0);
    const size_t count = std::min(text.size(), N - 1);
    // A literal (the record's initial texts) is a few units the compiler copies in place; the call is
    // for texts whose length is known only when they are read.
    if (__builtin_constant_p(count) && count * sizeof(char16_t) <= 16) {
        std::memcpy(field, text.data(), count * sizeof(char16_t));
    } else {
        CopyUnits(field, text.data(), count);
    }
    field[count] = u'\0';
}

// The units before the first zero, or the whole field when it holds none.
template <size_t N>
std::u16string_view FieldText(const char16_t (&field)[N]) {
    return std::u16string_view(field, std::find(field, field + N, u'\0') - field);
}

// Forced inline, as the helpers below: the readers' item code is too large for the compiler to inline
// these small calls by itself.
[[gnu::always_inline]] inline void ClearUnits(std::span<char16_t> units) noexcept {
    ClearUnits(units.data(), units.size());
}

// Zeroes the units of `field` after the first `kept` (which must not be more than it has).
[[gnu::always_inline]] inline void ClearUnitsAfter(std::span<char16_t> field, size_t kept) noexcept {
    ClearUnits(field.data() + kept, field.size() - kept);
}

template <size_t N>
void ClearText(char16_t (&field)[N]) {
    ClearUnits(field, N);
}

}  // namespace Quorvane::Folioprint::PrintSettings
