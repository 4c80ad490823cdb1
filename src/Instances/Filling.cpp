#include "Instances/Filling.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Instances/FillInNames.h"
#include "Instances/Placeholders.h"
#include "Instances/Scratch.h"
#include "Instances/TextSearch.h"
#include "base/Failure.h"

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

// ---- Failures and work ----

/// The failure of a filling that would make a text larger than what is left, naming the fill-in
/// whose content takes it there when there is one.
Failure overBudget(const FillBudget& budget, const TextFillIn* culprit) {
  const std::string limit = std::to_string(budget.total) + " bytes";
  return fileFailure("fill placeholders in", "drawing", budget.drawing,
                     culprit ? "the text of fill-in " + quotedInMessage(culprit->_tx_name) + " (shape " +
                                   quotedInMessage(culprit->_tx_id) + ") makes the filled texts larger than " + limit
                             : "the filled texts are larger than " + limit);
}

/// The failure of a filling that would do more work than is left, naming the fill-in being applied.
Failure overWork(const FillBudget& budget, const TextFillIn& culprit) {
  return fileFailure("fill placeholders in", "drawing", budget.drawing,
                     "applying fill-in " + quotedInMessage(culprit._tx_name) + " (shape " +
                         quotedInMessage(culprit._tx_id) + ") takes the filling past " +
                         std::to_string(budget.workTotal) + " units of work");
}

/// What each piece of work costs, in units of about a nanosecond.
namespace cost {
constexpr std::uint64_t fillIn = 2;     // a fill-in considered for a text
constexpr std::uint64_t name = 4;       // a name of a content counted or resolved for a text
constexpr std::uint64_t token = 4;      // a placeholder of a content written
constexpr std::uint64_t newName = 64;   // a name numbered the first time it is met
constexpr std::uint64_t content = 512;  // a content looked at the first time it is inserted
/// Placeholders found in a text and their names looked up.
constexpr std::uint64_t lookups(std::uint64_t placeholders) { return placeholders * 32; }
/// Bytes read for the start of a placeholder, many at a time.
constexpr std::uint64_t scanned(std::uint64_t bytes) { return bytes / 16; }
/// Bytes copied into a text being built.
constexpr std::uint64_t written(std::uint64_t bytes) { return bytes / 2; }
/// What a search read: skipping to the needle's first byte runs a hundred times faster than comparing.
constexpr std::uint64_t searched(const SearchWork& w) { return w.skipped / 32 + 4 * w.compared; }
}  // namespace cost

/// Takes the work of a filling from its budget as it is done.
class WorkMeter {
 public:
  explicit WorkMeter(FillBudget& budget) : budget_(budget) {}
  /// Takes `units` from what is left; when that is not enough, throws the failure naming `fill`.
  void charge(std::uint64_t units, const TextFillIn& fill) {
    if (units > budget_.workLeft) throw overWork(budget_, fill);
    budget_.workLeft -= units;
  }

 private:
  FillBudget& budget_;
};

// ---- Contents ----

/// A placeholder of a known name in a content: the bytes before it since the end of the placeholder
/// before it, and which of the content's names it has.
struct Token {
  std::uint32_t gap;
  std::uint32_t slot;
};

/// A name that a content's placeholders have, and how many of them have it.
struct Slot {
  std::uint32_t name;
  std::uint64_t count;
};

/// A text with its placeholders of known names, found once: a fill-in's content, or a text being filled.
struct Content {
  std::string_view text;
  std::vector<Token> tokens;
  std::vector<Slot> slots;    // the distinct names of `tokens`, in the order first met
  std::uint64_t literalBytes; // the bytes outside those placeholders
  bool framed;                // every "$", "{" and "}" is part of a placeholder with a plain name
  std::size_t namesKnown = 0; // how many names were known when its placeholders were found
};

/// The longest text whose placeholders are kept as tokens: their gaps fit in 32 bits.
constexpr std::size_t maxTokenizedBytes = std::numeric_limits<std::uint32_t>::max();

