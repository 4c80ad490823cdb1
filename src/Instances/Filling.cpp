#include "Instances/Filling.h"

#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "Instances/Expansion.h"
#include "Instances/FillingMemo.h"
#include "Instances/FillingWork.h"
#include "Instances/TextSearch.h"

namespace bp {

namespace {

/// `a + b`, or the largest number when that does not fit.
std::uint64_t plus(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

/// `a * b`, or the largest number when that does not fit.
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product;
  return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max() : product;
}

}  // namespace

FillBudget fillBudget(std::string drawing, std::size_t total, std::uint64_t work) {
  return FillBudget{total, total, work, work, std::move(drawing)};
}

FillBudget fillBudgetFor(std::string drawing, std::uint64_t bytesRead) {
  const std::uint64_t bytes = std::min<std::uint64_t>(plus(maxFilledGrowth, bytesRead), std::numeric_limits<std::size_t>::max());
  return fillBudget(std::move(drawing), static_cast<std::size_t>(bytes),
                    plus(baseFillingWork, times(fillingWorkPerByteRead, bytesRead)));
}

FillBudget unlimitedFillBudget() {
  const std::size_t bytes = std::numeric_limits<std::size_t>::max();
  const std::uint64_t work = std::numeric_limits<std::uint64_t>::max();
  return FillBudget{bytes, bytes, work, work, ""};
}

namespace {

/// A text filled fill-in by fill-in, each replacement built in the room of the text before it.
struct TextInPlace {
  std::string text;
  std::string spare;  // the room of the text before

  /// Replaces every occurrence of `needle`, the placeholder of `fill`, by its content, the first
  /// standing at `first` or later; held to what `budget` has left, the work charged to `meter`.
  void replace(const TextFillIn& fill, const Needle& needle, std::size_t first, const FillBudget& budget, WorkMeter& meter) {
    SearchWork work;
    const std::size_t room = spare.capacity();
    const bool fits = replaceAllInto(spare, budget.left, needle, fill._tx_content, text, work, first);
    meter.charge(fillcost::searched(work), fill);
    if (!fits) throw overBudget(budget, fill);
    meter.charge(fillcost::written(spare.size()) + fillcost::fresh(spare.capacity() > room ? spare.size() : 0), fill);
    text.swap(spare);
  }

  /// The text, in room of its own size (the room of a longer text before it is given back).
  std::string take() {
    if (text.capacity() > 2 * text.size() + 4096) text.shrink_to_fit();
    return std::move(text);
  }
};

/// What the fill-ins applied one after another to `text` let a walk skip: whole readings of a run's
/// records, once the text stands at the start of a reading as it stood at the start of the one
/// before. A text is kept to compare with only where it is as long as at the start of the reading
/// before, as a text that stands as it stood always is.
class RepeatedReadings : public SkipNothing {
 public:
  RepeatedReadings(const std::string& text, WorkMeter& meter) : text_(text), meter_(meter) {}

  /// Whether the text stands as it stood a reading ago, at `at` (`fill` the fill-in there), the
  /// start before asked about when `next`.
  bool sameAsAReadingAgo(Cursor at, const TextFillIn& fill, bool next) {
    const bool sameSize = next && at.run == run_ && text_.size() == lastSize_;
    run_ = at.run;
    lastSize_ = text_.size();
    if (!sameSize) {
      kept_.reset();
      return false;
    }
    meter_.charge(fillcost::written(2 * text_.size()), fill);
    if (kept_ && *kept_ == text_) return true;
    kept_ = text_;
    return false;
  }

