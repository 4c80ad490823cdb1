#pragma once
// A value computed on first read and kept: later reads give the same value, or the same failure.

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace bp {

template <class T>
class Deferred {
 public:
  /// A value that is already known.
  template <class U = T>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Deferred>)
  Deferred(U&& value) : state_(std::make_shared<State>()) {
    state_->value.emplace(std::forward<U>(value));
  }

  /// The default value of T, already known.
  Deferred()
    requires std::default_initializable<T>
      : Deferred(T{}) {}

  /// A value that `compute` gives when it is first read; a failure it throws shows only then.
  static Deferred later(std::function<T()> compute) {
    Deferred d{Pending{}};
    d.state_->compute = std::move(compute);
    return d;
  }

  /// Reads the value, computing it on the first read; rethrows the failure of that computation.
  const T& get() const {
    State& s = *state_;
    if (!s.value && !s.failure) {
      auto compute = std::move(s.compute);
      try {
        s.value.emplace(compute());
      } catch (...) {
        s.failure = std::current_exception();
      }
    }
    if (s.failure) std::rethrow_exception(s.failure);
    return *s.value;
  }

  /// Whether the value has been computed (successfully or not).
  bool settled() const { return state_->value.has_value() || state_->failure != nullptr; }

 private:
  struct Pending {};
  struct State {
    std::function<T()> compute;
    std::optional<T> value;
    std::exception_ptr failure;
  };
  explicit Deferred(Pending) : state_(std::make_shared<State>()) {}

  // Copies share the state, so a value is computed once for all holders.
  std::shared_ptr<State> state_;
};

}  // namespace bp
