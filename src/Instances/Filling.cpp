#include "Instances/Filling.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Instances/TextSearch.h"
#include "base/Failure.h"

namespace bp {

FillBudget fillBudget(std::string drawing, std::size_t total, std::uint64_t work) {
  return FillBudget{total, total, work, work, std::move(drawing)};
}

FillBudget unlimitedFillBudget() {
  const std::size_t bytes = std::numeric_limits<std::size_t>::max();
  const std::uint64_t work = std::numeric_limits<std::uint64_t>::max();
  return FillBudget{bytes, bytes, work, work, ""};
}

namespace {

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

/// `a * b`, or the largest number when that does not fit.
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product;
  return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max() : product;
}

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

/// Whether `c` can be part of the frame of a placeholder.
bool isPlaceholderMark(char c) { return c == '$' || c == '{' || c == '}'; }

/// Whether the name holds no character of a placeholder's frame. Its placeholder "${name}" then
/// stands in a text exactly where the scan below finds a placeholder of that name: it can neither
/// overlap another such placeholder nor hide one inside it.
bool isPlainName(std::string_view name) { return std::ranges::none_of(name, isPlaceholderMark); }

/// Hands `f` each placeholder "${name}" of `text` with a plain name, left to right: its start and
/// its name. Two of them never overlap.
template <class F>
void forEachPlainPlaceholder(std::string_view text, F&& f) {
  for (std::size_t at = text.find("${"); at != std::string_view::npos;) {
    const std::size_t mark = text.find_first_of("${}", at + 2);
    if (mark == std::string_view::npos) return;
    if (text[mark] == '}') {
      f(at, text.substr(at + 2, mark - at - 2));
      at = text.find("${", mark + 1);
    } else {
      at = text.find("${", mark);
    }
  }
}

/// The number that stands for no name, fill-in or content.
constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

/// Names numbered in the order first met, and found by their text. The names stand one after
/// another in one buffer and the table that finds them is one array, so that looking a name up
/// touches little memory: a text is looked through for the names of its placeholders again and again.
class NameNumbers {
 public:
  /// The number of `name`, which is given one when it is new.
  std::uint32_t insert(std::string_view name) {
    if (2 * (size() + 1) > slots_.size()) grow();
    const std::size_t hash = hashOf(name);
    Slot& slot = slots_[slotOf(name, hash)];
    if (slot.number == none) {
      slot = Slot{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(size())};
      arena_.append(name);
      ends_.push_back(arena_.size());
    }
    return slot.number;
  }
  /// The number of `name`, or `none`.
  std::uint32_t find(std::string_view name) const { return slots_[slotOf(name, hashOf(name))].number; }
  /// The name numbered `number`.
  std::string_view operator[](std::uint32_t number) const {
    const std::size_t begin = number == 0 ? 0 : ends_[number - 1];
    return std::string_view(arena_).substr(begin, ends_[number] - begin);
  }
  /// How many names there are.
  std::size_t size() const { return ends_.size(); }

 private:
  struct Slot {
    std::uint32_t hash;    // the low half of the name's hash
    std::uint32_t number;  // `none` for an empty slot
  };
  static std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
  /// The slot that holds `name`, whose hash is `hash`, or the empty slot where it would go.
  std::size_t slotOf(std::string_view name, std::size_t hash) const {
    for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.number == none || (slot.hash == static_cast<std::uint32_t>(hash) && (*this)[slot.number] == name)) return i;
    }
  }
  /// Doubles the table, placing every name again.
  void grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size(), Slot{0, none}));
    for (const Slot& slot : old) {
      if (slot.number == none) continue;
      std::size_t i = hashOf((*this)[slot.number]) & (slots_.size() - 1);
      while (slots_[i].number != none) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = slot;
    }
  }

  std::string arena_;                // the names, one after another
  std::vector<std::size_t> ends_;    // per number: where its name ends in `arena_`
  std::vector<Slot> slots_ = std::vector<Slot>(16, Slot{0, none});  // open addressing, at most half full
};

