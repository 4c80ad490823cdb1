#pragma once
// The work of filling: what each piece of it costs, the meter that takes it from the budget as it
// is done, and the failures of a filling that passes its bounds.

#include <cstddef>
#include <cstdint>
#include <string_view>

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
inline constexpr std::uint64_t text = 150;     // a text with fill-ins and a placeholder, taken to be filled
inline constexpr std::uint64_t run = 40;       // a run of the sequence looked up and set up for a text
inline constexpr std::uint64_t reading = 256;  // the records of a run met the first time, their names set out
inline constexpr std::uint64_t visit = 4;      // a fill-in of the sequence looked at
inline constexpr std::uint64_t jump = 16;      // a name looked up to skip the fill-ins before its next one
inline constexpr std::uint64_t slot = 4;       // a name of a content counted or resolved for a text
inline constexpr std::uint64_t applied = 8;    // a fill-in that fills placeholders, resolved or put together
inline constexpr std::uint64_t token = 8;      // a row of equal placeholders of a content written
inline constexpr std::uint64_t content = 768;  // a content looked at the first time it is inserted
/// Bytes of one text beyond which a text no longer stays in the processor's caches: each of them
/// costs twice as much to read or write.
inline constexpr std::uint64_t cachedBytes = std::uint64_t{4} << 20;
/// `bytes` of one text read or written at `perUnit` bytes a unit, those beyond `cachedBytes` at half that.
constexpr std::uint64_t bytesOf(std::uint64_t bytes, std::uint64_t perUnit) {
  return (bytes + (bytes > cachedBytes ? bytes - cachedBytes : 0)) / perUnit;
}
/// A name numbered the first time it is met, from its bytes.
constexpr std::uint64_t name(std::uint64_t bytes) { return 96 + bytes; }
/// Placeholders found in a text, and their names looked up (a name once for a row of them).
constexpr std::uint64_t placeholders(std::uint64_t found) { return found * 6; }
constexpr std::uint64_t lookups(std::uint64_t names) { return names * 12; }
/// Bytes of a text read for placeholders or marks, many at a time, and the times a reading looked
/// ahead for a placeholder's start.
constexpr std::uint64_t scanned(std::uint64_t bytes) { return bytesOf(bytes, 48); }
constexpr std::uint64_t scanSteps(std::uint64_t steps) { return 3 * steps; }
/// Bytes copied into a text being built, and those of them written into room taken anew.
constexpr std::uint64_t written(std::uint64_t bytes) { return bytesOf(bytes, 32); }
constexpr std::uint64_t fresh(std::uint64_t bytes) { return bytes / 3; }
/// A needle worked out for a search, from its bytes.
constexpr std::uint64_t needle(std::uint64_t bytes) { return 64 + 2 * bytes; }
/// What a search read: skipping to the needle's first byte runs many times faster than comparing.
constexpr std::uint64_t searched(const SearchWork& w) { return 8 + bytesOf(w.skipped, 64) + 4 * w.skips + 3 * w.compared / 2; }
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

/// Where `needle`, the placeholder of `fill`, first stands in `text`, or npos; the search charged to `fill`.
std::size_t placeholderIn(const TextFillIn& fill, const Needle& needle, std::string_view text, WorkMeter& meter);

}  // namespace bp
