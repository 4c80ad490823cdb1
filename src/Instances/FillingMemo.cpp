/*
 * Numbers names, lays out where they stand in each set of stored records, tokenizes contents and
 * keeps filled ones, so that later texts can look these up. A text starts at sequenceOf, which
 * gets each run's names from namesOf and, when the runs read different records, marks them in
 * `marked` for inSequence. contentOf tokenizes a content again once more names are numbered. Work
 * is charged to a WorkMeter, which throws when too little budget is left.
 */
#include "Instances/FillingMemo.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace bp {

// The table's size is a power of two, so that `& (size - 1)` wraps a probe, and at least twice the
// count, so that a probe always meets an empty slot and `find` ends. Five numbers get 16 slots,
// since 4 and 8 are below 10.
NumberIndex::NumberIndex(const std::vector<std::uint32_t>& numbers) {
  if (numbers.empty()) return;
  std::size_t size = 4;
  while (size < 2 * numbers.size()) size *= 2;
  slots_.assign(size, Entry{noNumber, 0});
  for (std::size_t at = 0; at < numbers.size(); ++at) {
    std::size_t i = slotOf(numbers[at]);
    while (slots_[i].number != noNumber) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Entry{numbers[at], static_cast<std::uint32_t>(at)};
  }
}

namespace {

/// How many places from `j` on come before the next of the ascending `positions` in a reading of
/// `period` places, read again after its end; `period` or more when there are none.
std::size_t untilNext(const std::uint32_t* begin, const std::uint32_t* end, std::size_t j, std::size_t period) {
  if (begin == end) return period;
  // A position equal to `j` counts and gives 0. With positions 2 and 5 and a period of 7, `j` 3
  // gives 2, and `j` 6 wraps round to 2 + 7 - 6 = 3.
  const std::uint32_t* next = std::lower_bound(begin, end, j);
  return next != end ? *next - j : *begin + period - j;
}

}  // namespace

std::size_t RunNames::untilName(std::uint32_t name, std::size_t j) const {
  const std::uint32_t i = indexOf.find(name);
  if (i == noNumber) return numbers.size();
  return untilNext(positions.data() + firstPosition[i], positions.data() + firstPosition[i + 1], j, numbers.size());
}

std::size_t RunNames::untilOdd(std::size_t j) const {
  return untilNext(oddPositions.data(), oddPositions.data() + oddPositions.size(), j, numbers.size());
}

std::size_t FillingMemo::StoredRecordsHash::operator()(const StoredRecords& k) const {
  return std::hash<const void*>{}(k.stored) ^ (std::hash<std::size_t>{}(k.period) * 0x9e3779b97f4a7c15ull) ^
         (k.backwards ? 0x9e3779b9u : 0u);
}

std::size_t FillingMemo::SequenceKeyHash::operator()(const std::vector<RunKey>& runs) const {
  std::size_t h = runs.size();
  for (const RunKey& r : runs) h = h * 0x100000001b3ull ^ StoredRecordsHash{}(r.records) ^ (std::hash<std::size_t>{}(r.size) * 31);
  return h;
}

std::size_t FillingMemo::FilledKeyHash::operator()(const FilledKey& k) const {
  std::size_t h = std::hash<std::uint64_t>{}((std::uint64_t{k.content} << 32) | k.sequence);
  h ^= std::hash<std::uint64_t>{}(k.from) * 0x9e3779b97f4a7c15ull;
  return h ^ (std::hash<std::uint64_t>{}(k.to) * 0xc2b2ae3d27d4eb4full);
}

