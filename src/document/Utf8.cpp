/*
 * Checks the bytes sequence by sequence: the lead byte sets the length and the second byte's
 * range, and a bad sequence is reported at its lead byte.
 */
#include "document/Utf8.h"

#include <cstdint>

namespace bp::doc {

std::optional<std::size_t> firstInvalidUtf8(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t b = byte(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b == 0xE0) length = 3, low = 0xA0;  // no overlong forms
    else if (b == 0xED) length = 3, high = 0x9F;  // no surrogates
    else if (b >= 0xE1 && b <= 0xEF) length = 3;
    else if (b == 0xF0) length = 4, low = 0x90;  // no overlong forms
    else if (b >= 0xF1 && b <= 0xF3) length = 4;
    else if (b == 0xF4) length = 4, high = 0x8F;  // nothing above U+10FFFF
    else return i;
    // The length test comes first to keep the reads inside s: E2 82 alone fails at 0.
    if (i + length > s.size() || byte(i + 1) < low || byte(i + 1) > high) return i;
    // Later bytes have no narrowed range; their top two bits must be 10.
    for (std::size_t k = 2; k < length; ++k)
      if ((byte(i + k) & 0xC0) != 0x80) return i;
    i += length;
  }
  return std::nullopt;
}

}  // namespace bp::doc