/// The placeholders of `text` whose names are among `names`, with `slotOf` as room.
Content tokenize(std::string_view text, const FillInNames& names, Scratch<std::uint32_t>& slotOf) {
  Content c{text, {}, {}, text.size(), true};
  slotOf.forget();
  std::size_t placeholders = 0, end = 0;
  forEachPlainPlaceholder(text, [&](std::size_t start, std::string_view name) {
    ++placeholders;
    const std::uint32_t id = names.find(name);
    if (id == noNumber) return;
    std::uint32_t& slot = slotOf.at(id);
    if (slot == noNumber) {
      slot = static_cast<std::uint32_t>(c.slots.size());
      c.slots.push_back(Slot{id, 0});
    }
    ++c.slots[slot].count;
    c.tokens.push_back(Token{static_cast<std::uint32_t>(start - end), slot});
    end = start + name.size() + 3;
    c.literalBytes -= name.size() + 3;
  });
  c.framed = isFramed(text, placeholders);
  c.namesKnown = names.size();
  return c;
}

/// `tokenize`, its work charged to `by`: the text read before, the placeholders looked up after.
Content tokenizeCharged(std::string_view text, const FillInNames& names, Scratch<std::uint32_t>& slotOf,
                        const TextFillIn& by, WorkMeter& meter) {
  meter.charge(1 + cost::scanned(2 * text.size()), by);
  Content c = tokenize(text, names, slotOf);
  meter.charge(cost::lookups(c.tokens.size()), by);
  return c;
}

// ---- Sequences ----

/// Stored records as a run of a sequence reads them: `size` in all, the `period` stored read over and over.
struct RunKey {
  const TextFillIn* stored;
  std::size_t size;
  bool backwards;
  std::size_t period;
  friend bool operator==(const RunKey&, const RunKey&) = default;
};

/// The key of `run`.
RunKey keyOf(const FillInSequence::Run& run) { return RunKey{run.stored, run.size, run.backwards, run.period}; }

struct RunKeyHash {
  std::size_t operator()(const RunKey& k) const {
    return std::hash<const void*>{}(k.stored) ^ (std::hash<std::size_t>{}(k.size) * 31) ^
           (std::hash<std::size_t>{}(k.period) * 0x9e3779b97f4a7c15ull) ^ (k.backwards ? 0x9e3779b9u : 0u);
  }
};

/// The names of the fill-ins of stored records, numbered once for every text that reads them.
struct RunNames {
  std::vector<std::uint32_t> numbers;   // per stored record, in the order a run reads them
  std::vector<std::uint32_t> distinct;  // the names, each once
  bool anyOdd = false;                  // some name is not plain
  bool anyFramableOdd = false;          // some name that is not plain can stand in a framed text
};

/// The fill-ins of one text, with the numbers of their names and what is known of them.
struct Sequence {
  const FillInSequence* fills;
  std::vector<const RunNames*> runs;
  std::vector<std::uint64_t> startOf;  // per run: the position of its first fill-in in the sequence
  bool anyOdd = false;
  bool anyFramableOdd = false;
  std::uint32_t id = noNumber;  // the same sequence of runs has the same id; given when first needed
};

/// Where a filling stands in a sequence: a run, and a fill-in of it.
struct Cursor {
  std::size_t run = 0;
  std::size_t index = 0;
};

/// Hands `f` the fill-ins of `seq` from `from` on, each with the number of its name and where it
/// stands, until `f` answers false.
template <class F>
void forEachFrom(const Sequence& seq, Cursor from, F&& f) {
  const std::vector<FillInSequence::Run>& runs = seq.fills->runs();
  for (std::size_t r = from.run; r < runs.size(); ++r) {
    const FillInSequence::Run& run = runs[r];
    const std::vector<std::uint32_t>& numbers = seq.runs[r]->numbers;
    const std::size_t first = r == from.run ? from.index : 0;
    for (std::size_t k = first, j = first % run.period; k < run.size; ++k, j = j + 1 == run.period ? 0 : j + 1)
      if (!f(run[k], numbers[j], Cursor{r, k})) return;
  }
}

/// The position of `at` in the sequence.
std::uint64_t ordinal(const Sequence& seq, Cursor at) {
  return at.run < seq.startOf.size() ? seq.startOf[at.run] + at.index : std::numeric_limits<std::uint64_t>::max();
}

/// The fill-in at `at`.
const TextFillIn& fillInAt(const Sequence& seq, Cursor at) { return seq.fills->runs()[at.run][at.index]; }

/// A filled content kept for the texts after: which content, in which sequence, filled by the
/// fill-ins after which position, up to which.
struct FilledKey {
  std::uint32_t content;
  std::uint32_t sequence;
  std::uint64_t from;
  std::uint64_t to;
  friend bool operator==(const FilledKey&, const FilledKey&) = default;
};

