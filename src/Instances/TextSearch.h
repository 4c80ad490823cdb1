#pragma once
// Finding and replacing every occurrence of a text in another, in time linear in both.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

/// What searches read: the bytes skipped over on the way to the needle's first byte, how many times
/// they skipped, and the bytes compared one by one. Skipping runs many times faster than comparing.
struct SearchWork {
  std::uint64_t skipped = 0;
  std::uint64_t skips = 0;
  std::uint64_t compared = 0;
};

/// A non-empty text searched for in other texts. A search takes time linear in the part of the
/// text it reads, whatever the two hold: the needle's borders are worked out once (Knuth, Morris
/// and Pratt), and a search skips ahead to the needle's first byte where nothing is half matched.
class Needle {
 public:
  /// The needle `needle`, which must not be empty.
  explicit Needle(std::string_view needle);

  /// Where the needle first stands in `text` from `from` on, or npos.
  std::size_t findIn(std::string_view text, std::size_t from = 0) const;
  /// `findIn`, adding what the search read to `work`.
  std::size_t findIn(std::string_view text, std::size_t from, SearchWork& work) const;
  /// The needle's length.
  std::size_t size() const { return needle_.size(); }

 private:
  std::string needle_;
  std::vector<std::uint32_t> border_;  // border_[i]: the longest proper border of needle_[0..i]
};

/// Puts into `out`, whose room is reused, `text` with every occurrence of `needle` replaced by
/// `replacement`, occurrences found left to right without overlap before any is replaced, the first
/// of them at `first` or after it; false, and nothing built, when the result would be longer than
/// `limit` bytes. What the searches read is added to `work`. `text` must not be `out`.
bool replaceAllInto(std::string& out, std::size_t limit, const Needle& needle, std::string_view replacement,
                    std::string_view text, SearchWork& work, std::size_t first = 0);
/// `text` with every occurrence of the non-empty `needle` replaced by `replacement`, as
/// `replaceAllInto` puts it; nothing, and nothing built, when it would be longer than `limit` bytes.
std::optional<std::string> replaceAllWithin(std::size_t limit, std::string_view needle, std::string_view replacement,
                                            std::string_view text);
/// `text` with every occurrence of the non-empty `needle` replaced by `replacement`, occurrences
/// found left to right without overlap before any is replaced.
std::string replaceAll(std::string_view needle, std::string_view replacement, std::string_view text);
/// How many times the non-empty `needle` stands in `text`, counted left to right without overlap.
std::size_t occurrences(std::string_view needle, std::string_view text);

}  // namespace bp