const RunNames& FillingMemo::namesOf(const FillInSequence::Run& run, WorkMeter& meter) {
  // Sequences and markedRuns hold pointers to these entries. An unordered_map leaves its elements
  // in place when it grows, so the pointers stay valid as long as no entry is erased.
  auto [it, fresh] = runNames.try_emplace(storedRecordsOf(run));
  RunNames& r = it->second;
  if (!fresh) return r;
  meter.charge(fillcost::reading, run.record(0));
  r.stored = run.stored;
  r.first = &run.record(0);
  r.number = static_cast<std::uint32_t>(runNames.size() - 1);
  r.numbers.reserve(run.period);
  distinctSeen.resetAll();
  for (std::size_t j = 0; j < run.period; ++j) {
    const TextFillIn& fill = run.record(j);
    meter.charge(fillcost::name(fill._tx_name.size()), fill);
    const std::uint32_t id = names.number(fill._tx_name);
    r.numbers.push_back(id);
    if (!std::exchange(distinctSeen.at(id), std::uint8_t{1})) r.distinct.push_back(id);
    if (!names.plain(id)) {
      r.anyOdd = true;
      r.anyFramableOdd = r.anyFramableOdd || names.framable(id);
    }
  }
  r.indexOf = NumberIndex(r.distinct);
  // The records of each name, counted, then placed.
  r.firstPosition.assign(r.distinct.size() + 1, 0);
  // Counts go one place up so that the sums below turn them into beginnings. Names 7, 9, 7 give 0,
  // 2, 1, then the beginnings 0 and 2 with the end 3, and the positions 0, 2, 1.
  for (std::uint32_t id : r.numbers) ++r.firstPosition[r.indexOf.find(id) + 1];
  for (std::size_t i = 1; i < r.firstPosition.size(); ++i) r.firstPosition[i] += r.firstPosition[i - 1];
  r.positions.resize(r.numbers.size());
  std::vector<std::uint32_t> placed(r.firstPosition.begin(), r.firstPosition.end() - 1);
  for (std::size_t j = 0; j < r.numbers.size(); ++j) {
    // Records are placed in rising `j`, which keeps each name's stretch ascending, as the binary
    // search in untilNext needs.
    r.positions[placed[r.indexOf.find(r.numbers[j])]++] = static_cast<std::uint32_t>(j);
    if (!names.plain(r.numbers[j])) r.oddPositions.push_back(static_cast<std::uint32_t>(j));
  }
  return r;
}

Sequence FillingMemo::sequenceOf(const FillInSequence& fills, WorkMeter& meter) {
  Sequence seq{&fills, {}, {}};
  std::uint64_t start = 0;
  bool oneReading = true;
  for (const FillInSequence::Run& run : fills.runs()) {
    meter.charge(fillcost::run, run.record(0));
    const RunNames& r = namesOf(run, meter);
    oneReading = oneReading && (seq.runs.empty() || seq.runs.front() == &r);
    seq.runs.push_back(&r);
    seq.startOf.push_back(start);
    start += run.size;
    seq.anyOdd = seq.anyOdd || r.anyOdd;
    seq.anyFramableOdd = seq.anyFramableOdd || r.anyFramableOdd;
  }
  if (oneReading && !seq.runs.empty()) {
    seq.only = seq.runs.front();  // its names are looked up in its own set
    return seq;
  }
  // The names of several readings are marked, once for the texts in a row whose runs are the same.
  std::vector<const RunNames*> distinct;
  runSeen.resetAll();
  for (const RunNames* r : seq.runs)
    if (!std::exchange(runSeen.at(r->number), std::uint8_t{1})) distinct.push_back(r);
  // With the same readings in the same order of first use, `marked` already holds their names.
  // Another order only costs marking them again.
  if (distinct == markedRuns) return seq;
  marked.resetAll();
  for (const RunNames* r : distinct) {
    meter.charge(fillcost::slot * r->distinct.size(), *r->first);
    for (std::uint32_t id : r->distinct) marked.at(id) = 1;
  }
  markedRuns = std::move(distinct);
  return seq;
}

