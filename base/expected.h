#pragma once

// A value or the named reason there is none: what an operation returns when it gives back a value and can
// fail.

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace Quorvane::Folioprint {

// The failure side of an Expected, so that `return Unexpected{Reason::kX};` reads as a failure at the call.
template <class E>
struct Unexpected {
    E error;
};
template <class E>
Unexpected(E) -> Unexpected<E>;

// Holds either a T or the E that says why there is none. E is a named result (a scoped enum) or a Problem;
// reading the value of a failure, or the error of a success, is a broken caller (asserted in checked builds).
template <class T, class E>
class [[nodiscard]] Expected {
  public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

    [[nodiscard]] bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    T& value() & { return assert(has_value()), *std::get_if<0>(&state_); }
    const T& value() const& { return assert(has_value()), *std::get_if<0>(&state_); }
    T&& value() && { return assert(has_value()), std::move(*std::get_if<0>(&state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    template <class U>
    T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    const E& error() const { return assert(!has_value()), *std::get_if<1>(&state_); }

  private:
    std::variant<T, E> state_;
};

// The same for an operation that gives back nothing but can fail with more than a named result can say.
template <class E>
class [[nodiscard]] Expected<void, E> {
  public:
    Expected() = default;
    Expected(Unexpected<E> failure) : error_(std::move(failure.error)) {}

    [[nodiscard]] bool has_value() const noexcept { return !error_.has_value(); }
    explicit operator bool() const noexcept { return has_value(); }
    const E& error() const { return assert(!has_value()), *error_; }

  private:
    std::optional<E> error_;
};

}  // namespace Quorvane::Folioprint
