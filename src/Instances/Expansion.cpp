/*
 * Fills a text's placeholders by counting first and writing later. The constructor counts the
 * text's own placeholders, and `follow` then walks the sequence, updating counts and length and
 * noting each fill-in that replaces something. Only when the text itself is needed does
 * `putTogether` run: `resolve` links each applied content to the later fill-ins that fill it, and
 * `expandInto` writes the bytes. Counts, live places and the links by name sit in the shared memo,
 * so starting another expansion on the same memo overwrites those of this one.
 */
#include "Instances/Expansion.h"

#include <algorithm>
#include <utility>

namespace bp {

namespace {

/// Appends `copies` more copies of what `out` holds from `from` on, doubling what is copied.
void appendCopies(std::string& out, std::size_t from, std::uint64_t copies) {
  // Measured before anything is appended, since `out` grows below. For four more copies the
  // appends are of 1, 2 and 1 pieces, so the number of appends grows with the logarithm of
  // `copies`.
  const std::size_t piece = out.size() - from;
  if (piece == 0) return;
  for (std::uint64_t held = 1; copies > 0;) {
    const std::uint64_t now = std::min(copies, held);
    out.append(out, from, piece * now);
    held += now;
    copies -= now;
  }
}

}  // namespace

Expansion::Expansion(FillingMemo& memo, Sequence& seq, std::string_view text, const TextFillIn& first, WorkMeter& meter)
    : memo_(memo), seq_(seq), meter_(meter) {
  // Nothing is counted for such a text; `follow` answers `unsure` for it before touching any
  // count.
  if (text.size() > maxTokenizedBytes) {
    tooLong_ = true;
    return;
  }
  main_ = memo.tokenizeCharged(text, first, meter);
  framed_ = main_.framed;
  memo.count.resetAll();
  memo.livePlace.resetAll();
  for (const Slot& s : main_.slots) {
    // Names outside the sequence are counted too, but only names of the sequence go into `live_`,
    // which decides when the walk can stop.
    memo.count.at(s.name) += s.count;
    if (memo.inSequence(seq, s.name)) {
      live_ += s.count;
      nowLive(s.name);
    }
  }
  size_ = text.size();
}

void Expansion::nowLive(std::uint32_t name) {
  std::uint32_t& place = memo_.livePlace.at(name);
  if (place != noNumber) return;
  place = static_cast<std::uint32_t>(liveNames_.size());
  liveNames_.push_back(name);
}

void Expansion::noLongerLive(std::uint32_t name) {
  std::uint32_t& place = memo_.livePlace.at(name);
  if (place == noNumber) return;
  // The last live name moves into the freed place, so removal takes constant time: removing the
  // first of a, b, c leaves c, b. The name's own place is cleared last, because it is the index
  // used here and because the name may itself be the last one.
  memo_.livePlace.at(liveNames_.back()) = place;
  liveNames_[place] = liveNames_.back();
  liveNames_.pop_back();
  place = noNumber;
}

std::size_t Expansion::quietAhead(const RunNames& run, std::size_t j, const TextFillIn& fill) {
  if (liveNames_.size() > maxSkippingNames) return 0;
  meter_.charge(fillcost::jump * (1 + liveNames_.size()), fill);
  std::size_t until = anyOddMayStand() ? run.untilOdd(j) : run.numbers.size();
  // The nearest fill-in that could change the text bounds the skip, so the minimum is taken over
  // all live names and the names that are not plain.
  for (std::uint32_t name : liveNames_) until = std::min(until, run.untilName(name, j));
  return until;
}

ExpansionEnd Expansion::follow(Cursor from, std::uint64_t limit) {
  if (tooLong_) return ExpansionEnd::unsure;
  FillInNames& names = memo_.names;
  ExpansionEnd end = ExpansionEnd::followed;
  forEachFrom(seq_, from, [&](const TextFillIn& fill, std::uint32_t name, Cursor at) {
    if (live_ == 0 && !anyOddMayStand()) return Visit::stop;  // nothing left that a fill-in can fill
    meter_.charge(fillcost::visit, fill);
    if (!names.plain(name)) {
      if (framed_ && !names.framable(name)) return Visit::unchanged;
      // Set before the text is put together, because the keys of kept contents include it.
      followedTo_ = ordinal(seq_, at);
      if (!putTogether(fill)) {
        end = ExpansionEnd::unsure;
        return Visit::stop;
      }
      const std::size_t held = placeholderIn(fill, memo_.needleOf(name, fill, meter_), built_, meter_);
      if (held == std::string::npos) return Visit::unchanged;
      end = ExpansionEnd::odd;
      stoppedAt_ = at;
      heldAt_ = held;
      return Visit::stop;
    }
    const std::uint64_t n = memo_.count.get(name);
    if (n == 0) return Visit::unchanged;
    const std::string_view content = fill._tx_content.view();
    // The n placeholders stand in the text, so it is at least n placeholders long.
    const std::uint64_t rest = size_ - n * names.placeholderLength(name);
    std::uint64_t inserted;
    // `inserted` is compared with the limit first, so that the subtraction cannot wrap. With
    // length 20, two placeholders of 4 bytes and a content of 10, `rest` is 12 and `inserted` 20:
    // the new length 32 passes a limit of 32 but not one of 31.
    if (__builtin_mul_overflow(n, content.size(), &inserted) || inserted > limit || rest > limit - inserted) {
      end = ExpansionEnd::tooLarge;
      culprit_ = &fill;
      return Visit::stop;
    }
    const std::uint32_t c = memo_.contentOf(*seq_.runs[at.run], fill, meter_);
    const std::vector<Slot>& slots = memo_.contents[c].slots;
    meter_.charge(fillcost::applied + fillcost::slot * slots.size(), fill);
    if (applied_.size() >= maxApplied || resolvedCount_ + slots.size() > maxResolved) {
      end = ExpansionEnd::unsure;
      return Visit::stop;
    }
    // Cleared before the content's names are added: a content holding a placeholder of its own
    // name brings that name back to life, for a later fill-in to fill.
    memo_.count.at(name) = 0;
    live_ -= n;
    noLongerLive(name);
    for (const Slot& s : slots) {
      memo_.count.at(s.name) += n * s.count;
      if (memo_.inSequence(seq_, s.name)) {
        live_ += n * s.count;
        nowLive(s.name);
      }
    }
    framed_ = framed_ && memo_.contents[c].framed;
    applied_.push_back(Applied{&fill, name, c, resolvedCount_, ordinal(seq_, at)});
    resolvedCount_ += slots.size();
    size_ = rest + inserted;
    builtStands_ = false;
    return Visit::changed;
  }, *this);
  // No fill-in cut the walk short, so the contents are keyed as filled without an upper position.
  if (end == ExpansionEnd::followed) followedTo_ = std::numeric_limits<std::uint64_t>::max();
  return end;
}

bool Expansion::sameAsAReadingAgo(Cursor at, const TextFillIn& fill, bool next) {
  // Equal lengths at successive starts come first: one start notes the length, the next of the
  // same length stores the text, and the one after that can compare. A changed length drops the
  // stored text.
  const bool sameSize = next && at.run == readingRun_ && size_ == readingSize_;
  readingRun_ = at.run;
  readingSize_ = size_;
  if (!sameSize || size_ > maxComparedBytes || unequalReadings_ >= maxUnequalReadings) {
    readingText_.reset();
    return false;
  }
  followedTo_ = ordinal(seq_, at);
  if (!putTogether(fill)) return false;
  meter_.charge(fillcost::written(2 * size_), fill);
  if (readingText_ && *readingText_ == built_) {
    skippedReadings_ = true;
    return true;
  }
  if (readingText_) ++unequalReadings_;
  readingText_ = built_;
  return false;
}

std::optional<std::string> Expansion::result(const TextFillIn& by) {
  if (!putTogether(by)) return std::nullopt;
  // The text is about to be moved out, so a later call has to put it together again.
  builtStands_ = false;
  // In room of its own size: the room of a longer text put together before is given back.
  if (built_.capacity() > 2 * built_.size() + 4096) built_.shrink_to_fit();
  return std::move(built_);
}

bool Expansion::putTogether(const TextFillIn& by) {
  if (builtStands_) return true;
  resolve(by);
  std::string& out = built_;
  meter_.charge(fillcost::written(size_) + fillcost::fresh(size_ > out.capacity() ? size_ : 0) +
                    fillcost::token * main_.tokens.size(),
                by);
  out.clear();
  out.reserve(size_);
  std::size_t from = 0;
  const std::string_view text = main_.text;
  for (const Token& t : main_.tokens) {
    const std::size_t start = from + t.gap;
    const std::uint32_t name = main_.slots[t.slot].name;
    out.append(text, from, start - from);
    from = start + std::size_t{t.times} * memo_.names.placeholderLength(name);
    // `resolve` went from last to first, so this is the first applied fill-in of the name, the one
    // that filled the text's own placeholders.
    const std::uint32_t filler = memo_.next.get(name);
    if (filler == noNumber) {
      out.append(text, start, from - start);
      continue;
    }
    const std::size_t row = out.size();
    // A row of equal placeholders is expanded once, and its other `times - 1` fillings are copied
    // from the first.
    expandInto(filler, out);
    appendCopies(out, row, t.times - 1);
  }
  out.append(text, from);
  // Where the text is not framed, its placeholders are counted again.
  if (!framed_ && forEachSequencePlaceholder(out, memo_, seq_, by, meter_, [](std::uint32_t) {}) != live_) return false;
  builtStands_ = true;
  return true;
}

void Expansion::resolve(const TextFillIn& by) {
  meter_.charge(fillcost::applied * applied_.size() + fillcost::slot * resolvedCount_, by);
  resolved_.assign(resolvedCount_, noNumber);
  // The offsets refer to the text now being built, so they start afresh each time.
  written_.assign(applied_.size(), notWritten);
  ResettableArray<std::uint32_t>& next = memo_.next;
  next.resetAll();
  // A content can be filled only by fill-ins applied after it, so going backwards finds their
  // sizes ready. If b fills to 2 bytes and the content of a is just two placeholders of b, a gets
  // size 4.
  for (std::size_t i = applied_.size(); i-- > 0;) {
    Applied& a = applied_[i];
    const Content& c = memo_.contents[a.content];
    std::uint64_t size = c.literalBytes;
    // Whether the filled content is exactly that of one applied fill-in: no text of its own, and
    // one placeholder that fills to anything, filled by that fill-in.
    std::uint64_t nonEmpty = 0;
    std::uint32_t only = noNumber;
    for (std::size_t j = 0; j < c.slots.size(); ++j) {
      const Slot& s = c.slots[j];
      const std::uint32_t filler = next.get(s.name);
      resolved_[a.firstResolved + j] = filler;
      const std::uint64_t length = filler == noNumber ? memo_.names.placeholderLength(s.name) : applied_[filler].size;
      size += s.count * length;
      if (length > 0) {
        nonEmpty += s.count;
        only = filler;
      }
    }
    a.size = size;
    const bool standsForOne = c.literalBytes == 0 && nonEmpty == 1 && only != noNumber;
    // `only` was applied later, so its own `stands` is final and a chain of such contents
    // collapses to its last member.
    a.stands = standsForOne ? applied_[only].stands : static_cast<std::uint32_t>(i);
    // Entered after the content's slots are read, so that a placeholder of its own name is not
    // linked to the fill-in itself.
    next.at(a.name) = static_cast<std::uint32_t>(i);
  }
}

void Expansion::expandInto(std::uint32_t filler, std::string& out) {
  const auto enter = [&](std::uint32_t applied) {
    const std::uint32_t stands = applied_[applied].stands;
    const std::uint64_t size = applied_[stands].size;
    if (size == 0) return;
    // An earlier occurrence in this text is copied first; after that a content kept in the memo is
    // tried, and used only if its length matches the one counted.
    if (written_[stands] != notWritten) {
      out.append(out, written_[stands], size);
      return;
    }
    const std::optional<FilledKey> key = keyOf(stands);
    if (key) {
      if (const std::string* kept = memo_.kept(*key); kept && kept->size() == size) {
        written_[stands] = out.size();
        out.append(*kept);
        return;
      }
    }
    meter_.charge(fillcost::token * memo_.contents[applied_[stands].content].tokens.size(), *applied_[stands].fill);
    stack_.push_back(Frame{stands, 0, 0, out.size(), key.has_value()});
  };
  enter(filler);
  while (!stack_.empty()) {
    Frame& f = stack_.back();
    // Reached again only when the frames above have finished, so the first copy is complete by
    // now.
    if (f.copiesOwed > 0) {  // the first copy of a row's filled content is written: the others copy it
      appendCopies(out, f.rowFrom, f.copiesOwed);
      f.copiesOwed = 0;
    }
    const Content& c = memo_.contents[applied_[f.applied].content];
    if (f.token == c.tokens.size()) {
      out.append(c.text, f.from);
      written_[f.applied] = f.begin;
      if (f.keep)
        memo_.keep(*keyOf(f.applied), std::string_view(out).substr(f.begin), *applied_[f.applied].fill, meter_);
      stack_.pop_back();
      continue;
    }
    const Token& t = c.tokens[f.token];
    const std::size_t start = f.from + t.gap;
    const std::size_t end = start + std::size_t{t.times} * memo_.names.placeholderLength(c.slots[t.slot].name);
    out.append(c.text, f.from, start - f.from);
    ++f.token;
    f.from = end;
    const std::uint32_t filledBy = resolved_[applied_[f.applied].firstResolved + t.slot];
    if (filledBy == noNumber) {
      out.append(c.text, start, end - start);
      continue;
    }
    f.rowFrom = out.size();
    f.copiesOwed = t.times - 1;
    enter(filledBy);  // may add a frame: `f` is not used after it
  }
}

std::optional<FilledKey> Expansion::keyOf(std::uint32_t applied) {
  const Applied& a = applied_[applied];
  if (skippedReadings_ || memo_.contents[a.content].tokens.size() < minKeptTokens) return std::nullopt;
  // The same content fills differently depending on where it stands and how far the fill-ins were
  // followed, so the key holds both positions besides the sequence.
  return FilledKey{a.content, memo_.idOf(seq_), a.at, followedTo_};
}

}  // namespace bp
