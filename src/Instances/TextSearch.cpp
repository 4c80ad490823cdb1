/*
 * Searches with a Knuth-Morris-Pratt border table, and lets memchr jump ahead wherever nothing is
 * half matched. Replacing goes over the text twice: the first pass works out the result's length
 * and gives up when it passes the limit, the second builds the result in room reserved once. The
 * other replacing functions wrap that one and differ in how they hand back the text and whether
 * they set a limit.
 */
#include "Instances/TextSearch.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace bp {

Needle::Needle(std::string_view needle) : needle_(needle), border_(needle.size(), 0) {
  // `k` is the border length of the prefix that ends before `i`; a mismatch falls back to the next
  // shorter border until one can be extended. "abab" gives 0, 0, 1, 2.
  for (std::size_t i = 1, k = 0; i < needle_.size(); ++i) {
    while (k > 0 && needle_[i] != needle_[k]) k = border_[k - 1];
    if (needle_[i] == needle_[k]) ++k;
    border_[i] = static_cast<std::uint32_t>(k);
  }
}

std::size_t Needle::findIn(std::string_view text, std::size_t from) const {
  SearchWork ignored;
  return findIn(text, from, ignored);
}

std::size_t Needle::findIn(std::string_view text, std::size_t from, SearchWork& work) const {
  const std::size_t m = needle_.size();
  if (m == 0 || from > text.size() || text.size() - from < m) return std::string_view::npos;
  const char* const data = text.data();
  const std::size_t n = text.size();
  std::size_t matched = 0;  // how much of the needle ends at the byte before `i`
  for (std::size_t i = from; i < n; ++i) {
    if (matched == 0) {
      // Nothing is half matched: the next candidate starts at the next copy of the first byte.
      if (n - i < m) return std::string_view::npos;
      // Only starts that leave room for the whole needle are scanned: with n = 10, i = 4 and m = 3
      // that is 4 bytes, positions 4 to 7. The check above keeps the count from wrapping.
      const void* first = std::memchr(data + i, needle_[0], n - i - m + 1);
      const std::size_t at = first ? static_cast<std::size_t>(static_cast<const char*>(first) - data) : n;
      work.skipped += at - i;
      ++work.skips;
      if (!first) return std::string_view::npos;
      i = at;
    }
    ++work.compared;
    while (matched > 0 && data[i] != needle_[matched]) matched = border_[matched - 1];
    // `i` is at the needle's last byte here: 3 bytes matched up to position 5 start at 3.
    if (data[i] == needle_[matched] && ++matched == m) return i + 1 - m;
  }
  return std::string_view::npos;
}

std::size_t occurrences(std::string_view needle, std::string_view text) {
  if (needle.empty()) return 0;
  const Needle search(needle);
  std::size_t count = 0;
  for (std::size_t at = search.findIn(text); at != std::string_view::npos; at = search.findIn(text, at + needle.size()))
    ++count;
  return count;
}

bool replaceAllInto(std::string& out, std::size_t limit, const Needle& needle, std::string_view replacement,
                    std::string_view text, SearchWork& work, std::size_t first) {
  const std::size_t m = needle.size();
  const auto search = [&](std::size_t from) { return needle.findIn(text, from, work); };
  // The result's length, known before it is built; a growing text stops being counted once it is too long.
  const std::size_t growth = replacement.size() > m ? replacement.size() - m : 0;
  // At most one of `growth` and `shrink` is nonzero, which keeps both unsigned: "&lt;" to "<"
  // shrinks by 3.
  const std::size_t shrink = m - std::min(m, replacement.size());
  std::size_t size = text.size();
  const std::size_t firstAt = search(first);
  for (std::size_t at = firstAt; at != std::string_view::npos; at = search(at + m)) {
    // Compares with the room left, so no sum can overflow: limit 10, size 8 and growth 3 stop
    // here, as 3 > 2.
    if (growth > limit - std::min(limit, size)) return false;
    size = size + growth - shrink;
  }
  // A shrinking text may start above the limit and end within it, so it is judged only after the
  // last occurrence.
  if (size > limit) return false;
  out.clear();
  out.reserve(size);
  std::size_t from = 0;
  for (std::size_t at = firstAt; at != std::string_view::npos; at = search(from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + m;
  }
  out.append(text, from);
  return true;
}

std::optional<std::string> replaceAllWithin(std::size_t limit, std::string_view needle, std::string_view replacement,
                                            std::string_view text) {
  if (needle.empty()) {  // no needle built here is empty
    if (text.size() > limit) return std::nullopt;
    return std::string(text);
  }
  SearchWork ignored;
  std::string out;
  if (!replaceAllInto(out, limit, Needle(needle), replacement, text, ignored)) return std::nullopt;
  return out;
}

std::string replaceAll(std::string_view needle, std::string_view replacement, std::string_view text) {
  return *replaceAllWithin(std::numeric_limits<std::size_t>::max(), needle, replacement, text);
}

}  // namespace bp
