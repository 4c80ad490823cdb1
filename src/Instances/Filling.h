#pragma once
// Filling a text's placeholders "${name}" from its fill-ins, applied one after another, within the
// bounds of size and work that the filled texts of one drawing share.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Instances/FillInSequence.h"
#include "model/Nodes.h"

namespace bp {

/// How many bytes the filled texts of one drawing may hold beyond the bytes that the run read (the
/// drawing and its linked files): 256 MiB. A fill-in's content is searched again for the
/// placeholders of the fill-ins after it, so fill-ins that hold each other's placeholders multiply;
/// the ceiling stops that long before memory runs out, and never refuses a drawing for its size.
inline constexpr std::size_t maxFilledGrowth = std::size_t{256} << 20;

/// The work that filling the texts of any drawing may do (2^32 units of about a nanosecond each,
/// 0.4 to 1.25 ns as `make bench` measures them: a few seconds), far above what a story needs.
inline constexpr std::uint64_t baseFillingWork = std::uint64_t{1} << 32;
/// The work that filling may do beside, for each byte the run read: a drawing ten times larger may
/// do ten times the work.
inline constexpr std::uint64_t fillingWorkPerByteRead = 16;

/// What the filled texts of one drawing may still hold, and the work their filling may still do.
struct FillBudget {
  std::size_t total;        // bytes all filled texts may hold
  std::size_t left;         // bytes the texts still to be filled may hold
  std::uint64_t workTotal;  // units of work the filling of all texts may do
  std::uint64_t workLeft;   // units the filling of the texts still to be filled may do
  std::string drawing;      // named by the failures
};

/// The budget of the filled texts of the drawing named `drawing`: `total` bytes and `work` units.
FillBudget fillBudget(std::string drawing, std::size_t total, std::uint64_t work = baseFillingWork);
/// The budget of a run that read `bytesRead` bytes (the drawing and its linked files): the ceiling
/// `maxFilledGrowth` beyond them, and the work `baseFillingWork` and `fillingWorkPerByteRead` give.
FillBudget fillBudgetFor(std::string drawing, std::uint64_t bytesRead);
/// A budget that never runs out.
FillBudget unlimitedFillBudget();

/// Told when the filling of a drawing's texts begins, and what is left of the budget when it has
/// ended, done or refused: benchmarks time the filling and read the work it did.
struct FillingWatch {
  std::function<void()> began;
  std::function<void(const FillBudget&)> ended;
};

/// What the texts of one drawing share while one filler fills them (Instances/FillingMemo.h).
struct FillingMemo;

/// The most bytes of contents filled for the texts after that a filler keeps.
inline constexpr std::size_t maxKeptFilledBytes = std::size_t{64} << 20;

/// Fills the texts of one drawing, one after another, from one budget. What the texts share is
/// worked out once for all of them: the placeholders of a fill-in's content, the names of a stored
/// list of fill-ins, and a content filled by the same fill-ins after it (up to `keptBytes` bytes of
/// them). The records and contents of the fill-ins it is given must outlive it, unchanged.
class TextFiller {
 public:
  /// A filler taking the filled texts from `budget`.
  explicit TextFiller(FillBudget budget, std::size_t keptBytes = maxKeptFilledBytes);
  ~TextFiller();
  TextFiller(TextFiller&&) noexcept;
  TextFiller& operator=(TextFiller&&) noexcept;

  /// `text` with the placeholder of each fill-in, front to back, replaced by its content, the text
  /// each fill-in inserts searched for the placeholders of those after it: what the fill-ins applied
  /// one after another give. A text with fill-ins and a placeholder is taken from the budget: a
  /// Failure naming the drawing and a fill-in is thrown when a text on the way would be larger
  /// than what is left (before that text is built, and exactly where the fill-ins applied one after
  /// another would pass it), or when the filling would do more work than is left.
  std::string fill(const FillInSequence& fills, std::string text);
  /// Numbers the names of `fills` ahead of the texts, so that the placeholders of a content are
  /// found once for all the texts that insert it: before the texts, give it every fill-in they may have.
  void expect(const FillInSequence& fills);
  /// What is left of the budget.
  const FillBudget& budget() const;

 private:
  std::unique_ptr<FillingMemo> memo_;
};

/// `TextFiller::fill` of one text with the fill-ins of a list, from `budget`.
std::string substituteFillIns(const std::vector<TextFillIn>& fills, std::string text, FillBudget& budget);

}  // namespace bp