/// The distinct names of a sequence's fill-ins, numbered, and each run's fill-ins as the numbers of
/// their names. A run met again (the same stored list, named by another reference) is numbered once.
class SequenceNames {
 public:
  SequenceNames(const FillInSequence& fills, WorkMeter& meter) {
    std::unordered_map<const TextFillIn*, std::size_t> numbered;  // where a run's records are stored: its numbers
    for (const FillInSequence::Run& run : fills.runs()) {
      auto [it, fresh] = numbered.try_emplace(run.stored, numbers_.size());
      if (!fresh && numbers_[it->second].size() != run.size) fresh = true;  // another view of the same records
      if (fresh) {
        it->second = numbers_.size();
        std::vector<std::uint32_t>& numbers = numbers_.emplace_back();
        numbers.reserve(run.size);
        for (std::size_t k = 0; k < run.size; ++k) {
          meter.charge(1, run[k]);
          numbers.push_back(number(run[k]._tx_name));
        }
      }
      runs_.push_back(it->second);
    }
  }

  /// The number of `name`, or `none` when no fill-in of the sequence has it.
  std::uint32_t find(std::string_view name) const { return names_.find(name); }
  /// The numbers of the names of the `r`th run's fill-ins, in order.
  std::span<const std::uint32_t> ofRun(std::size_t r) const { return numbers_[runs_[r]]; }
  /// How many distinct names there are.
  std::size_t size() const { return names_.size(); }
  /// The placeholder of the name numbered `id`.
  std::string placeholder(std::uint32_t id) const { return "${" + std::string(names_[id]) + "}"; }
  /// The length of that placeholder.
  std::size_t placeholderLength(std::uint32_t id) const { return names_[id].size() + 3; }
  /// Whether that name is plain.
  bool plain(std::uint32_t id) const { return plain_[id]; }
  /// Whether every name is plain.
  bool allPlain() const { return allPlain_; }

 private:
  std::uint32_t number(std::string_view name) {
    const std::uint32_t id = names_.insert(name);
    if (id == plain_.size()) {
      plain_.push_back(isPlainName(name));
      allPlain_ = allPlain_ && plain_.back();
    }
    return id;
  }

  NameNumbers names_;
  std::vector<bool> plain_;
  bool allPlain_ = true;
  std::vector<std::vector<std::uint32_t>> numbers_;  // per distinct run
  std::vector<std::size_t> runs_;                    // per run: its numbers in numbers_
};

/// A placeholder of one of a sequence's names in a text: where it starts, and the name's number.
struct Token {
  std::size_t start;
  std::uint32_t name;
};

/// The placeholders of a text whose names are plain names of the sequence, left to right, and
/// whether every "$", "{" and "}" of the text is part of a placeholder with a plain name (of the
/// sequence or not).
struct Tokens {
  std::vector<Token> tokens;
  bool framed = true;
};

/// The `Tokens` of `text`.
Tokens tokensOf(std::string_view text, const SequenceNames& names) {
  Tokens out;
  std::size_t placeholders = 0;
  forEachPlainPlaceholder(text, [&](std::size_t start, std::string_view name) {
    ++placeholders;
    if (const std::uint32_t id = names.find(name); id != none) out.tokens.push_back({start, id});
  });
  // Each placeholder holds one "$", one "{" and one "}".
  out.framed = static_cast<std::size_t>(std::ranges::count_if(text, isPlaceholderMark)) == 3 * placeholders;
  return out;
}

/// Counts into `count` the placeholders of the sequence's plain names in `text`, and gives how many
/// there are of them, and how many placeholders of plain names were looked up.
std::pair<std::uint64_t, std::uint64_t> countPlaceholders(std::string_view text, const SequenceNames& names,
                                                          std::vector<std::uint64_t>& count) {
  std::ranges::fill(count, 0);
  std::uint64_t found = 0, lookedUp = 0;
  forEachPlainPlaceholder(text, [&](std::size_t, std::string_view name) {
    ++lookedUp;
    if (const std::uint32_t id = names.find(name); id != none) {
      ++count[id];
      ++found;
    }
  });
  return {found, lookedUp};
}

/// Where a filling stands in a sequence: a run, and a fill-in of it.
struct Cursor {
  std::size_t run = 0;
  std::size_t index = 0;
};

