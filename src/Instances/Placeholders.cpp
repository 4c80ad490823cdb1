#include "Instances/Placeholders.h"

#include <cstdint>
#include <cstring>

namespace bp {

namespace {

/// Sixteen bytes, compared all at once.
using Bytes = unsigned char __attribute__((vector_size(16)));

/// The sixteen bytes at `at`.
Bytes bytesAt(const char* at) {
  Bytes b;
  std::memcpy(&b, at, sizeof b);
  return b;
}

/// Whether any of the sixteen is not zero.
bool anyOf(Bytes b) {
  std::uint64_t halves[2];
  std::memcpy(halves, &b, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

std::size_t findOpening(std::string_view text, std::size_t from, std::uint64_t& steps) {
  const char* const data = text.data();
  const std::size_t n = text.size();
  while (from + 1 < n) {
    ++steps;
    const void* dollar = std::memchr(data + from, '$', n - 1 - from);
    if (!dollar) return std::string_view::npos;
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(dollar) - data);
    if (data[at + 1] == '{') return at;
    // Where "$" stands often, the next places are looked at sixteen at a time for "$" before "{".
    for (const std::size_t end = ++at + 64; at + 17 <= n && at < end; at += 16) {
      ++steps;
      const Bytes found = (bytesAt(data + at) == '$') & (bytesAt(data + at + 1) == '{');
      if (!anyOf(reinterpret_cast<Bytes>(found))) continue;
      while (data[at] != '$' || data[at + 1] != '{') ++at;
      return at;
    }
    from = at;
  }
  return std::string_view::npos;
}

std::size_t findBrace(std::string_view text, std::size_t from, std::uint64_t& steps) {
  const char* const data = text.data();
  const std::size_t n = text.size();
  for (; from + 16 <= n; from += 16) {
    ++steps;
    const Bytes b = bytesAt(data + from);
    if (anyOf(reinterpret_cast<Bytes>((b == '{') | (b == '}')))) break;
  }
  ++steps;
  for (; from < n; ++from)
    if (isBrace(data[from])) return from;
  return std::string_view::npos;
}

std::size_t countMarks(std::string_view text) {
  // Sixteen bytes at a time.
  const char* const data = text.data();
  const std::size_t n = text.size();
  std::size_t count = 0, i = 0;
  while (n - i >= 16) {
    // Each lane counts at most 255 blocks before the lanes are added up.
    Bytes lanes = {};
    for (std::size_t blocks = std::min<std::size_t>((n - i) / 16, 255); blocks > 0; --blocks, i += 16) {
      const Bytes b = bytesAt(data + i);
      lanes -= reinterpret_cast<Bytes>((b == '$') | (b == '{') | (b == '}'));
    }
    for (std::size_t k = 0; k < sizeof lanes; ++k) count += lanes[k];
  }
  for (; i < n; ++i) count += isPlaceholderMark(data[i]) ? 1 : 0;
  return count;
}

bool mayStandInFramedText(std::string_view name) {
  const std::string placeholder = placeholderOf(name);
  std::size_t marks = 0;
  forEachPlainPlaceholder(placeholder, [&](std::size_t, std::string_view inner) { marks += marksOf(inner); });
  return isFramed(placeholder, marks);
}

}  // namespace bp