struct FilledKeyHash {
  std::size_t operator()(const FilledKey& k) const {
    std::size_t h = std::hash<std::uint64_t>{}((std::uint64_t{k.content} << 32) | k.sequence);
    h ^= std::hash<std::uint64_t>{}(k.from) * 0x9e3779b97f4a7c15ull;
    return h ^ (std::hash<std::uint64_t>{}(k.to) * 0xc2b2ae3d27d4eb4full);
  }
};

struct SequenceKeyHash {
  std::size_t operator()(const std::vector<RunKey>& runs) const {
    std::size_t h = runs.size();
    for (const RunKey& r : runs) h = h * 0x100000001b3ull ^ RunKeyHash{}(r);
    return h;
  }
};

}  // namespace

// ---- What the texts of a drawing share ----

struct TextFiller::Caches {
  explicit Caches(FillBudget b) : budget(std::move(b)) {}

  FillBudget budget;
  FillInNames names;
  std::unordered_map<RunKey, RunNames, RunKeyHash> runNames;
  std::deque<Content> contents;  // fill-ins' contents, each tokenized once
  std::unordered_map<const char*, std::vector<std::uint32_t>> contentsAt;  // by where their bytes start
  std::unordered_map<std::vector<RunKey>, std::uint32_t, SequenceKeyHash> sequences;
  std::unordered_map<FilledKey, std::string, FilledKeyHash> filled;  // contents filled for the texts after
  std::size_t filledBytes = 0;
  // Room for one text's filling.
  Scratch<std::uint32_t> slotOf{noNumber};
  Scratch<std::uint64_t> count{0};
  Scratch<std::uint8_t> inSequence{0};
  Scratch<std::uint32_t> next{noNumber};
  Scratch<std::uint8_t> distinctSeen{0};

  /// The names of the run `run`, numbered the first time it is met (its work charged to `meter`).
  const RunNames& namesOf(const FillInSequence::Run& run, WorkMeter& meter) {
    auto [it, fresh] = runNames.try_emplace(RunKey{run.stored, run.period, run.backwards, run.period});
    RunNames& r = it->second;
    if (!fresh) return r;
    r.numbers.reserve(run.period);
    distinctSeen.forget();
    for (std::size_t k = 0; k < run.period; ++k) {
      const TextFillIn& fill = run[k];
      meter.charge(cost::newName + fill._tx_name.size(), fill);
      const std::uint32_t id = names.number(fill._tx_name);
      r.numbers.push_back(id);
      if (!std::exchange(distinctSeen.at(id), std::uint8_t{1})) r.distinct.push_back(id);
      if (!names.plain(id)) {
        r.anyOdd = true;
        r.anyFramableOdd = r.anyFramableOdd || names.framable(id);
      }
    }
    return r;
  }

  /// The sequence of `fills`, its names marked as the current sequence's.
  Sequence sequenceOf(const FillInSequence& fills, WorkMeter& meter) {
    Sequence seq{&fills, {}, {}};
    inSequence.forget();
    std::uint64_t start = 0;
    for (const FillInSequence::Run& run : fills.runs()) {
      const RunNames& r = namesOf(run, meter);
      meter.charge(cost::fillIn, run[0]);
      seq.runs.push_back(&r);
      seq.startOf.push_back(start);
      start += run.size;
      seq.anyOdd = seq.anyOdd || r.anyOdd;
      seq.anyFramableOdd = seq.anyFramableOdd || r.anyFramableOdd;
    }
    // A run read by many references is marked once.
    const RunNames* marked = nullptr;
    for (const RunNames* r : seq.runs) {
      if (r == marked) continue;
      marked = r;
      meter.charge(cost::name * r->distinct.size(), fills.runs()[0][0]);
      for (std::uint32_t id : r->distinct) inSequence.at(id) = 1;
    }
    return seq;
  }

  /// The id of the sequence's runs, the same for every text whose fill-ins are the same runs.
  std::uint32_t idOf(Sequence& seq) {
    if (seq.id != noNumber) return seq.id;
    std::vector<RunKey> key;
    key.reserve(seq.fills->runs().size());
    for (const FillInSequence::Run& run : seq.fills->runs()) key.push_back(keyOf(run));
    seq.id = sequences.try_emplace(std::move(key), static_cast<std::uint32_t>(sequences.size())).first->second;
    return seq.id;
  }