/// Hands `f` the fill-ins of `fills` from `from` on, each with the number of its name and where it
/// stands, until `f` answers false.
template <class F>
void forEachFrom(const FillInSequence& fills, const SequenceNames& names, Cursor from, F&& f) {
  const std::vector<FillInSequence::Run>& runs = fills.runs();
  for (std::size_t r = from.run; r < runs.size(); ++r) {
    const std::span<const std::uint32_t> numbers = names.ofRun(r);
    for (std::size_t k = r == from.run ? from.index : 0; k < runs[r].size; ++k)
      if (!f(runs[r][k], numbers[k], Cursor{r, k})) return;
  }
}

/// The units of work that looking up the name of one placeholder counts as, beside its bytes.
constexpr std::uint64_t lookupUnits = 32;

/// How a filling by expansion ended.
enum class ExpansionEnd {
  followed,  // every fill-in followed: the result can be put together
  odd,       // stopped before a fill-in whose name is not plain: the result so far can be put together
  tooLarge,  // a fill-in would make the text larger than the limit
  unsure,    // the expansion grew past its own bounds
};

/// Filling by expansion, over fill-ins with plain names. The number of placeholders of each name is
/// followed from fill-in to fill-in, without building the text on the way; then the result is put
/// together once, each copy of a content read where the content is stored. That gives what the
/// fill-ins applied one after another give as long as no placeholder is made by an inserted content
/// together with the text around it: every placeholder of a name of the sequence is then one the
/// counts know of. It holds for sure where every "$", "{" and "}" of the text and of the inserted
/// contents is part of a placeholder with a plain name: a placeholder of the result then begins at
/// the "$" of one of those, and is that one. Otherwise the result is checked for it (`result`
/// gives nothing where it does not hold), so that the filling can go one fill-in after another.
class Expansion {
 public:
  Expansion(const SequenceNames& names, std::string_view text) : names_(names), text_(text), count_(names.size(), 0) {
    Tokens own = tokensOf(text, names);
    main_ = std::move(own.tokens);
    framed_ = own.framed;
    live_ = main_.size();
    for (const Token& t : main_) ++count_[t.name];
  }

  /// Follows the fill-ins of `fills` from `from` on, each text on the way held to `limit` bytes and
  /// the work charged to `meter`, until no placeholder of a fill-in is left, or up to the next
  /// fill-in whose name is not plain.
  ExpansionEnd follow(const FillInSequence& fills, Cursor from, std::uint64_t limit, WorkMeter& meter) {
    std::uint64_t size = text_.size();
    ExpansionEnd end = ExpansionEnd::followed;
    forEachFrom(fills, names_, from, [&](const TextFillIn& fill, std::uint32_t name, Cursor at) {
      // With no placeholder left only a name that is not plain can still be found.
      if (live_ == 0 && names_.allPlain()) return false;
      if (!names_.plain(name)) {
        end = ExpansionEnd::odd;
        stoppedAt_ = at;
        return false;
      }
      meter.charge(1, fill);
      const std::uint64_t n = count_[name];
      if (n == 0) return true;
      const std::string_view content = fill._tx_content.view();
      // The n placeholders stand in the text, so it is at least n placeholders long.
      const std::uint64_t rest = size - n * names_.placeholderLength(name);
      const std::uint64_t inserted = times(n, content.size());
      if (inserted >= std::numeric_limits<std::uint64_t>::max() || inserted > limit || rest > limit - inserted) {
        end = ExpansionEnd::tooLarge;
        culprit_ = &fill;
        return false;
      }
      const std::uint32_t c = contentOf(content, fill, meter);
      const std::vector<Token>& tokens = contents_[c].tokens;
      meter.charge(tokens.size() + 1, fill);
      if (applied_.size() >= maxApplied || resolvedCount_ + tokens.size() > maxResolved) {
        end = ExpansionEnd::unsure;
        return false;
      }
      count_[name] = 0;
      live_ -= n;
      for (const Token& t : tokens) count_[t.name] += n;
      live_ += n * tokens.size();
      applied_.push_back(Applied{&fill, name, c, resolvedCount_});
      resolvedCount_ += tokens.size();
      size = rest + inserted;
      return true;
    });
    size_ = size;
    return end;
  }

