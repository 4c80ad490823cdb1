#pragma once
// Filling by expansion: the placeholders of each name counted from fill-in to fill-in, the text
// put together once at the end.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Instances/FillInContents.h"
#include "Instances/FillingMemo.h"
#include "Instances/FillingWork.h"

namespace bp {

/// How a filling by expansion ended.
enum class ExpansionEnd {
  followed,  // every fill-in followed: the result can be put together
  odd,       // stopped at a fill-in whose name is not plain and whose placeholder the text holds
  tooLarge,  // a fill-in would make the text larger than the limit
  unsure,    // the expansion grew past its own bounds, or its result is not what it counted
};

/// Filling by expansion. The number of placeholders of each name is followed from fill-in to
/// fill-in, without building the text on the way; then the result is put together once, each copy
/// of a content read where the content is stored. That gives what the fill-ins applied one after
/// another give as long as no placeholder is made by an inserted content together with the text
/// around it: every placeholder of a name of the sequence is then one the counts know of. It holds
/// for sure where every "$", "{" and "}" of the text and of the inserted contents is part of a
/// placeholder with a plain name (the text is framed): a placeholder of the result then opens with
/// the "${" of one of those, and is that one. Otherwise the result is checked for it, so that the
/// filling can go one fill-in after another where it does not hold. A fill-in whose name is not
/// plain is looked for in the text put together, unless its placeholder cannot stand in a framed
/// text that the text is; where the text holds it, the expansion stops there.
class Expansion {
 public:
  /// The expansion of `text` by the fill-ins of `seq`, from the texts' shared `memo`; the reading
  /// of the text is charged to `first`, the fill-in it starts from.
  Expansion(FillingMemo& memo, Sequence& seq, std::string_view text, const TextFillIn& first, WorkMeter& meter);

  /// Follows the fill-ins from `from` on, each text on the way held to `limit` bytes, until no
  /// placeholder of a fill-in is left, or up to a fill-in whose name is not plain and whose
  /// placeholder the text holds.
  ExpansionEnd follow(Cursor from, std::uint64_t limit);

  /// Where `follow` stopped at a fill-in whose name is not plain.
  Cursor stoppedAt() const { return stoppedAt_; }
  /// Where that fill-in's placeholder first stands in the text put together.
  std::size_t heldAt() const { return heldAt_; }
  /// The fill-in that `follow` found too large.
  const TextFillIn* culprit() const { return culprit_; }
  /// Whether the text and the contents that `follow` inserted are framed, so that the counts know
  /// every placeholder of the text on the way.
  bool framed() const { return framed_; }

  /// The text after the fill-ins that `follow` applied, put together (the work charged to `by`);
  /// nothing when it holds a placeholder of the sequence that the counts do not know of, made by a
  /// content with the text around it, which the fill-ins applied one after another might have filled.
  std::optional<std::string> result(const TextFillIn& by);

  // What the walk over the sequence may skip (`forEachFrom`):
  /// How many fill-ins from the `j`th of a reading of `run` on leave the text as it is, the work
  /// charged to `fill`, the fill-in there; none when the text holds placeholders of many names.
  std::size_t quietAhead(const RunNames& run, std::size_t j, const TextFillIn& fill);
  /// Whether the text stands as it stood a reading of the run's records ago, at `at`, the start of
  /// a reading (`fill` the fill-in there), the start before asked about when `next`: the text put
  /// together is compared where it is as long as at the start of the reading before, and short, a
  /// few times for each expansion.
  bool sameAsAReadingAgo(Cursor at, const TextFillIn& fill, bool next);

 private:
  /// Beyond these the expansion leaves the filling to the fill-ins applied one after another.
  static constexpr std::size_t maxApplied = std::size_t{1} << 21;
  static constexpr std::size_t maxResolved = std::size_t{1} << 22;
  /// The longest text compared with the one a reading ago, and how many such comparisons may fail.
  static constexpr std::uint64_t maxComparedBytes = std::uint64_t{1} << 20;
  static constexpr int maxUnequalReadings = 8;