std::uint32_t FillingMemo::idOf(Sequence& seq) {
  if (seq.id != noNumber) return seq.id;
  std::vector<RunKey> key;
  key.reserve(seq.fills->runs().size());
  for (const FillInSequence::Run& run : seq.fills->runs()) key.push_back(RunKey{storedRecordsOf(run), run.size});
  // The size is read before the insertion, so new keys get 0, 1, 2 and so on, while a known key
  // keeps the id it has.
  seq.id = sequences.try_emplace(std::move(key), static_cast<std::uint32_t>(sequences.size())).first->second;
  return seq.id;
}

Content FillingMemo::tokenizeCharged(std::string_view text, const TextFillIn& by, WorkMeter& meter) {
  // Read twice: for its placeholders, and for its marks.
  meter.charge(1 + fillcost::scanned(2 * text.size()), by);
  Content c = tokenize(text, names, slotOf);
  meter.charge(fillcost::scanSteps(c.scanSteps) + fillcost::placeholders(c.placeholders) + fillcost::lookups(c.lookedUp), by);
  return c;
}

std::uint32_t FillingMemo::contentOf(const RunNames& run, const TextFillIn& fill, WorkMeter& meter) {
  if (run.number >= contentsOfRecords.size()) contentsOfRecords.resize(runNames.size());
  std::vector<std::uint32_t>& ofRecords = contentsOfRecords[run.number];
  if (ofRecords.empty()) ofRecords.assign(run.numbers.size(), noNumber);
  // The index is the place in storage, not in reading order, so `fill` must be an element of the
  // array at run.stored. `known` is a reference, and assigning it below records the answer for the
  // next call.
  std::uint32_t& known = ofRecords[static_cast<std::size_t>(&fill - run.stored)];
  if (known != noNumber && contents[known].namesKnown == names.size()) return known;
  // The same text may be the content of other records (a linked file's body).
  const std::string_view text = fill._tx_content.view();
  std::vector<std::uint32_t>& at = contentsAt[text.data()];
  std::uint32_t number = noNumber;
  for (std::uint32_t c : at)
    if (contents[c].text.size() == text.size()) number = c;
  // A content is looked at again when names have been met since: they may be its placeholders'.
  meter.charge(fillcost::content, fill);
  if (number != noNumber && contents[number].namesKnown == names.size()) return known = number;
  Content c = tokenizeCharged(text, fill, meter);
  if (number != noNumber) {
    // The content is replaced under its old number, so the numbers already noted for other records
    // and in the keys of `filled` still lead to it.
    contents[number] = std::move(c);
    return known = number;
  }
  at.push_back(static_cast<std::uint32_t>(contents.size()));
  contents.push_back(std::move(c));
  return known = at.back();
}

const Needle& FillingMemo::needleOf(std::uint32_t name, const TextFillIn& by, WorkMeter& meter) {
  if (name >= needles.size()) needles.resize(names.size());
  std::unique_ptr<Needle>& needle = needles[name];
  if (!needle) {
    meter.charge(fillcost::needle(names.placeholderLength(name)), by);
    // Each needle has its own allocation, so references handed out earlier survive the resizing of
    // `needles`.
    needle = std::make_unique<Needle>(placeholderOf(names[name]));
  }
  return *needle;
}

const std::string* FillingMemo::kept(const FilledKey& key) const {
  const auto it = filled.find(key);
  return it == filled.end() ? nullptr : &it->second;
}

void FillingMemo::keep(const FilledKey& key, std::string_view content, const TextFillIn& by, WorkMeter& meter) {
  // filledBytes never passes keptRoom, so the subtraction cannot wrap. With room for 100 bytes and
  // 70 held, 30 more fit and 31 are turned away without a charge. Nothing is evicted to make room.
  if (content.size() > keptRoom - filledBytes || filled.contains(key)) return;
  meter.charge(fillcost::written(content.size()) + fillcost::fresh(content.size()), by);
  filled.emplace(key, content);
  filledBytes += content.size();
}

}  // namespace bp
