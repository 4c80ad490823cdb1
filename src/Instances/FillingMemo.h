#pragma once
// What the texts of one drawing share while they are filled, worked out once for all of them: the
// numbers of the fill-ins' names, the names of the records each run reads, the placeholders of each
// content, a needle per name, and contents filled by the same fill-ins for the texts after. And
// the sequence of one text's fill-ins as filling walks it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Instances/FillInContents.h"
#include "Instances/FillInNames.h"
#include "Instances/FillInSequence.h"
#include "Instances/Filling.h"
#include "Instances/FillingWork.h"
#include "Instances/Placeholders.h"
#include "Instances/ResettableArray.h"
#include "Instances/TextSearch.h"

namespace bp {

/// Where each of a few distinct numbers stands in their list, each looked up in a probe or two.
class NumberIndex {
 public:
  NumberIndex() = default;
  /// The index of `numbers`, which are distinct.
  explicit NumberIndex(const std::vector<std::uint32_t>& numbers);
  /// Where `n` stands in the list, or `noNumber`.
  std::uint32_t find(std::uint32_t n) const {
    if (slots_.empty()) return noNumber;
    for (std::size_t i = slotOf(n);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].number == n) return slots_[i].at;
      if (slots_[i].number == noNumber) return noNumber;
    }
  }

 private:
  struct Entry {
    std::uint32_t number;  // noNumber for an empty slot
    std::uint32_t at;
  };
  std::size_t slotOf(std::uint32_t n) const { return (std::size_t{n} * 0x9e3779b97f4a7c15ull >> 20) & (slots_.size() - 1); }
  std::vector<Entry> slots_;  // open addressing, at most half full
};

/// The stored records that a run reads over and over: what the names a run reads depend on,
/// however many records it reads in all.
struct StoredRecords {
  const TextFillIn* stored;
  std::size_t period;
  bool backwards;
  friend bool operator==(const StoredRecords&, const StoredRecords&) = default;
};

/// The stored records of `run`.
inline StoredRecords storedRecordsOf(const FillInSequence::Run& run) { return {run.stored, run.period, run.backwards}; }

/// A run of a sequence as a key: its stored records, and how many it reads.
struct RunKey {
  StoredRecords records;
  std::size_t size;
  friend bool operator==(const RunKey&, const RunKey&) = default;
};

/// The names of the fill-ins of stored records, numbered once for every text whose runs read them,
/// and where in a reading of the records each name stands.
struct RunNames {
  std::vector<std::uint32_t> numbers;   // per record, in the order a run reads them
  std::vector<std::uint32_t> distinct;  // the names, each once
  NumberIndex indexOf;                  // where each name stands in `distinct`
  std::vector<std::uint32_t> positions;  // the records of each name, in reading order, one name after another
  std::vector<std::uint32_t> firstPosition;  // per name of `distinct`: where its records begin in `positions`, and the end
  std::vector<std::uint32_t> oddPositions;   // the records whose names are not plain
  const TextFillIn* stored = nullptr;   // the records as they are stored
  const TextFillIn* first = nullptr;    // the record read first, which the work on them is charged to
  std::uint32_t number = 0;             // which of the memo's readings it is
  bool anyOdd = false;                  // some name is not plain
  bool anyFramableOdd = false;          // some name that is not plain can stand in a framed text

  /// Whether the name numbered `name` is among them.
  bool holds(std::uint32_t name) const { return indexOf.find(name) != noNumber; }
  /// How many records from the `j`th of a reading on come before the next one of the name numbered
  /// `name`, the reading read again after its end; `numbers.size()` or more when none has it.
  std::size_t untilName(std::uint32_t name, std::size_t j) const;
  /// The same for the next record whose name is not plain.
  std::size_t untilOdd(std::size_t j) const;
};

/// The fill-ins of one text, with the numbers of their names and what is known of them.
struct Sequence {
  const FillInSequence* fills;
  std::vector<const RunNames*> runs;   // per run
  std::vector<std::uint64_t> startOf;  // per run: the position of its first fill-in in the sequence
  const RunNames* only = nullptr;      // the names of every run, when all runs read the same records
  bool anyOdd = false;
  bool anyFramableOdd = false;
  std::uint32_t id = noNumber;  // the same sequence of runs has the same id; given when first needed
};

/// Where a filling stands in a sequence: a run, and a fill-in of it.
struct Cursor {
  std::size_t run = 0;
  std::size_t index = 0;
};

/// What looking at one fill-in did: left the text as it was, changed it, or ended the walk.
enum class Visit { unchanged, changed, stop };

