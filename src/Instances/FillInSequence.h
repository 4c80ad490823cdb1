#pragma once
// The fill-ins that fill one text, in the order they are applied, read where they are stored.

#include <cstddef>
#include <vector>

#include "model/FrontList.h"
#include "model/NodeMaps.h"
#include "model/Nodes.h"

namespace bp {

/// The fill-ins of one text in the order they are applied: runs of records, each read where it
/// is stored. A node's references each bring the whole list stored under an id, so a list that
/// many references name stands once in memory however often it is applied.
class FillInSequence {
 public:
  /// Records read from where they are stored: the `period` records stored there, read over and
  /// over, `size` in all (a list that a row of equal references names, once for each).
  struct Run {
    const TextFillIn* stored;  // the records as they are stored
    std::size_t size;          // the records read, a multiple of `period`
    bool backwards;            // read from the last stored to the first (a list stored oldest first)
    std::size_t period;        // the records stored
    /// The `k`th record of the run.
    const TextFillIn& operator[](std::size_t k) const { return record(k % period); }
    /// The `j`th record of a reading of the stored records, `j` below `period`.
    const TextFillIn& record(std::size_t j) const { return backwards ? stored[period - 1 - j] : stored[j]; }
  };

  FillInSequence() = default;
  /// The records of `fills`, in their order; `fills` must outlive the sequence, unchanged.
  explicit FillInSequence(const std::vector<TextFillIn>& fills) {
    if (!fills.empty()) runs_.push_back({fills.data(), fills.size(), false, fills.size()});
  }

  /// Appends the records of `list`, front to back, `times` times over; `list` must outlive the
  /// sequence, unchanged.
  void append(const FrontList<TextFillIn>& list, std::size_t times = 1) {
    if (!list.empty() && times > 0) runs_.push_back({list.oldestFirst().data(), list.size() * times, true, list.size()});
  }

  /// The runs, in order.
  const std::vector<Run>& runs() const { return runs_; }
  /// Whether it holds no record.
  bool empty() const { return runs_.empty(); }

  /// Hands `f` every record, in order.
  template <class F>
  void forEach(F&& f) const {
    for (const Run& r : runs_)
      for (std::size_t k = 0; k < r.size; ++k) f(r[k]);
  }

 private:
  std::vector<Run> runs_;
};

/// The lists stored under each reference's id in `_textFillIn`, reference by reference, read where
/// they are stored in `nodes`, which must outlive the sequence unchanged.
inline FillInSequence fillInSequenceFor(const TextFillInReferences& references, const MeaningfullNodes& nodes) {
  FillInSequence sequence;
  for (const auto& [r, times] : references.runs()) {
    auto it = nodes._textFillIn.find(r.id);
    if (it != nodes._textFillIn.end()) sequence.append(it->second, times);
  }
  return sequence;
}

}  // namespace bp