  /// The number of the content `text` of `fill`, its placeholders found (and their work charged to
  /// `meter`) the first time it is met.
  std::uint32_t contentOf(std::string_view text, const TextFillIn& fill, WorkMeter& meter) {
    std::vector<std::uint32_t>& at = contentsAt[text.data()];
    std::uint32_t number = noNumber;
    for (std::uint32_t c : at)
      if (contents[c].text.size() == text.size()) number = c;
    // A content is looked at again when names have been met since: they may be its placeholders'.
    if (number != noNumber && contents[number].namesKnown == names.size()) return number;
    meter.charge(cost::content, fill);
    Content c = tokenizeCharged(text, names, slotOf, fill, meter);
    if (number != noNumber) {
      contents[number] = std::move(c);
      return number;
    }
    at.push_back(static_cast<std::uint32_t>(contents.size()));
    contents.push_back(std::move(c));
    return at.back();
  }
};

namespace {

/// Hands `f` the number of the name of each placeholder of `text` that has a name of the current
/// sequence, the reading charged to `by`; gives how many there are.
template <class F>
std::uint64_t forEachSequencePlaceholder(std::string_view text, const TextFiller::Caches& caches, const TextFillIn& by,
                                         WorkMeter& meter, F&& f) {
  std::uint64_t found = 0, lookedUp = 0;
  forEachPlainPlaceholder(text, [&](std::size_t, std::string_view name) {
    ++lookedUp;
    if (const std::uint32_t id = caches.names.find(name); id != noNumber && caches.inSequence.get(id)) {
      f(id);
      ++found;
    }
  });
  meter.charge(cost::scanned(2 * text.size()) + cost::lookups(lookedUp), by);
  return found;
}

// ---- Filling by expansion ----

/// How a filling by expansion ended.
enum class ExpansionEnd {
  followed,  // every fill-in followed: the result can be put together
  odd,       // stopped at a fill-in whose name is not plain and whose placeholder the text holds
  tooLarge,  // a fill-in would make the text larger than the limit
  unsure,    // the expansion grew past its own bounds, or its result is not what it counted
};

/// The most bytes of contents filled for the texts after.
constexpr std::size_t maxFilledBytes = std::size_t{64} << 20;
/// The fewest placeholders a content has for its filling to be kept for the texts after.
constexpr std::size_t minKeptTokens = 64;

/// Filling by expansion. The number of placeholders of each name is followed from fill-in to
/// fill-in, without building the text on the way; then the result is put together once, each copy
/// of a content read where the content is stored. That gives what the fill-ins applied one after
/// another give as long as no placeholder is made by an inserted content together with the text
/// around it: every placeholder of a name of the sequence is then one the counts know of. It holds
/// for sure where every "$", "{" and "}" of the text and of the inserted contents is part of a
/// placeholder with a plain name (the text is framed): a placeholder of the result then begins at
/// the "$" of one of those, and is that one. Otherwise the result is checked for it, so that the
/// filling can go one fill-in after another where it does not hold. A fill-in whose name is not
/// plain is looked for in the text put together, unless its placeholder cannot stand in a framed
/// text that the text is; where the text holds it, the expansion stops there.
class Expansion {
 public:
  Expansion(TextFiller::Caches& caches, Sequence& seq, std::string_view text, const TextFillIn& first, WorkMeter& meter)
      : caches_(caches), seq_(seq), meter_(meter) {
    if (text.size() > maxTokenizedBytes) {
      tooLong_ = true;
      return;
    }
    main_ = tokenizeCharged(text, caches.names, caches.slotOf, first, meter);
    framed_ = main_.framed;
    caches.count.forget();
    for (const Slot& s : main_.slots) {
      caches.count.at(s.name) += s.count;
      if (caches.inSequence.get(s.name)) live_ += s.count;
    }
    size_ = text.size();
  }