/// What a walk over a sequence may skip, as the filling on the walk knows: nothing.
struct SkipNothing {
  /// How many fill-ins from the `j`th of a reading of `run` on (`fill` the one there) leave the
  /// filling as it is.
  std::size_t quietAhead(const RunNames&, std::size_t, const TextFillIn&) { return 0; }
  /// Whether the filling stands as it stood a whole reading of the run's records ago, at the start
  /// of the reading that begins at `at` (`fill` the fill-in there); `next` tells whether the start
  /// of the reading before was the last one asked about (none was skipped over since).
  bool sameAsAReadingAgo(Cursor, const TextFillIn&, bool) { return false; }
};

/// How many fill-ins in a row a walk over a sequence lets change nothing before it asks how many
/// more it may skip.
inline constexpr std::size_t quietBeforeSkipping = 8;

/// Hands `f` the fill-ins of `seq` from `from` on, each with the number of its name and where it
/// stands, until `f` answers `Visit::stop`. `f` must answer `Visit::unchanged` only where the
/// fill-in left the filling as it was. What is skipped without being handed to `f` leaves the
/// filling as it is:
/// - once a run's whole reading of its stored records has changed nothing, the rest of the run,
///   the same records read again;
/// - after a few fill-ins in a row that changed nothing, those that `skip.quietAhead` tells;
/// - where a reading of a run's records begins and `skip.sameAsAReadingAgo` tells that the filling
///   stands as it stood at the start of the reading before, every whole reading left (it is told
///   whether it was asked about the start of the reading before, which the skips above may pass).
template <class F, class Skip = SkipNothing>
void forEachFrom(const Sequence& seq, Cursor from, F&& f, Skip&& skip = {}) {
  const std::vector<FillInSequence::Run>& runs = seq.fills->runs();
  for (std::size_t r = from.run; r < runs.size(); ++r) {
    const FillInSequence::Run& run = runs[r];
    const RunNames& names = *seq.runs[r];
    const std::uint32_t* const numbers = names.numbers.data();
    const std::size_t first = r == from.run ? from.index : 0;
    std::size_t quiet = 0;  // fill-ins in a row that changed nothing
    std::size_t askAt = quietBeforeSkipping;
    std::size_t lastStart = std::numeric_limits<std::size_t>::max();  // the start of a reading asked about last
    for (std::size_t k = first, j = first % run.period; k < run.size;) {
      if (quiet >= askAt) {
        const std::size_t skipped = skip.quietAhead(names, j, run.record(j));
        if (skipped >= run.period || skipped >= run.size - k || (quiet += skipped) >= run.period) break;
        k += skipped;
        j = (j + skipped) % run.period;
        askAt = quiet + quietBeforeSkipping;
      }
      if (j == 0 && run.size - k >= run.period) {
        const bool next = lastStart != std::numeric_limits<std::size_t>::max() && lastStart + run.period == k;
        lastStart = k;
        if (skip.sameAsAReadingAgo(Cursor{r, k}, run.record(0), next)) k += (run.size - k) / run.period * run.period;
      }
      if (k == run.size) break;
      const Visit v = f(run.record(j), numbers[j], Cursor{r, k});
      if (v == Visit::stop) return;
      if (v == Visit::changed) quiet = 0, askAt = quietBeforeSkipping;
      else if (++quiet == run.period) break;
      ++k;
      j = j + 1 == run.period ? 0 : j + 1;
    }
  }
}

/// The position of `at` in the sequence.
inline std::uint64_t ordinal(const Sequence& seq, Cursor at) {
  return at.run < seq.startOf.size() ? seq.startOf[at.run] + at.index : std::numeric_limits<std::uint64_t>::max();
}

/// The fill-in at `at`.
inline const TextFillIn& fillInAt(const Sequence& seq, Cursor at) { return seq.fills->runs()[at.run][at.index]; }

/// A filled content kept for the texts after: which content, in which sequence, filled by the
/// fill-ins after which position, up to which.
struct FilledKey {
  std::uint32_t content;
  std::uint32_t sequence;
  std::uint64_t from;
  std::uint64_t to;
  friend bool operator==(const FilledKey&, const FilledKey&) = default;
};

/// The fewest rows of placeholders a content has for its filling to be kept for the texts after.
inline constexpr std::size_t minKeptTokens = 64;

/// What the texts of one drawing share, and room for filling one of them.
struct FillingMemo {
  struct StoredRecordsHash {
    std::size_t operator()(const StoredRecords& k) const;
  };
  struct SequenceKeyHash {
    std::size_t operator()(const std::vector<RunKey>& runs) const;
  };
  struct FilledKeyHash {
    std::size_t operator()(const FilledKey& k) const;
  };

