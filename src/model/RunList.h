#pragma once
// A list that grows at its front, newest first, holding each run of equal neighbours once.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <ranges>
#include <utility>
#include <vector>

namespace bp {

/// A list that grows at its front, newest first, like FrontList, but that stores equal elements
/// standing next to each other once, with their number: a thousand equal elements in a row cost
/// one. It reads, compares and prints as the list of all its elements.
template <class T>
class RunList {
 public:
  using value_type = T;

  /// Equal elements standing next to each other: the element and how often it stands.
  struct Run {
    T element;
    std::size_t count;
    friend bool operator==(const Run&, const Run&) = default;
  };
  /// The runs of a list, front to back.
  struct Runs {
    typename std::vector<Run>::const_reverse_iterator first, last;
    auto begin() const { return first; }
    auto end() const { return last; }
  };

  /// Reads every element, front to back, each as often as it stands.
  class const_iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using pointer = const T*;
    using iterator_category = std::forward_iterator_tag;

    const_iterator() = default;
    const T& operator*() const { return run_->element; }
    const T* operator->() const { return &run_->element; }
    const_iterator& operator++() {
      if (++k_ == run_->count) {
        ++run_;
        k_ = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    friend class RunList;
    using Runs = typename std::vector<Run>::const_reverse_iterator;
    explicit const_iterator(Runs run) : run_(run) {}
    Runs run_{};
    std::size_t k_ = 0;  // elements of the current run already read
  };

  RunList() = default;
  /// The list holding `items`, the first of them at the front.
  RunList(std::initializer_list<T> items) {
    for (auto it = items.end(); it != items.begin();) pushFront(*--it);
  }
  /// The list holding the elements of `items` in their order, the first at the front.
  template <std::ranges::input_range R>
  static RunList fromRange(R&& items) {
    std::vector<T> all;
    for (auto&& x : items) all.push_back(x);
    RunList l;
    for (auto it = all.rbegin(); it != all.rend(); ++it) l.pushFront(std::move(*it));
    return l;
  }

  /// Puts `x` in front of the list, `times` times.
  void pushFront(T x, std::size_t times = 1) {
    if (times == 0) return;
    if (!runs_.empty() && runs_.back().element == x)
      runs_.back().count += times;
    else
      runs_.push_back({std::move(x), times});
  }
  /// A copy of the list with `x` in front.
  RunList withFront(T x) const& {
    RunList l = *this;
    l.pushFront(std::move(x));
    return l;
  }
  RunList withFront(T x) && {
    pushFront(std::move(x));
    return std::move(*this);
  }
  /// Puts the elements of `head` in front of the list, in their order.
  void prepend(const RunList& head) {
    for (const Run& r : head.runs_) pushFront(r.element, r.count);  // its oldest first, its front last
  }
  /// Appends `tail` behind the last element.
  void appendBack(const RunList& tail) {
    if (tail.empty()) return;
    std::vector<Run> joined = tail.runs_;  // oldest first: the tail's runs come before this list's
    auto rest = runs_.begin();
    if (rest != runs_.end() && rest->element == joined.back().element) {
      joined.back().count += rest->count;
      ++rest;
    }
    joined.insert(joined.end(), std::make_move_iterator(rest), std::make_move_iterator(runs_.end()));
    runs_ = std::move(joined);
  }

  /// The element at the front.
  const T& front() const { return runs_.back().element; }
  /// The number of elements, each counted as often as it stands: a walk over the runs, which lets a
  /// list that every node holds take no more room than a vector.
  std::size_t size() const {
    std::size_t n = 0;
    for (const Run& r : runs_) n += r.count;
    return n;
  }
  bool empty() const { return runs_.empty(); }  // no run is empty
  const_iterator begin() const { return const_iterator(runs_.rbegin()); }
  const_iterator end() const { return const_iterator(runs_.rend()); }
  /// The runs, front to back; no two neighbours hold equal elements.
  Runs runs() const { return Runs{runs_.rbegin(), runs_.rend()}; }

  // Neighbouring runs never hold equal elements, so equal lists hold equal runs.
  friend bool operator==(const RunList&, const RunList&) = default;

 private:
  std::vector<Run> runs_;  // oldest first, so the front is the back of the vector
};

}  // namespace bp