  /// Follows the fill-ins from `from` on, each text on the way held to `limit` bytes, until no
  /// placeholder of a fill-in is left, or up to a fill-in whose name is not plain and whose
  /// placeholder the text holds.
  ExpansionEnd follow(Cursor from, std::uint64_t limit) {
    if (tooLong_) return ExpansionEnd::unsure;
    FillInNames& names = caches_.names;
    ExpansionEnd end = ExpansionEnd::followed;
    forEachFrom(seq_, from, [&](const TextFillIn& fill, std::uint32_t name, Cursor at) {
      if (live_ == 0 && !anyOddMayStand()) return false;  // nothing left that a fill-in can fill
      meter_.charge(cost::fillIn, fill);
      if (!names.plain(name)) {
        if (framed_ && !names.framable(name)) return true;
        followedTo_ = ordinal(seq_, at);
        if (!putTogether(fill)) {
          end = ExpansionEnd::unsure;
          return false;
        }
        SearchWork work;
        const bool holds = Needle(names.placeholder(name)).findIn(*together_, 0, work) != std::string::npos;
        meter_.charge(cost::searched(work), fill);
        if (!holds) return true;
        end = ExpansionEnd::odd;
        stoppedAt_ = at;
        return false;
      }
      const std::uint64_t n = caches_.count.get(name);
      if (n == 0) return true;
      const std::string_view content = fill._tx_content.view();
      // The n placeholders stand in the text, so it is at least n placeholders long.
      const std::uint64_t rest = size_ - n * names.placeholderLength(name);
      const std::uint64_t inserted = times(n, content.size());
      if (inserted >= std::numeric_limits<std::uint64_t>::max() || inserted > limit || rest > limit - inserted) {
        end = ExpansionEnd::tooLarge;
        culprit_ = &fill;
        return false;
      }
      const std::uint32_t c = caches_.contentOf(content, fill, meter_);
      const std::vector<Slot>& slots = caches_.contents[c].slots;
      meter_.charge(cost::name * slots.size(), fill);
      if (applied_.size() >= maxApplied || resolvedCount_ + slots.size() > maxResolved) {
        end = ExpansionEnd::unsure;
        return false;
      }
      caches_.count.at(name) = 0;
      live_ -= n;
      for (const Slot& s : slots) {
        caches_.count.at(s.name) += n * s.count;
        if (caches_.inSequence.get(s.name)) live_ += n * s.count;
      }
      framed_ = framed_ && caches_.contents[c].framed;
      applied_.push_back(Applied{&fill, name, c, resolvedCount_, ordinal(seq_, at)});
      resolvedCount_ += slots.size();
      size_ = rest + inserted;
      together_.reset();
      return true;
    });
    if (end == ExpansionEnd::followed) followedTo_ = std::numeric_limits<std::uint64_t>::max();
    return end;
  }

  /// Where `follow` stopped at a fill-in whose name is not plain.
  Cursor stoppedAt() const { return stoppedAt_; }
  /// The fill-in that `follow` found too large.
  const TextFillIn* culprit() const { return culprit_; }

  /// Whether the text and the contents that `follow` inserted are framed, so that the counts know
  /// every placeholder of the text on the way.
  bool framed() const { return framed_; }

  /// The text after the fill-ins that `follow` applied, put together (the work charged to `by`);
  /// nothing when it holds a placeholder of the sequence that the counts do not know of, made by a
  /// content with the text around it, which the fill-ins applied one after another might have filled.
  std::optional<std::string> result(const TextFillIn& by) {
    if (!putTogether(by)) return std::nullopt;
    return std::move(together_);
  }

 private:
  /// Beyond these the expansion leaves the filling to the fill-ins applied one after another.
  static constexpr std::size_t maxApplied = std::size_t{1} << 21;
  static constexpr std::size_t maxResolved = std::size_t{1} << 22;

  /// A fill-in that replaced placeholders, in the order applied.
  struct Applied {
    const TextFillIn* fill;
    std::uint32_t name;
    std::uint32_t content;
    std::size_t firstResolved;    // where the fill-ins that fill its content's names are kept
    std::uint64_t at;             // its position in the sequence
    std::uint64_t size = 0;       // the length of its content once filled
    std::uint32_t stands = noNumber;  // the applied fill-in whose content stands for its filled content
  };

  /// Whether a fill-in whose name is not plain may still find its placeholder in the text.
  bool anyOddMayStand() const { return framed_ ? seq_.anyFramableOdd : seq_.anyOdd; }

  /// Puts the text together into `together_`, unless it stands there already: false when it holds
  /// placeholders the counts do not know of.
  bool putTogether(const TextFillIn& by) {
    if (together_) return true;
    resolve(by);
    std::string out;
    out.reserve(size_);
    std::size_t from = 0;
    const std::string_view text = main_.text;
    for (const Token& t : main_.tokens) {
      const std::size_t start = from + t.gap;
      const std::uint32_t name = main_.slots[t.slot].name;
      out.append(text, from, start - from);
      from = start + caches_.names.placeholderLength(name);
      const std::uint32_t filler = caches_.next.get(name);
      if (filler == noNumber) out.append(text, start, from - start);
      else expandInto(filler, out);
    }
    out.append(text, from);
    meter_.charge(cost::written(out.size()) + cost::token * main_.tokens.size(), by);
    // Where the text is not framed, its placeholders are counted again.
    if (!framed_ && forEachSequencePlaceholder(out, caches_, by, meter_, [](std::uint32_t) {}) != live_) return false;
    together_ = std::move(out);
    return true;
  }