  /// Where `follow` stopped before a fill-in whose name is not plain.
  Cursor stoppedAt() const { return stoppedAt_; }
  /// Whether `follow` applied a fill-in.
  bool appliedAny() const { return !applied_.empty(); }
  /// The fill-in that `follow` found too large.
  const TextFillIn* culprit() const { return culprit_; }

  /// Whether the text after the fill-ins that `follow` applied holds only the placeholders the
  /// counts know of: for sure, or as checked by putting it together.
  bool exact() { return framed_ || result().has_value(); }

  /// The text after the fill-ins that `follow` applied, put together; nothing when it holds a
  /// placeholder of the sequence that the counts do not know of, made by a content with the text
  /// around it, which the fill-ins applied one after another might have filled.
  std::optional<std::string> result() {
    resolve();
    std::string out;
    out.reserve(size_);
    std::size_t from = 0;
    for (const Token& t : main_) {
      out.append(text_, from, t.start - from);
      from = t.start + names_.placeholderLength(t.name);
      const std::uint32_t by = first_[t.name];
      if (by == none) {
        out.append(text_, t.start, from - t.start);
        continue;
      }
      expandInto(by, out);
    }
    out.append(text_, from);
    if (framed_) return out;
    std::vector<std::uint64_t> count(names_.size());
    if (countPlaceholders(out, names_, count).first != live_) return std::nullopt;
    return out;
  }

 private:
  /// Beyond these the expansion leaves the filling to the fill-ins applied one after another.
  static constexpr std::size_t maxApplied = std::size_t{1} << 21;
  static constexpr std::size_t maxResolved = std::size_t{1} << 22;

  /// A content inserted by a fill-in, with its placeholders of the sequence.
  struct Content {
    std::string_view text;
    std::vector<Token> tokens;
    std::uint64_t literalBytes;  // the bytes outside those placeholders
  };
  /// A fill-in that replaced placeholders, in the order applied.
  struct Applied {
    const TextFillIn* fill;
    std::uint32_t name;
    std::uint32_t content;
    std::size_t firstResolved;    // where the fill-ins that fill its content's placeholders are kept
    std::uint64_t size = 0;       // the length of its content once filled
    std::uint32_t stands = none;  // the applied fill-in whose content stands for its filled content
  };

  /// The number of the content `text` of `fill`, its placeholders found (and its bytes charged to
  /// `meter`) the first time it is inserted.
  std::uint32_t contentOf(std::string_view text, const TextFillIn& fill, WorkMeter& meter) {
    auto [it, fresh] = contentNumbers_.try_emplace(Where{text.data(), text.size()}, static_cast<std::uint32_t>(contents_.size()));
    if (fresh) {
      meter.charge(text.size() + 1, fill);
      Tokens own = tokensOf(text, names_);
      framed_ = framed_ && own.framed;
      Content& c = contents_.emplace_back(Content{text, std::move(own.tokens), text.size()});
      for (const Token& t : c.tokens) c.literalBytes -= names_.placeholderLength(t.name);
    }
    return it->second;
  }

  /// For each applied fill-in, from the last: the applied fill-in that fills each placeholder of its
  /// content (the first of that name applied after it), the length of its filled content, the
  /// applied fill-in whose content stands for it (itself, unless its content is one placeholder and
  /// empty text around it).
  void resolve() {
    resolved_.assign(resolvedCount_, none);
    written_.assign(applied_.size(), notWritten);
    std::vector<std::uint32_t> next(names_.size(), none);
    for (std::size_t i = applied_.size(); i-- > 0;) {
      Applied& a = applied_[i];
      const Content& c = contents_[a.content];
      std::uint64_t size = c.literalBytes;
      std::size_t nonEmpty = c.literalBytes > 0 ? 2 : 0;  // text around the placeholders: no stand-in
      std::uint32_t only = none;
      for (std::size_t j = 0; j < c.tokens.size(); ++j) {
        const std::uint32_t by = next[c.tokens[j].name];
        resolved_[a.firstResolved + j] = by;
        const std::uint64_t length = by == none ? names_.placeholderLength(c.tokens[j].name) : applied_[by].size;
        size += length;
        if (length > 0) {
          ++nonEmpty;
          only = by;
        }
      }
      a.size = size;
      a.stands = nonEmpty == 1 && only != none ? applied_[only].stands : static_cast<std::uint32_t>(i);
      next[a.name] = static_cast<std::uint32_t>(i);
    }
    first_ = std::move(next);
  }

