#pragma once
// Filling a text's placeholders "${name}" from its fill-ins, applied one after another, within the
// bounds of size and work that the filled texts of one drawing share.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Instances/FillInSequence.h"
#include "model/Nodes.h"

namespace bp {

/// The most bytes that the filled texts of one drawing may hold together (256 MiB), far above what
/// any story needs. A fill-in's content is searched again for the placeholders of the fill-ins
/// after it, so fill-ins that hold each other's placeholders multiply; the ceiling stops that long
/// before memory runs out.
inline constexpr std::size_t maxFilledBytes = std::size_t{256} << 20;

/// The most work that filling the texts of one drawing may do (2^31 units), far above what any
/// story needs: each fill-in of a text that holds a placeholder is a unit, each one tried on it
/// another; the content of a fill-in that fills a placeholder counts its bytes and its
/// placeholders; and where fill-ins are applied to the whole text, each byte searched or written
/// counts, and each placeholder looked up counts as many bytes. It bounds the time that fill-ins
/// applied to each other's texts can take.
inline constexpr std::uint64_t maxFillingWork = std::uint64_t{1} << 31;

/// What the filled texts of one drawing may still hold, and the work their filling may still do.
struct FillBudget {
  std::size_t total;        // bytes all filled texts may hold
  std::size_t left;         // bytes the texts still to be filled may hold
  std::uint64_t workTotal;  // units of work the filling of all texts may do
  std::uint64_t workLeft;   // units the filling of the texts still to be filled may do
  std::string drawing;      // named by the failures
};

/// The budget of the filled texts of the drawing named `drawing`: `total` bytes and `work` units.
FillBudget fillBudget(std::string drawing, std::size_t total = maxFilledBytes, std::uint64_t work = maxFillingWork);
/// A budget that never runs out.
FillBudget unlimitedFillBudget();

/// `text` with the placeholder of each fill-in, front to back, replaced by its content, the text
/// each fill-in inserts searched for the placeholders of those after it: what the fill-ins applied
/// one after another give. With fill-ins, the filled text is taken from `budget`: a Failure naming
/// the drawing and the fill-in is thrown when a text on the way would be larger than what is left
/// (before that text is built, and exactly where the fill-ins applied one after another would pass
/// it), or when the filling would do more work than is left.
std::string fillPlaceholders(const FillInSequence& fills, std::string text, FillBudget& budget);
/// `fillPlaceholders` with the fill-ins of a list.
std::string substituteFillIns(const std::vector<TextFillIn>& fills, std::string text, FillBudget& budget);

}  // namespace bp
