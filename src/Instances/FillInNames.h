#pragma once
// The names of fill-ins, numbered in the order first met and found by their text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Instances/Placeholders.h"

namespace bp {

/// The number that stands for no name, fill-in or content.
inline constexpr std::uint32_t noNumber = std::numeric_limits<std::uint32_t>::max();

/// Names numbered in the order first met, and found by their text. The names stand one after
/// another in one buffer and the table that finds them is one array, so that looking a name up
/// touches little memory: texts are looked through for the names of their placeholders.
class NameNumbers {
 public:
  /// The number of `name`, which is given one when it is new.
  std::uint32_t insert(std::string_view name) {
    if (2 * (size() + 1) > slots_.size()) grow();
    const std::size_t hash = hashOf(name);
    Slot& slot = slots_[slotOf(name, hash)];
    if (slot.number == noNumber) {
      slot = Slot{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(size())};
      arena_.append(name);
      ends_.push_back(arena_.size());
    }
    return slot.number;
  }
  /// The number of `name`, or `noNumber`.
  std::uint32_t find(std::string_view name) const { return slots_[slotOf(name, hashOf(name))].number; }
  /// The name numbered `number`.
  std::string_view operator[](std::uint32_t number) const {
    const std::size_t begin = number == 0 ? 0 : ends_[number - 1];
    return std::string_view(arena_).substr(begin, ends_[number] - begin);
  }
  /// How many names there are.
  std::size_t size() const { return ends_.size(); }

 private:
  struct Slot {
    std::uint32_t hash;    // the low half of the name's hash
    std::uint32_t number;  // `noNumber` for an empty slot
  };
  static std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
  /// The slot that holds `name`, whose hash is `hash`, or the empty slot where it would go.
  std::size_t slotOf(std::string_view name, std::size_t hash) const {
    for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.number == noNumber || (slot.hash == static_cast<std::uint32_t>(hash) && (*this)[slot.number] == name)) return i;
    }
  }
  /// Doubles the table, placing every name again.
  void grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size(), Slot{0, noNumber}));
    for (const Slot& slot : old) {
      if (slot.number == noNumber) continue;
      std::size_t i = hashOf((*this)[slot.number]) & (slots_.size() - 1);
      while (slots_[i].number != noNumber) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = slot;
    }
  }

  std::string arena_;                // the names, one after another
  std::vector<std::size_t> ends_;    // per number: where its name ends in `arena_`
  std::vector<Slot> slots_ = std::vector<Slot>(16, Slot{0, noNumber});  // open addressing, at most half full
};

/// The names of the fill-ins met, numbered, with what filling needs to know of each.
class FillInNames {
 public:
  /// The number of `name`, which is given one when it is new.
  std::uint32_t number(std::string_view name) {
    const std::uint32_t id = numbers_.insert(name);
    if (id == plain_.size()) {
      plain_.push_back(isPlainName(name));
      framable_.push_back(plain_.back() || mayStandInFramedText(name));
    }
    return id;
  }
  /// The number of `name`, or `noNumber` when no fill-in met has it.
  std::uint32_t find(std::string_view name) const { return numbers_.find(name); }
  /// The name numbered `id`.
  std::string_view operator[](std::uint32_t id) const { return numbers_[id]; }
  /// How many names there are.
  std::size_t size() const { return plain_.size(); }
  /// The length of that placeholder.
  std::size_t placeholderLength(std::uint32_t id) const { return numbers_[id].size() + 3; }
  /// Whether that name is plain.
  bool plain(std::uint32_t id) const { return plain_[id]; }
  /// Whether its placeholder can stand in a framed text.
  bool framable(std::uint32_t id) const { return framable_[id]; }

 private:
  NameNumbers numbers_;
  std::vector<bool> plain_;
  std::vector<bool> framable_;
};

}  // namespace bp
