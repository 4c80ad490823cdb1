#pragma once
// The decimal digits of a positive finite double, by the exact free-format shortest-digit procedure.

#include <string>

namespace bp {

/// Digits d1..dn (d1 not zero) and exponent e of a value 0.d1d2...dn times 10^e.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
  friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

/// The free-format digits of a positive finite x: the fewest digits that lie strictly inside the
/// interval of values reading back to x, the nearer of two candidates, an exact half taking the
/// larger. Uses 128-bit integers where every intermediate provably fits, big integers elsewhere.
DecimalDigits freeFormatDigits(double x);

/// The same digits, always computed with big integers (the reference for the fast path).
DecimalDigits freeFormatDigitsBig(double x);

}  // namespace bp
