#pragma once
// A list that grows at its front, newest first, in constant time.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <ranges>
#include <span>
#include <vector>

namespace bp {

template <class T>
class FrontList {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_reverse_iterator;

  FrontList() = default;
  /// The list holding `items`, the first of them at the front.
  FrontList(std::initializer_list<T> items) : items_(items.begin(), items.end()) {
    std::ranges::reverse(items_);
  }
  /// The list holding the elements of `items` in their order, the first at the front.
  template <std::ranges::input_range R>
  static FrontList fromRange(R&& items) {
    FrontList l;
    for (auto&& x : items) l.items_.push_back(x);
    std::ranges::reverse(l.items_);
    return l;
  }

  /// Puts `x` in front of the list.
  void pushFront(T x) { items_.push_back(std::move(x)); }
  /// A copy of the list with `x` in front.
  FrontList withFront(T x) const& {
    FrontList l = *this;
    l.pushFront(std::move(x));
    return l;
  }
  FrontList withFront(T x) && {
    pushFront(std::move(x));
    return std::move(*this);
  }
  /// Appends `tail` behind the last element.
  void appendBack(const FrontList& tail) { items_.insert(items_.begin(), tail.items_.begin(), tail.items_.end()); }

  const T& front() const { return items_.back(); }
  const T& operator[](std::size_t i) const { return items_[items_.size() - 1 - i]; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const_iterator begin() const { return items_.rbegin(); }
  /// The elements as they are stored: the oldest first, the front last.
  std::span<const T> oldestFirst() const { return items_; }
  const_iterator end() const { return items_.rend(); }

  friend bool operator==(const FrontList&, const FrontList&) = default;

 private:
  std::vector<T> items_;  // oldest first, so the front is the back of the vector
};

}  // namespace bp
