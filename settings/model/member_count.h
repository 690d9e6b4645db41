#pragma once

// Compile-time checks of a table that must have one row per field of a record, in the record's order: how
// many members an aggregate has, and whether the rows' offsets ascend.

#include <cstddef>
#include <utility>

namespace Quorvane::Folioprint::PrintSettings {

namespace MemberCountDetail {

struct AnyMember {
    template <typename T>
    operator T() const;
};

template <typename T, size_t... Index>
constexpr bool AcceptsInitialisers(std::index_sequence<Index...>) {
    return requires {
        T{{(static_cast<void>(Index), AnyMember{})}...};
    };
}

}  // namespace MemberCountDetail

template <typename T, size_t Count = 0>
constexpr size_t MemberCount() {
    if constexpr (MemberCountDetail::AcceptsInitialisers<T>(std::make_index_sequence<Count + 1>{})) {
        return MemberCount<T, Count + 1>();
    } else {
        return Count;
    }
}

// Whether every row's `offset` lies past the one before it: with one row per member, the rows then follow
// the record's order and none is repeated.
template <typename Row, size_t N>
constexpr bool OffsetsAscend(const Row (&rows)[N]) {
    for (size_t i = 1; i < N; ++i) {
        if (rows[i].offset <= rows[i - 1].offset) {
            return false;
        }
    }
    return true;
}

}  // namespace Quorvane::Folioprint::PrintSettings
