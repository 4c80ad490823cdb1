// The digits of the double form against the shortest round-trip digits.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "textform/DoubleDigits.h"
#include "textform/Primitives.h"

namespace bp {
namespace {

/// The shortest round-trip digits of a positive finite x, in the same shape as the free-format ones.
DecimalDigits shortestRoundTrip(double x) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific).ptr;
  const std::string text(buffer, end);
  const auto ePos = text.find('e');
  DecimalDigits d;
  for (char c : text.substr(0, ePos))
    if (c != '.') d.digits += c;
  d.exponent = std::stoi(text.substr(ePos + 1)) + 1;
  return d;
}

/// The exact value 0.d1...dn times 10^e.
mpq_class valueOf(const DecimalDigits& d) {
  mpz_class digits(d.digits), scale;
  const int shift = d.exponent - static_cast<int>(d.digits.size());
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(shift)));
  mpq_class v = shift >= 0 ? mpq_class(digits * scale) : mpq_class(digits, scale);
  v.canonicalize();
  return v;
}

/// Why the free-format digits of x may differ from the shortest round-trip digits `d`: `d` lies
/// exactly on an end of the interval of values reading back to x (which the free format leaves
/// out), or x lies exactly half-way between `d` and its neighbour of the same length (which the
/// free format settles towards the larger).
bool freeFormatMayDiffer(double x, const DecimalDigits& d) {
  const mpq_class exact(x), candidate = valueOf(d);
  const mpq_class below = (exact + mpq_class(std::nextafter(x, 0.0))) / 2;
  const mpq_class above = (exact + mpq_class(std::nextafter(x, std::numeric_limits<double>::infinity()))) / 2;
  if (candidate == below || candidate == above) return true;
  DecimalDigits unit{"1", d.exponent - static_cast<int>(d.digits.size()) + 1};
  return abs(candidate - exact) * 2 == valueOf(unit);
}

/// The decimal of fewest digits strictly inside the interval of values reading back to x, the
/// nearer of two, the larger of two equally near: found by trying every scale from the top down.
DecimalDigits nearestInsideOpenInterval(double x) {
  const mpq_class exact(x);
  const mpq_class below = (exact + mpq_class(std::nextafter(x, 0.0))) / 2;
  const mpq_class above = (exact + mpq_class(std::nextafter(x, std::numeric_limits<double>::infinity()))) / 2;
  for (int t = static_cast<int>(std::ceil(std::log10(x))) + 1;; --t) {
    const mpq_class unit = valueOf(DecimalDigits{"1", t + 1});
    const mpz_class lower = mpz_class(exact / unit);  // truncates: exact is positive
    std::optional<mpz_class> best;
    for (const mpz_class& c : {mpz_class(lower), mpz_class(lower + 1)}) {
      const mpq_class v = c * unit;
      if (v <= below || v >= above) continue;
      if (!best || abs(v - exact) <= abs(*best * unit - exact)) best = c;
    }
    if (!best) continue;
    std::string digits = best->get_str();
    const int exponent = static_cast<int>(digits.size()) + t;
    while (digits.back() == '0') digits.pop_back();
    return {digits, exponent};
  }
}

/// The text of x's form, read back.
double readBack(const std::string& text) {
  double y = 0;
  std::from_chars(text.data(), text.data() + text.size(), y);
  return y;
}

/// Checks the form of one positive finite x: both digit procedures agree, the text reads back
/// to x, and the digits are the shortest round-trip digits unless the open interval or an exact
/// half settle otherwise, in which case they are the nearest shortest decimal inside that
/// interval. Counts the values whose digits differ from the shortest round-trip digits.
void checkOne(double x, int& differing) {
  SCOPED_TRACE(testing::Message() << "x = " << std::hexfloat << x);
  const DecimalDigits free = freeFormatDigits(x);
  const DecimalDigits shortest = shortestRoundTrip(x);
  ASSERT_EQ(free, freeFormatDigitsBig(x));
  std::string text;
  doubleForm(text, 0, x);
  ASSERT_EQ(readBack(text), x) << text;
  if (free != shortest) {
    ASSERT_TRUE(freeFormatMayDiffer(x, shortest)) << text << " against " << shortest.digits;
    ASSERT_EQ(free, nearestInsideOpenInterval(x)) << text;
    ++differing;
  }
}

double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

TEST(TextformDouble, RandomBitPatterns) {
  std::mt19937_64 random(20240611);
  int differing = 0;
  for (int i = 0; i < 200000; ++i) {
    const double x = fromBits(random() & 0x7FFF'FFFF'FFFF'FFFF);
    if (!std::isfinite(x) || x == 0) continue;
    checkOne(x, differing);
  }
}

TEST(TextformDouble, RandomValuesWhereThe128BitPathApplies) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::uint64_t> biased(1075 - 110, 1075 + 50);
  int differing = 0;
  for (int i = 0; i < 200000; ++i) {
    const double x = fromBits((biased(random) << 52) | (random() & ((std::uint64_t{1} << 52) - 1)));
    checkOne(x, differing);
  }
  // Short decimals as drawings give them.
  for (int i = 0; i < 100000; ++i) checkOne(static_cast<double>(random() % 10000000) / 1000 + 0.001, differing);
}

TEST(TextformDouble, PowersBoundariesAndSubnormals) {
  std::vector<double> xs;
  for (int k = -323; k <= 308; ++k) xs.push_back(std::strtod(("1e" + std::to_string(k)).c_str(), nullptr));
  for (int k = -1074; k <= 1023; ++k) {
    const double p = std::ldexp(1.0, k);
    xs.insert(xs.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), 3 * p});
  }
  for (std::uint64_t bits = 1; bits < 5000; ++bits) xs.push_back(fromBits(bits));
  for (std::uint64_t bits = 0x000F'FFFF'FFFF'FFFF; bits > 0x000F'FFFF'FFFF'0000; --bits) xs.push_back(fromBits(bits));
  for (std::uint64_t bits = 0x0010'0000'0000'0000; bits < 0x0010'0000'0001'0000; ++bits) xs.push_back(fromBits(bits));
  // Exact halves between two candidates of the same length.
  for (int k = 0; k < 2000; ++k) xs.push_back(std::ldexp(1.0, 50) + 0.25 + 2 * k);
  xs.push_back(std::numeric_limits<double>::max());
  int differing = 0;
  for (double x : xs)
    if (std::isfinite(x) && x > 0) checkOne(x, differing);
  // The powers of ten and the exact halves must have shown both reasons for extra or other digits.
  EXPECT_GT(differing, 1000);
}

TEST(TextformDouble, OpenIntervalDemandsMoreDigits) {
  // 10^23 lies exactly on the upper end of the interval of the double nearest to it.
  EXPECT_EQ(shortestRoundTrip(1e23).digits, "1");
  EXPECT_EQ(freeFormatDigits(1e23), (DecimalDigits{"9999999999999999", 23}));
  // 2^50 + 0.25 lies half-way between ...624.2 and ...624.3: the larger is taken.
  EXPECT_EQ(shortestRoundTrip(1125899906842624.25).digits, "11258999068426242");
  EXPECT_EQ(freeFormatDigits(1125899906842624.25).digits, "11258999068426243");
  // 150297813550282000 lies exactly on the upper end; so does the 16-digit candidate, the same
  // number, and the free format needs two digits more than the shortest round-trip form.
  const double x = 0x1.0afb8855975a8p+57;
  EXPECT_EQ(shortestRoundTrip(x).digits, "150297813550282");
  EXPECT_EQ(freeFormatDigits(x), (DecimalDigits{"15029781355028198", 18}));
}

}  // namespace
}  // namespace bp