  /// Appends the filled content of the applied fill-in `by`, without recursion: a stack of the
  /// contents being written. A content written before is copied from where it was written, so each
  /// content's placeholders are gone through once, and the rest is copying bytes.
  void expandInto(std::uint32_t by, std::string& out) {
    const auto enter = [&](std::uint32_t applied) {
      const std::uint32_t stands = applied_[applied].stands;
      const std::uint64_t size = applied_[stands].size;
      if (size == 0) return;
      if (written_[stands] != notWritten) out.append(out, written_[stands], size);
      else stack_.push_back(Frame{stands, 0, 0, out.size()});
    };
    enter(by);
    while (!stack_.empty()) {
      const Frame f = stack_.back();
      const Content& c = contents_[applied_[f.applied].content];
      if (f.token == c.tokens.size()) {
        out.append(c.text, f.from);
        written_[f.applied] = f.begin;
        stack_.pop_back();
        continue;
      }
      const Token& t = c.tokens[f.token];
      const std::size_t end = t.start + names_.placeholderLength(t.name);
      out.append(c.text, f.from, t.start - f.from);
      stack_.back().token = f.token + 1;
      stack_.back().from = end;
      const std::uint32_t filledBy = resolved_[applied_[f.applied].firstResolved + f.token];
      if (filledBy == none) out.append(c.text, t.start, end - t.start);
      else enter(filledBy);
    }
  }

  /// A content being written.
  struct Frame {
    std::uint32_t applied;
    std::uint32_t token;  // the next placeholder of its content
    std::size_t from;     // where the text still to be written begins
    std::size_t begin;    // where its filled content begins in the result
  };
  static constexpr std::size_t notWritten = std::numeric_limits<std::size_t>::max();

  /// Where a content is stored: the same bytes are the same content.
  struct Where {
    const char* data;
    std::size_t size;
    friend bool operator==(const Where&, const Where&) = default;
  };
  struct WhereHash {
    std::size_t operator()(const Where& w) const {
      return std::hash<const char*>{}(w.data) ^ (std::hash<std::size_t>{}(w.size) * 31);
    }
  };

  const SequenceNames& names_;
  std::string_view text_;
  std::vector<Token> main_;          // the text's own placeholders of the sequence
  bool framed_;                      // whether its marks and those of the contents inserted are all in placeholders
  std::vector<std::uint64_t> count_; // per name: its placeholders in the text as it would stand
  std::uint64_t live_;               // all placeholders of the sequence in it
  std::uint64_t size_ = 0;           // the length of the text after the fill-ins applied
  const TextFillIn* culprit_ = nullptr;
  Cursor stoppedAt_;
  std::vector<Content> contents_;
  std::unordered_map<Where, std::uint32_t, WhereHash> contentNumbers_;
  std::vector<Applied> applied_;
  std::size_t resolvedCount_ = 0;
  std::vector<std::uint32_t> resolved_;  // per placeholder of an applied content: the applied fill-in that fills it
  std::vector<std::uint32_t> first_;     // per name: the first applied fill-in of that name
  std::vector<Frame> stack_;             // room for expandInto
  std::vector<std::size_t> written_;     // per applied fill-in: where its filled content was written first
};

/// `text` with every occurrence of the placeholder of `fill` replaced by its content, held to what
/// `budget` has left, the work charged to `meter`.
std::string replacePlaceholder(const TextFillIn& fill, const std::string& placeholder, const std::string& text,
                               const FillBudget& budget, WorkMeter& meter) {
  meter.charge(2 * text.size() + placeholder.size(), fill);  // found, then replaced
  std::optional<std::string> replaced = replaceAllWithin(budget.left, placeholder, fill._tx_content, text);
  if (!replaced) throw overBudget(budget, &fill);
  meter.charge(replaced->size(), fill);
  return std::move(*replaced);
}

/// Whether `text` holds the placeholder of `fill`, a name that is not plain: searched for.
bool holdsOddPlaceholder(const TextFillIn& fill, const std::string& placeholder, const std::string& text, WorkMeter& meter) {
  meter.charge(1 + text.size() + placeholder.size(), fill);
  return Needle(placeholder).findIn(text) != std::string::npos;
}