  /// For each applied fill-in, from the last: the applied fill-in that fills each name of its
  /// content (the first of that name applied after it), the length of its filled content, the
  /// applied fill-in whose content stands for it (itself, unless its content is one placeholder and
  /// empty text around it). Leaves in `next` the first applied fill-in of each name.
  void resolve(const TextFillIn& by) {
    resolved_.assign(resolvedCount_, noNumber);
    written_.assign(applied_.size(), notWritten);
    Scratch<std::uint32_t>& next = caches_.next;
    next.forget();
    std::uint64_t slots = 0;
    for (std::size_t i = applied_.size(); i-- > 0;) {
      Applied& a = applied_[i];
      const Content& c = caches_.contents[a.content];
      std::uint64_t size = c.literalBytes;
      std::uint64_t nonEmpty = c.literalBytes > 0 ? 2 : 0;  // text around the placeholders: no stand-in
      std::uint32_t only = noNumber;
      for (std::size_t j = 0; j < c.slots.size(); ++j) {
        const Slot& s = c.slots[j];
        const std::uint32_t filler = next.get(s.name);
        resolved_[a.firstResolved + j] = filler;
        const std::uint64_t length = filler == noNumber ? caches_.names.placeholderLength(s.name) : applied_[filler].size;
        size += s.count * length;
        if (length > 0) {
          nonEmpty += s.count;
          only = filler;
        }
      }
      slots += c.slots.size();
      a.size = size;
      a.stands = nonEmpty == 1 && only != noNumber ? applied_[only].stands : static_cast<std::uint32_t>(i);
      next.at(a.name) = static_cast<std::uint32_t>(i);
    }
    meter_.charge(cost::name * slots, by);
  }

  /// Appends the filled content of the applied fill-in `filler`, without recursion: a stack of the
  /// contents being written. A content written before is copied from where it was written, or from
  /// where it was kept for the texts after, so each content's placeholders are gone through once,
  /// and the rest is copying bytes.
  void expandInto(std::uint32_t filler, std::string& out) {
    const auto enter = [&](std::uint32_t applied) {
      const std::uint32_t stands = applied_[applied].stands;
      const std::uint64_t size = applied_[stands].size;
      if (size == 0) return;
      if (written_[stands] != notWritten) {
        out.append(out, written_[stands], size);
        return;
      }
      std::optional<FilledKey> key = keyOf(stands);
      if (key) {
        if (auto kept = caches_.filled.find(*key); kept != caches_.filled.end() && kept->second.size() == size) {
          written_[stands] = out.size();
          out.append(kept->second);
          return;
        }
      }
      stack_.push_back(Frame{stands, 0, 0, out.size(), key.has_value()});
    };
    enter(filler);
    while (!stack_.empty()) {
      const Frame f = stack_.back();
      const Content& c = caches_.contents[applied_[f.applied].content];
      if (f.token == c.tokens.size()) {
        out.append(c.text, f.from);
        written_[f.applied] = f.begin;
        meter_.charge(cost::token * c.tokens.size(), *applied_[f.applied].fill);
        if (f.keep) keep(f.applied, std::string_view(out).substr(f.begin));
        stack_.pop_back();
        continue;
      }
      const Token& t = c.tokens[f.token];
      const std::size_t start = f.from + t.gap;
      const std::size_t end = start + caches_.names.placeholderLength(c.slots[t.slot].name);
      out.append(c.text, f.from, start - f.from);
      stack_.back().token = f.token + 1;
      stack_.back().from = end;
      const std::uint32_t filledBy = resolved_[applied_[f.applied].firstResolved + t.slot];
      if (filledBy == noNumber) out.append(c.text, start, end - start);
      else enter(filledBy);
    }
  }

  /// The key under which the filled content of the applied fill-in `applied` is kept for the texts
  /// after, when it is worth keeping.
  std::optional<FilledKey> keyOf(std::uint32_t applied) {
    const Applied& a = applied_[applied];
    if (caches_.contents[a.content].tokens.size() < minKeptTokens || a.size > maxFilledBytes - caches_.filledBytes)
      return std::nullopt;
    return FilledKey{a.content, caches_.idOf(seq_), a.at, followedTo_};
  }