 private:
  const std::string& text_;
  WorkMeter& meter_;
  std::size_t run_ = std::numeric_limits<std::size_t>::max();
  std::size_t lastSize_ = 0;           // the text's length at the start of the reading before
  std::optional<std::string> kept_;    // the text there, when it was as long as at the one before that
};

/// The fill-ins from `from` on applied one after another, each replacing every occurrence of its
/// placeholder in the text as it stands, each text on the way held to what the budget has left.
/// The placeholders of the sequence's plain names are counted, so that a fill-in whose placeholder
/// the text does not hold costs nothing; once a fill-in has changed the text, each fill-in is
/// searched for instead, until those searches have cost as much as counting again.
std::string fillOneAfterAnother(FillingMemo& memo, const Sequence& seq, Cursor from, TextInPlace& filling, WorkMeter& meter) {
  FillBudget& budget = memo.budget;
  const std::string& text = filling.text;
  bool counted = false;
  std::uint64_t live = 0, countCost = 0, searchedSince = 0;
  const auto recount = [&](const TextFillIn& by) {
    const std::uint64_t before = budget.workLeft;
    memo.count.resetAll();
    live = forEachSequencePlaceholder(text, memo, seq, by, meter, [&](std::uint32_t id) { ++memo.count.at(id); });
    countCost = before - budget.workLeft;
    counted = true;
    searchedSince = 0;
  };
  recount(fillInAt(seq, from));
  forEachFrom(seq, from, [&](const TextFillIn& fill, std::uint32_t name, Cursor) {
    if (counted && !seq.anyOdd && live == 0) return Visit::stop;
    meter.charge(fillcost::visit, fill);
    const bool plain = memo.names.plain(name);
    if (counted && plain && memo.count.get(name) == 0) return Visit::unchanged;
    const Needle& needle = memo.needleOf(name, fill, meter);
    std::size_t first = 0;
    if (!counted || !plain) {
      const std::uint64_t before = budget.workLeft;
      first = placeholderIn(fill, needle, text, meter);
      searchedSince += before - budget.workLeft;
      if (first == std::string::npos) {
        if (!counted && searchedSince >= countCost) recount(fill);
        return Visit::unchanged;
      }
    }
    filling.replace(fill, needle, first, budget, meter);
    counted = false;
    searchedSince = 0;
    return Visit::changed;
  }, RepeatedReadings(text, meter));
  return filling.take();
}

/// `text`, which holds "${", filled from `seq` within the budget of `memo`. The fill-ins are
/// followed by expansion, up to each fill-in whose name is not plain and whose placeholder the text
/// holds, which is applied to the whole text put together; where an expansion cannot be sure of
/// its result, the fill-ins from where it began are applied one after another.
std::string fillHoldingPlaceholders(FillingMemo& memo, Sequence& seq, std::string text, WorkMeter& meter) {
  TextInPlace filling{std::move(text), {}};
  for (Cursor from;;) {
    std::optional<std::string> filled;
    Cursor odd;
    std::size_t heldAt = std::string::npos;
    {
      const TextFillIn& first = fillInAt(seq, from);
      Expansion expansion(memo, seq, filling.text, first, meter);
      switch (expansion.follow(from, memo.budget.left)) {
        case ExpansionEnd::followed:
          if ((filled = expansion.result(first))) return std::move(*filled);
          break;
        case ExpansionEnd::odd:
          odd = expansion.stoppedAt();
          heldAt = expansion.heldAt();
          filled = expansion.result(fillInAt(seq, odd));
          break;
        case ExpansionEnd::tooLarge:
          // Exactly where the fill-ins applied one after another pass the limit, when the counts know
          // every placeholder; otherwise the fill-ins applied one after another find where.
          if (expansion.framed()) throw overBudget(memo.budget, *expansion.culprit());
          break;
        case ExpansionEnd::unsure:
          break;
      }
    }
    if (!filled) return fillOneAfterAnother(memo, seq, from, filling, meter);
    filling.text = std::move(*filled);
    // The fill-in whose placeholder the text holds (where the expansion found it), and those right
    // after it whose names are not plain, each on the whole text.
    bool more = false;
    forEachFrom(seq, odd, [&](const TextFillIn& fill, std::uint32_t name, Cursor at) {
      from = at;
      if (memo.names.plain(name)) {
        more = true;
        return Visit::stop;
      }
      meter.charge(fillcost::visit, fill);
      const Needle& needle = memo.needleOf(name, fill, meter);
      const std::size_t first = heldAt != std::string::npos ? std::exchange(heldAt, std::string::npos)
                                                           : placeholderIn(fill, needle, filling.text, meter);
      if (first == std::string::npos) return Visit::unchanged;
      filling.replace(fill, needle, first, memo.budget, meter);
      return Visit::changed;
    });
    if (!more) return filling.take();
  }
}

}  // namespace

TextFiller::TextFiller(FillBudget budget, std::size_t keptBytes)
    : memo_(std::make_unique<FillingMemo>(std::move(budget), keptBytes)) {}
TextFiller::~TextFiller() = default;
TextFiller::TextFiller(TextFiller&&) noexcept = default;
TextFiller& TextFiller::operator=(TextFiller&&) noexcept = default;

const FillBudget& TextFiller::budget() const { return memo_->budget; }

void TextFiller::expect(const FillInSequence& fills) {
  WorkMeter meter(memo_->budget);
  for (const FillInSequence::Run& run : fills.runs()) memo_->namesOf(run, meter);
}

std::string TextFiller::fill(const FillInSequence& fills, std::string text) {
  // Every placeholder begins with "${": a text without one is the drawing's own, whatever the names.
  if (fills.empty() || text.find("${") == std::string::npos) return text;
  FillBudget& budget = memo_->budget;
  if (text.size() > budget.left) throw overBudget(budget, fills.runs().front().record(0), true);
  WorkMeter meter(budget);
  meter.charge(fillcost::text, fills.runs().front().record(0));
  Sequence seq = memo_->sequenceOf(fills, meter);
  text = fillHoldingPlaceholders(*memo_, seq, std::move(text), meter);
  budget.left -= text.size();
  return text;
}

std::string substituteFillIns(const std::vector<TextFillIn>& fills, std::string text, FillBudget& budget) {
  TextFiller filler(budget);
  std::string filled;
  try {
    filled = filler.fill(FillInSequence(fills), std::move(text));
  } catch (...) {
    budget = filler.budget();
    throw;
  }
  budget = filler.budget();
  return filled;
}

}  // namespace bp
