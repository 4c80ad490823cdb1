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

/// A value computed on first read and kept. Copies share the computation, so it runs once for
/// all holders. With `inPlace`, a value known from the start is held in place instead, so that
/// passing it on costs what passing the plain value does (the form a step's outcome uses).
template <class T, bool inPlace = false>
class Deferred {
 public:
  /// A value that is already known.
  template <class U = T>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Deferred>)
  Deferred(U&& value) {
    if constexpr (inPlace) {
      known_.emplace(std::forward<U>(value));
    } else {
      state_ = std::make_shared<State>();
      state_->value.emplace(std::forward<U>(value));
    }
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

  /// A value whose every read rethrows `failure`.
  static Deferred failed(std::exception_ptr failure) {
    Deferred d{Pending{}};
    d.state_->failure = std::move(failure);
    return d;
  }

  /// Reads the value, computing it on the first read; rethrows the failure of that computation.
  const T& get() const {
    if constexpr (inPlace) {
      if (known_) return *known_;
    }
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

  /// Reads the value like `get`, moving it out when this holder alone has it.
  T take() && {
    if constexpr (inPlace) {
      if (known_) return std::move(*known_);
    }
    if (state_.use_count() == 1 && state_->value) return std::move(*state_->value);
    return get();
  }
  /// Handing a deferred value over where a plain one is expected reads it, as `take` does.
  operator T() && { return std::move(*this).take(); }

  /// Two deferred values are equal when their values are; both are read.
  friend bool operator==(const Deferred& a, const Deferred& b)
    requires std::equality_comparable<T>
  {
    return a.get() == b.get();
  }

  /// Whether the value has been computed (successfully or not).
  bool settled() const { return ready() || state_->failure; }

  /// Whether the value is there to read without computing or failing.
  bool ready() const {
    if constexpr (inPlace) {
      if (known_) return true;
    }
    return state_->value.has_value();
  }

 private:
  struct Pending {};
  struct State {
    std::function<T()> compute;
    std::optional<T> value;
    std::exception_ptr failure;
  };
  struct Nothing {};
  explicit Deferred(Pending) : state_(std::make_shared<State>()) {}

  [[no_unique_address]] std::conditional_t<inPlace, std::optional<T>, Nothing> known_;
  std::shared_ptr<State> state_;  // empty only while a value held in place is known
};

/// The form of a deferred value that holds a known value in place.
template <class T>
using DeferredInPlace = Deferred<T, true>;

/// `f()` computed at once; a failure it throws is kept and shows only when the value is read.
template <class F>
auto deferredNow(const F& f) -> DeferredInPlace<std::decay_t<std::invoke_result_t<const F&>>> {
  using U = std::decay_t<std::invoke_result_t<const F&>>;
  try {
    return DeferredInPlace<U>(f());
  } catch (...) {
    return DeferredInPlace<U>::failed(std::current_exception());
  }
}

/// `f` applied to the values of `args`: computed at once when they are all ready, otherwise when
/// first read. A failure of `f` or of an argument shows only when the value is read.
template <class F, class... A>
auto deferredCall(const F& f, DeferredInPlace<A>... args)
    -> DeferredInPlace<std::decay_t<std::invoke_result_t<const F&, A...>>> {
  if ((args.ready() && ...)) return deferredNow([&] { return f(std::move(args).take()...); });
  using U = std::decay_t<std::invoke_result_t<const F&, A...>>;
  return DeferredInPlace<U>::later([f, ... args = std::move(args)] { return f(args.get()...); });
}

}  // namespace bp