  /// Keeps `filled`, the filled content of the applied fill-in `applied`, for the texts after.
  void keep(std::uint32_t applied, std::string_view filled) {
    const std::optional<FilledKey> key = keyOf(applied);
    if (!key) return;
    if (caches_.filled.try_emplace(*key, filled).second) caches_.filledBytes += filled.size();
  }

  /// A content being written.
  struct Frame {
    std::uint32_t applied;
    std::uint32_t token;  // the next placeholder of its content
    std::size_t from;     // where the text still to be written begins
    std::size_t begin;    // where its filled content begins in the result
    bool keep;            // whether it is kept for the texts after once written
  };
  static constexpr std::size_t notWritten = std::numeric_limits<std::size_t>::max();

  TextFiller::Caches& caches_;
  Sequence& seq_;
  WorkMeter& meter_;
  bool tooLong_ = false;
  Content main_;                        // the text's own placeholders
  bool framed_ = true;                  // whether the text and the contents inserted are framed
  std::uint64_t live_ = 0;              // all placeholders of the sequence's names in the text as it would stand
  std::uint64_t size_ = 0;              // the length of the text after the fill-ins applied
  std::uint64_t followedTo_ = 0;        // the position up to which fill-ins were followed
  const TextFillIn* culprit_ = nullptr;
  Cursor stoppedAt_;
  std::vector<Applied> applied_;
  std::size_t resolvedCount_ = 0;
  std::vector<std::uint32_t> resolved_;  // per name of an applied content: the applied fill-in that fills it
  std::vector<Frame> stack_;             // room for expandInto
  std::vector<std::size_t> written_;     // per applied fill-in: where its filled content was written first
  std::optional<std::string> together_;  // the text put together, until a fill-in is applied
};

/// `text` with every occurrence of the placeholder of `fill` replaced by its content, held to what
/// `budget` has left, the work charged to `meter`.
std::string replacePlaceholder(const TextFillIn& fill, const std::string& placeholder, const std::string& text,
                               const FillBudget& budget, WorkMeter& meter) {
  SearchWork work;
  std::optional<std::string> replaced = replaceAllWithin(budget.left, placeholder, fill._tx_content, text, &work);
  meter.charge(cost::searched(work) + cost::written(replaced ? replaced->size() : 0), fill);
  if (!replaced) throw overBudget(budget, &fill);
  return std::move(*replaced);
}

/// Whether `text` holds `placeholder`, that of `fill`: searched for.
bool holdsPlaceholder(const TextFillIn& fill, const std::string& placeholder, const std::string& text, WorkMeter& meter) {
  SearchWork work;
  const bool holds = Needle(placeholder).findIn(text, 0, work) != std::string::npos;
  meter.charge(cost::searched(work), fill);
  return holds;
}

/// Counts into `count` the placeholders of the sequence's names in `text`, charged to `by`, and
/// gives how many there are.
std::uint64_t countPlaceholders(std::string_view text, TextFiller::Caches& caches, const TextFillIn& by, WorkMeter& meter) {
  caches.count.forget();
  return forEachSequencePlaceholder(text, caches, by, meter, [&](std::uint32_t id) { ++caches.count.at(id); });
}

/// The fill-ins from `from` on applied one after another, each replacing every occurrence of its
/// placeholder in the text as it stands, each text on the way held to what `budget` has left. The
/// placeholders of the sequence's plain names are counted, so that a fill-in whose placeholder the
/// text does not hold costs nothing; once a fill-in has changed the text, each fill-in is searched
/// for instead, until those searches have cost as much as counting again.
std::string fillOneAfterAnother(TextFiller::Caches& caches, const Sequence& seq, Cursor from, std::string text,
                                WorkMeter& meter) {
  FillBudget& budget = caches.budget;
  bool counted = false;
  std::uint64_t live = 0, countCost = 0, searchedSince = 0;
  const auto recount = [&](const TextFillIn& by) {
    const std::uint64_t before = budget.workLeft;
    live = countPlaceholders(text, caches, by, meter);
    countCost = before - budget.workLeft;
    counted = true;
    searchedSince = 0;
  };
  recount(fillInAt(seq, from));
  forEachFrom(seq, from, [&](const TextFillIn& fill, std::uint32_t name, Cursor) {
    if (counted && !seq.anyOdd && live == 0) return false;
    meter.charge(cost::fillIn, fill);
    const bool plain = caches.names.plain(name);
    if (counted && plain && caches.count.get(name) == 0) return true;
    const std::string placeholder = caches.names.placeholder(name);
    if (!counted || !plain) {
      const std::uint64_t before = budget.workLeft;
      const bool holds = holdsPlaceholder(fill, placeholder, text, meter);
      searchedSince += before - budget.workLeft;
      if (!holds) {
        if (!counted && searchedSince >= countCost) recount(fill);
        return true;
      }
    }
    text = replacePlaceholder(fill, placeholder, text, budget, meter);
    counted = false;
    searchedSince = 0;
    return true;
  });
  return text;
}

/// `text`, which holds "${", filled from `seq` within the budget of `caches`. The fill-ins are
/// followed by expansion, up to each fill-in whose name is not plain and whose placeholder the text
/// holds, which is applied to the whole text put together; where an expansion cannot be sure of
/// its result, the fill-ins from where it began are applied one after another.
std::string fillHoldingPlaceholders(TextFiller::Caches& caches, Sequence& seq, std::string text, WorkMeter& meter) {
  for (Cursor from;;) {
    std::optional<std::string> filled;
    Cursor odd;
    {
      const TextFillIn& first = fillInAt(seq, from);
      Expansion expansion(caches, seq, text, first, meter);
      switch (expansion.follow(from, caches.budget.left)) {
        case ExpansionEnd::followed:
          if ((filled = expansion.result(first))) return std::move(*filled);
          break;
        case ExpansionEnd::odd:
          odd = expansion.stoppedAt();
          filled = expansion.result(fillInAt(seq, odd));
          break;
        case ExpansionEnd::tooLarge:
          // Exactly where the fill-ins applied one after another pass the limit, when the counts know
          // every placeholder; otherwise the fill-ins applied one after another find where.
          if (expansion.framed()) throw overBudget(caches.budget, expansion.culprit());
          break;
        case ExpansionEnd::unsure:
          break;
      }
    }
    if (!filled) return fillOneAfterAnother(caches, seq, from, std::move(text), meter);
    text = std::move(*filled);
    // The fill-in whose placeholder the text holds, and those right after it whose names are not
    // plain, each on the whole text.
    from = odd;
    bool more = false;
    forEachFrom(seq, odd, [&](const TextFillIn& fill, std::uint32_t name, Cursor at) {
      from = at;
      if (caches.names.plain(name)) {
        more = true;
        return false;
      }
      meter.charge(cost::fillIn, fill);
      const std::string placeholder = caches.names.placeholder(name);
      if (holdsPlaceholder(fill, placeholder, text, meter))
        text = replacePlaceholder(fill, placeholder, text, caches.budget, meter);
      return true;
    });
    if (!more) return text;
  }
}

}  // namespace

