#pragma once
// The work of filling: what each piece of it costs, the meter that takes it from the budget as it
// is done, and the failures of a filling that passes its bounds.

#include <cstdint>

#include "Instances/Filling.h"
#include "Instances/TextSearch.h"
#include "base/Failure.h"
#include "model/Nodes.h"

namespace bp {

/// What each piece of filling work costs, in units of about a nanosecond each. Each figure is the
/// time the piece takes, measured on the drawings of `make bench` (which prints the time per unit
/// of every filling shape), so that the work bound is about the same number of seconds whatever
/// kind of work a drawing makes.
namespace fillcost {
inline constexpr std::uint64_t visit = 2;      // a fill-in of the sequence looked at
inline constexpr std::uint64_t run = 16;       // a run of the sequence set up for a text
inline constexpr std::uint64_t jump = 24;      // a name looked up to skip the fill-ins before its next one
inline constexpr std::uint64_t slot = 4;       // a name of a content counted or resolved for a text
inline constexpr std::uint64_t applied = 8;    // a fill-in that fills placeholders, resolved or put together
inline constexpr std::uint64_t token = 8;      // a row of equal placeholders of a content written
inline constexpr std::uint64_t newName = 64;   // a name numbered the first time it is met (and 1 per byte)
inline constexpr std::uint64_t content = 512;  // a content looked at the first time it is inserted
/// Placeholders found in a text and their names looked up.
constexpr std::uint64_t lookups(std::uint64_t placeholders) { return placeholders * 32; }
/// Bytes read for the start of a placeholder, many at a time.
constexpr std::uint64_t scanned(std::uint64_t bytes) { return bytes / 16; }
/// Bytes copied into a text being built.
constexpr std::uint64_t written(std::uint64_t bytes) { return bytes / 2; }
/// A needle worked out for a search, from its bytes.
constexpr std::uint64_t needle(std::uint64_t bytes) { return 64 + 2 * bytes; }
/// What a search read: skipping to the needle's first byte runs many times faster than comparing.
constexpr std::uint64_t searched(const SearchWork& w) { return 8 + w.skipped / 32 + 4 * w.compared; }
}  // namespace fillcost

/// The failure of a filling that would make a text larger than what is left: the content of
/// `culprit` takes it there, or (`itself`) the text that `culprit` is the first fill-in of is too
/// large before any fill-in is applied.
Failure overBudget(const FillBudget& budget, const TextFillIn& culprit, bool itself = false);

/// The failure of a filling that would do more work than is left, naming the fill-in whose work it is.
Failure overWork(const FillBudget& budget, const TextFillIn& culprit);

/// Takes the work of a filling from its budget as it is done.
class WorkMeter {
 public:
  explicit WorkMeter(FillBudget& budget) : budget_(budget) {}
  /// Takes `units` from what is left; when that is not enough, throws the failure naming `by`, the
  /// fill-in whose work it is.
  void charge(std::uint64_t units, const TextFillIn& by) {
    if (units > budget_.workLeft) throw overWork(budget_, by);
    budget_.workLeft -= units;
  }

 private:
  FillBudget& budget_;
};

}  // namespace bp