/// The fill-ins from `from` on applied one after another, each replacing every occurrence of its
/// placeholder in the text as it stands, each text on the way held to what `budget` has left. A
/// fill-in whose placeholder the text does not hold costs one unit of work: the placeholders of
/// plain names are counted whenever the text changes; a name that is not plain is searched for.
std::string fillOneAfterAnother(const FillInSequence& fills, const SequenceNames& names, Cursor from, std::string text,
                                const FillBudget& budget, WorkMeter& meter) {
  std::vector<std::uint64_t> count(names.size());
  std::uint64_t live = countPlaceholders(text, names, count).first;
  forEachFrom(fills, names, from, [&](const TextFillIn& fill, std::uint32_t name, Cursor) {
    if (names.allPlain() && live == 0) return false;
    meter.charge(1, fill);
    if (names.plain(name) && count[name] == 0) return true;
    const std::string placeholder = names.placeholder(name);
    if (!names.plain(name) && !holdsOddPlaceholder(fill, placeholder, text, meter)) return true;
    text = replacePlaceholder(fill, placeholder, text, budget, meter);
    const auto [found, lookedUp] = countPlaceholders(text, names, count);
    meter.charge(text.size() + lookupUnits * lookedUp, fill);
    live = found;
    return true;
  });
  return text;
}

/// `text`, which holds "${", filled from `fills` within `budget`. The fill-ins with plain names are
/// followed by expansion, up to each fill-in whose name is not plain, which is applied to the whole
/// text put together; where an expansion cannot be sure of its result, the fill-ins from where it
/// began are applied one after another.
std::string fillHoldingPlaceholders(const FillInSequence& fills, std::string text, FillBudget& budget) {
  WorkMeter meter(budget);
  const SequenceNames names(fills, meter);
  for (Cursor from;;) {
    std::optional<std::string> filled;
    Cursor odd;
    {
      Expansion expansion(names, text);
      switch (expansion.follow(fills, from, budget.left, meter)) {
        case ExpansionEnd::followed:
          if ((filled = expansion.result())) return std::move(*filled);
          break;
        case ExpansionEnd::odd:
          odd = expansion.stoppedAt();
          if (!expansion.appliedAny()) {
            filled = std::move(text);  // nothing applied: the text stands as it was
          } else if ((filled = expansion.result())) {
            meter.charge(filled->size(), fills.runs()[odd.run][odd.index]);  // put together for it
          }
          break;
        case ExpansionEnd::tooLarge:
          // Exactly where the fill-ins applied one after another pass the limit, unless the text on
          // the way held a placeholder that they would have filled and the counts do not know of.
          if (expansion.exact()) throw overBudget(budget, expansion.culprit());
          break;
        case ExpansionEnd::unsure:
          break;
      }
    }
    if (!filled) return fillOneAfterAnother(fills, names, from, std::move(text), budget, meter);
    text = std::move(*filled);
    // The fill-in whose name is not plain, and those right after it, each on the whole text.
    from = odd;
    forEachFrom(fills, names, odd, [&](const TextFillIn& fill, std::uint32_t name, Cursor at) {
      from = at;
      if (names.plain(name)) return false;
      meter.charge(1, fill);
      const std::string placeholder = names.placeholder(name);
      if (holdsOddPlaceholder(fill, placeholder, text, meter)) text = replacePlaceholder(fill, placeholder, text, budget, meter);
      from = Cursor{at.run, at.index + 1};
      return true;
    });
  }
}

}  // namespace

std::string fillPlaceholders(const FillInSequence& fills, std::string text, FillBudget& budget) {
  if (fills.empty()) return text;  // nothing is filled: the text is the drawing's own
  if (text.size() > budget.left) throw overBudget(budget, nullptr);
  // Every placeholder begins with "${": a text without one holds none, whatever the names.
  if (text.find("${") != std::string::npos) text = fillHoldingPlaceholders(fills, std::move(text), budget);
  budget.left -= text.size();
  return text;
}

std::string substituteFillIns(const std::vector<TextFillIn>& fills, std::string text, FillBudget& budget) {
  return fillPlaceholders(FillInSequence(fills), std::move(text), budget);
}

}  // namespace bp
