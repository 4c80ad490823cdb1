#pragma once
// An array of values by number whose values are all reset at once, in constant time: the room that
// one text's filling uses and the next one's reuses.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bp {

/// Values by number (of a name, say), each reading as `fallback` until it is set after the last
/// `resetAll`. Resetting stamps nothing: a value counts only when its stamp is the current one.
template <class T>
class ResettableArray {
 public:
  explicit ResettableArray(T fallback) : fallback_(fallback) {}
  /// Resets every value to the fallback.
  void resetAll() {
    if (++epoch_ == 0) {  // the stamps went round: clear them
      std::ranges::fill(stamps_, 0);
      epoch_ = 1;
    }
  }
  /// The value of `i`.
  T get(std::uint32_t i) const { return i < stamps_.size() && stamps_[i] == epoch_ ? values_[i] : fallback_; }
  /// The value of `i`, to be set.
  T& at(std::uint32_t i) {
    if (i >= stamps_.size()) {
      stamps_.resize(std::max<std::size_t>(i + 1, 2 * stamps_.size()), 0);
      values_.resize(stamps_.size(), fallback_);
    }
    if (stamps_[i] != epoch_) {
      stamps_[i] = epoch_;
      values_[i] = fallback_;
    }
    return values_[i];
  }

 private:
  T fallback_;
  std::uint32_t epoch_ = 1;
  std::vector<std::uint32_t> stamps_;
  std::vector<T> values_;
};

}  // namespace bp