  /// A fill-in that replaced placeholders, in the order applied.
  struct Applied {
    const TextFillIn* fill;
    std::uint32_t name;
    std::uint32_t content;
    std::size_t firstResolved;        // where the fill-ins that fill its content's names are kept
    std::uint64_t at;                 // its position in the sequence
    std::uint64_t size = 0;           // the length of its content once filled
    std::uint32_t stands = noNumber;  // the applied fill-in whose content stands for its filled content
  };

  /// A content being written.
  struct Frame {
    std::uint32_t applied;
    std::uint32_t token;         // the next row of placeholders of its content
    std::size_t from;            // where the text still to be written begins
    std::size_t begin;           // where its filled content begins in the result
    bool keep;                   // whether it is kept for the texts after once written
    std::size_t rowFrom = 0;     // where the filled row of placeholders last begun is written
    std::uint32_t copiesOwed = 0;  // the copies of it still to write
  };
  static constexpr std::size_t notWritten = std::numeric_limits<std::size_t>::max();

  /// The most names whose placeholders the text holds for which the fill-ins that fill none of
  /// them are skipped without being looked at.
  static constexpr std::size_t maxSkippingNames = 8;

  /// Notes that the text holds placeholders of the sequence's name `name`.
  void nowLive(std::uint32_t name);
  /// Notes that it holds none.
  void noLongerLive(std::uint32_t name);

  /// Whether a fill-in whose name is not plain may still find its placeholder in the text.
  bool anyOddMayStand() const { return framed_ ? seq_.anyFramableOdd : seq_.anyOdd; }

  /// Puts the text together into `built_` (in the room of the text put together before), unless it
  /// stands there already: false when it holds placeholders the counts do not know of.
  bool putTogether(const TextFillIn& by);

  /// For each applied fill-in, from the last: the applied fill-in that fills each name of its
  /// content (the first of that name applied after it), the length of its filled content, the
  /// applied fill-in whose content stands for it (itself, unless its filled content is exactly
  /// the filled content of one placeholder). Leaves in `memo_.next` the first applied fill-in of
  /// each name.
  void resolve(const TextFillIn& by);

  /// Appends the filled content of the applied fill-in `filler`, without recursion: a stack of the
  /// contents being written. A content written before is copied from where it was written, or from
  /// where it was kept for the texts after, so each content's placeholders are gone through once,
  /// and the rest is copying bytes.
  void expandInto(std::uint32_t filler, std::string& out);

  /// The key under which the filled content of the applied fill-in `applied` is kept for the texts
  /// after, when it is worth keeping.
  std::optional<FilledKey> keyOf(std::uint32_t applied);

  FillingMemo& memo_;
  Sequence& seq_;
  WorkMeter& meter_;
  bool tooLong_ = false;
  Content main_;                  // the text's own placeholders
  bool framed_ = true;            // whether the text and the contents inserted are framed
  std::uint64_t live_ = 0;        // all placeholders of the sequence's names in the text as it would stand
  std::vector<std::uint32_t> liveNames_;  // the names of those placeholders
  std::uint64_t size_ = 0;        // the length of the text after the fill-ins applied
  std::uint64_t followedTo_ = 0;  // the position up to which fill-ins were followed
  const TextFillIn* culprit_ = nullptr;
  Cursor stoppedAt_;
  std::size_t heldAt_ = std::string::npos;
  std::vector<Applied> applied_;
  std::size_t resolvedCount_ = 0;
  std::vector<std::uint32_t> resolved_;  // per name of an applied content: the applied fill-in that fills it
  std::vector<Frame> stack_;             // room for expandInto
  std::vector<std::size_t> written_;     // per applied fill-in: where its filled content was written first
  std::string built_;                    // the text put together
  bool builtStands_ = false;             // whether it stands for the fill-ins applied so far
  // The text at the start of the last reading of a run, to be compared with at the next.
  std::size_t readingRun_ = std::numeric_limits<std::size_t>::max();
  std::uint64_t readingSize_ = 0;
  std::optional<std::string> readingText_;
  int unequalReadings_ = 0;
  // Whether readings were skipped: the contents applied before stand filled by fewer fill-ins than
  // their positions say, so none is kept for the texts after, or taken from them.
  bool skippedReadings_ = false;
};

}  // namespace bp