TextFiller::TextFiller(FillBudget budget) : caches_(std::make_unique<Caches>(std::move(budget))) {}
TextFiller::~TextFiller() = default;
TextFiller::TextFiller(TextFiller&&) noexcept = default;
TextFiller& TextFiller::operator=(TextFiller&&) noexcept = default;

const FillBudget& TextFiller::budget() const { return caches_->budget; }

void TextFiller::expect(const FillInSequence& fills) {
  if (fills.empty()) return;
  WorkMeter meter(caches_->budget);
  for (const FillInSequence::Run& run : fills.runs()) caches_->namesOf(run, meter);
}

std::string TextFiller::fill(const FillInSequence& fills, std::string text) {
  // Every placeholder begins with "${": a text without one is the drawing's own, whatever the names.
  if (fills.empty() || text.find("${") == std::string::npos) return text;
  FillBudget& budget = caches_->budget;
  if (text.size() > budget.left) throw overBudget(budget, nullptr);
  WorkMeter meter(budget);
  Sequence seq = caches_->sequenceOf(fills, meter);
  text = fillHoldingPlaceholders(*caches_, seq, std::move(text), meter);
  budget.left -= text.size();
  return text;
}

std::string fillPlaceholders(const FillInSequence& fills, std::string text, FillBudget& budget) {
  TextFiller filler(budget);
  std::string filled;
  try {
    filled = filler.fill(fills, std::move(text));
  } catch (...) {
    budget = filler.budget();
    throw;
  }
  budget = filler.budget();
  return filled;
}

std::string substituteFillIns(const std::vector<TextFillIn>& fills, std::string text, FillBudget& budget) {
  return fillPlaceholders(FillInSequence(fills), std::move(text), budget);
}

}  // namespace bp
