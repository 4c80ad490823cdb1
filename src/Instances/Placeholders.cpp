#include "Instances/Placeholders.h"

#include <cstring>

namespace bp {

std::size_t findOpening(std::string_view text, std::size_t from) {
  const char* const data = text.data();
  const std::size_t n = text.size();
  while (from + 1 < n) {
    const void* dollar = std::memchr(data + from, '$', n - 1 - from);
    if (!dollar) return std::string_view::npos;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(dollar) - data);
    if (data[at + 1] == '{') return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

std::size_t countMarks(std::string_view text) {
  // Sixteen bytes at a time.
  using Bytes = unsigned char __attribute__((vector_size(16)));
  const char* const data = text.data();
  const std::size_t n = text.size();
  std::size_t count = 0, i = 0;
  while (n - i >= 16) {
    // Each lane counts at most 255 blocks before the lanes are added up.
    Bytes lanes = {};
    for (std::size_t blocks = std::min<std::size_t>((n - i) / 16, 255); blocks > 0; --blocks, i += 16) {
      Bytes b;
      std::memcpy(&b, data + i, sizeof b);
      lanes -= reinterpret_cast<Bytes>((b == '$') | (b == '{') | (b == '}'));
    }
    for (std::size_t k = 0; k < sizeof lanes; ++k) count += lanes[k];
  }
  for (; i < n; ++i) count += isPlaceholderMark(data[i]) ? 1 : 0;
  return count;
}

bool mayStandInFramedText(std::string_view name) {
  const std::string placeholder = "${" + std::string(name) + "}";
  std::size_t placeholders = 0;
  forEachPlainPlaceholder(placeholder, [&](std::size_t, std::string_view) { ++placeholders; });
  return isFramed(placeholder, placeholders);
}

}  // namespace bp
