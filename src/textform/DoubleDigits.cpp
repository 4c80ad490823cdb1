#include "textform/DoubleDigits.h"

#include <gmpxx.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace bp {

namespace {

// The compiler's 128-bit unsigned integer (`__extension__` marks it as intended beyond ISO C++).
__extension__ typedef unsigned __int128 U128;

constexpr std::uint64_t hiddenBit = std::uint64_t{1} << 52;
constexpr int leastExponent = -1074;

/// 10^k for 0 <= k <= 38, the powers that fit into 128 bits.
constexpr std::array<U128, 39> powersOfTen = [] {
  std::array<U128, 39> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

/// 10^k for k >= 0 as an integer of type Int.
template <class Int>
Int powerOfTen(int k);
/// 10^k as a 128-bit integer; callers stay below 10^39.
template <>
U128 powerOfTen<U128>(int k) {
  return powersOfTen[static_cast<std::size_t>(k)];
}
/// 10^k as a big integer.
template <>
mpz_class powerOfTen<mpz_class>(int k) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k));
  return p;
}

/// A digit 0..10 held in an integer.
int smallValue(const U128& d) { return static_cast<int>(d); }
int smallValue(const mpz_class& d) { return static_cast<int>(d.get_ui()); }

/// x = f times 2^q: the significand with the hidden bit of a normal number, the stored fraction of a
/// subnormal one.
struct Decomposed {
  std::uint64_t f;
  int q;
};

Decomposed decompose(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto fraction = bits & (hiddenBit - 1);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0) return {fraction, leastExponent};
  return {fraction | hiddenBit, biased - 1075};
}

/// The procedure on exact integers of type Int, which must hold every intermediate value.
template <class Int>
DecimalDigits generate(double x, Decomposed d) {
  const auto [f, q] = d;
  Int r, s, mPlus, mMinus;
  // r/s = x; mPlus/s and mMinus/s are half the gaps to the neighbouring doubles. Only the least
  // significand of a binade above the subnormals has a lower neighbour at half the distance.
  const bool narrowBelow = f == hiddenBit && q > leastExponent;
  if (q >= 0) {
    const Int gap = Int(1) << q;
    r = (Int(f) << q) * (narrowBelow ? 4 : 2);
    s = narrowBelow ? 4 : 2;
    mPlus = narrowBelow ? Int(gap * 2) : gap;
    mMinus = gap;
  } else {
    r = Int(f) * (narrowBelow ? 4 : 2);
    s = Int(1) << ((narrowBelow ? 2 : 1) - q);
    mPlus = narrowBelow ? 2 : 1;
    mMinus = 1;
  }

  // e: the least integer with r + m+ <= 10^e s. The logarithm only gives the first guess.
  const Int upper = r + mPlus;
  auto within = [&](int k) {
    if (k >= 0) return upper <= s * powerOfTen<Int>(k);
    return upper * powerOfTen<Int>(-k) <= s;
  };
  int e = static_cast<int>(std::ceil(std::log10(x)));
  while (!within(e)) ++e;
  while (within(e - 1)) --e;

  if (e >= 0) {
    s *= powerOfTen<Int>(e);
  } else {
    const Int scale = powerOfTen<Int>(-e);
    r *= scale;
    mPlus *= scale;
    mMinus *= scale;
  }

  DecimalDigits out;
  out.exponent = e;
  for (;;) {
    r *= 10;
    const int digit = smallValue(Int(r / s));
    r %= s;
    mPlus *= 10;
    mMinus *= 10;
    const bool low = r < mMinus;
    const bool high = r + mPlus > s;
    if (!low && !high) {
      out.digits += static_cast<char>('0' + digit);
      continue;
    }
    const bool takeLower = low && (!high || r * 2 < s);
    out.digits += static_cast<char>('0' + digit + (takeLower ? 0 : 1));
    return out;
  }
}

/// Whether every intermediate of the procedure fits into 128 bits. The final s stays below
/// 2^112 for -110 <= q <= 50 (for q >= 0 it is below 10 (r + m+) < 2^110, for q < 0 it is
/// 2^(2-q) or, when e >= 0, below 2^60), and no value of the procedure exceeds 16 s: r stays below
/// s, m+ passes s at most once before the loop stops, and the search for e looks one power of ten
/// beyond the answer at most.
bool fitsIn128(Decomposed d) { return d.q >= -110 && d.q <= 50; }

}  // namespace

DecimalDigits freeFormatDigits(double x) {
  const Decomposed d = decompose(x);
  if (fitsIn128(d)) return generate<U128>(x, d);
  return generate<mpz_class>(x, d);
}

DecimalDigits freeFormatDigitsBig(double x) { return generate<mpz_class>(x, decompose(x)); }

}  // namespace bp