  /// The memo of texts filled from `b`, keeping at most `keptBytes` bytes of filled contents.
  FillingMemo(FillBudget b, std::size_t keptBytes) : budget(std::move(b)), keptRoom(keptBytes) {}

  /// The names of the records `run` reads, numbered the first time they are met (the work charged to `meter`).
  const RunNames& namesOf(const FillInSequence::Run& run, WorkMeter& meter);
  /// The sequence of `fills`, its names ready to be told from others (the work charged to `meter`).
  Sequence sequenceOf(const FillInSequence& fills, WorkMeter& meter);
  /// Whether the name numbered `name` is a name of `seq`, the sequence `sequenceOf` gave last.
  bool inSequence(const Sequence& seq, std::uint32_t name) const {
    return seq.only ? seq.only->holds(name) : marked.get(name) != 0;
  }
  /// The id of the sequence's runs, the same for every text whose fill-ins are the same runs.
  std::uint32_t idOf(Sequence& seq);
  /// The number of the content of `fill`, one of the records that `run` reads, its placeholders
  /// found (and their work charged to `meter`) the first time it is met, or again when names have
  /// been met since.
  std::uint32_t contentOf(const RunNames& run, const TextFillIn& fill, WorkMeter& meter);
  /// The placeholders of `text` with known names, the work charged to `by`.
  Content tokenizeCharged(std::string_view text, const TextFillIn& by, WorkMeter& meter);
  /// The needle of the placeholder of the name numbered `name`, worked out the first time it is
  /// searched for (the work charged to `by`).
  const Needle& needleOf(std::uint32_t name, const TextFillIn& by, WorkMeter& meter);
  /// The filled content kept under `key`, or null.
  const std::string* kept(const FilledKey& key) const;
  /// Keeps `filled` under `key` for the texts after, while the room for them lasts (the copy charged to `by`).
  void keep(const FilledKey& key, std::string_view filled, const TextFillIn& by, WorkMeter& meter);

  FillBudget budget;
  FillInNames names;
  std::unordered_map<StoredRecords, RunNames, StoredRecordsHash> runNames;
  std::deque<Content> contents;  // fill-ins' contents, each tokenized once
  std::unordered_map<const char*, std::vector<std::uint32_t>> contentsAt;  // by where their bytes start
  std::vector<std::vector<std::uint32_t>> contentsOfRecords;  // per reading, per stored record: its content, once met
  std::unordered_map<std::vector<RunKey>, std::uint32_t, SequenceKeyHash> sequences;
  std::unordered_map<FilledKey, std::string, FilledKeyHash> filled;  // contents filled for the texts after
  std::size_t keptRoom;          // the most bytes they may hold
  std::size_t filledBytes = 0;   // the bytes they hold
  std::vector<std::unique_ptr<Needle>> needles;  // per name, once searched for
  std::vector<const RunNames*> markedRuns;       // the runs whose names `marked` holds
  // Room for one text's filling.
  ResettableArray<std::uint32_t> slotOf{noNumber};
  ResettableArray<std::uint64_t> count{0};
  ResettableArray<std::uint8_t> marked{0};
  ResettableArray<std::uint32_t> next{noNumber};
  ResettableArray<std::uint32_t> livePlace{noNumber};
  ResettableArray<std::uint8_t> distinctSeen{0};
  ResettableArray<std::uint8_t> runSeen{0};
};

/// Hands `f` the number of the name of each placeholder of `text` whose name is one of `seq`, the
/// reading charged to `by`; gives how many there are.
template <class F>
std::uint64_t forEachSequencePlaceholder(std::string_view text, const FillingMemo& memo, const Sequence& seq,
                                         const TextFillIn& by, WorkMeter& meter, F&& f) {
  meter.charge(fillcost::scanned(text.size()), by);
  std::uint64_t found = 0, placeholders = 0, lookedUp = 0;
  // A text often names one placeholder many times in a row: its name is looked up once for the row.
  std::string_view lastName;
  std::uint32_t lastId = noNumber;  // the number of the last name, when it is one of the sequence's
  const std::uint64_t steps = forEachPlainPlaceholder(text, [&](std::size_t, std::string_view name) {
    if (placeholders++ == 0 || name != lastName) {
      ++lookedUp;
      lastName = name;
      lastId = memo.names.find(name);
      if (lastId != noNumber && !memo.inSequence(seq, lastId)) lastId = noNumber;
    }
    if (lastId == noNumber) return;
    f(lastId);
    ++found;
  });
  meter.charge(fillcost::scanSteps(steps) + fillcost::placeholders(placeholders) + fillcost::lookups(lookedUp), by);
  return found;
}

}  // namespace bp
