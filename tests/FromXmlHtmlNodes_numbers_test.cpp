// Reading coordinates and timeouts from shape texts.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "FromXmlHtmlNodes/Numbers.h"
#include "base/Failure.h"

namespace bp {
namespace {

/// The exact decimal expansion of 2^-n, written without exponent.
std::string exactPowerOfHalf(int n) {
  // 2^-n equals 5^n / 10^n, so the digits of 5^n, shifted n places behind the point, are the exact
  // expansion.
  std::vector<int> digits{1};  // 5^n, least significant digit first
  for (int i = 0; i < n; ++i) {
    int carry = 0;
    for (int& d : digits) {
      // The largest value is 9 * 5 + 4 = 49, so the carry stays below 10 and one extra digit at
      // the end is enough.
      int v = d * 5 + carry;
      d = v % 10;
      carry = v / 10;
    }
    if (carry) digits.push_back(carry);
  }
  // Zeros fill up to n decimal places: for n = 4, 625 has three digits and gives "0.0625". n must
  // be at least 1; for 0 the unsigned difference would wrap around.
  std::string out = "0." + std::string(n - digits.size(), '0');
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) out += static_cast<char>('0' + *it);
  return out;
}

TEST(ReaderTextToDouble, KeepsDigitsFullStopsAndCommas) {
  struct Case {
    std::string text;
    double value;
  };
  // Other characters are dropped before reading, so "1.5e-3cm" becomes "1.53" and not an exponent
  // form. A full-width digit is dropped too.
  const std::vector<Case> cases{
      {"1.5cm", 1.5},     {"12cm", 12.0},     {"007.50", 7.5},       {"-2.25cm", 2.25},
      {"15mm", 15.0},     {"1.5in", 1.5},     {"(1.5cm", 1.5},       {"2cm)", 2.0},
      {"1.5e-3cm", 1.53}, {"0.1", 0.1},       {"\u00A01\u2009cm", 1.0}, {"\uFF11" "2", 2.0},
      {"0", 0.0},         {"9007199254740993", 9007199254740992.0},  // halfway: rounds to the even double
      {"9007199254740995", 9007199254740996.0},
  };
  for (const Case& c : cases) EXPECT_EQ(textToDouble(c.text), c.value) << c.text;
}

TEST(ReaderTextToDouble, RoundsCorrectlyAtTheEndsOfTheRange) {
  char largest[400];
  std::snprintf(largest, sizeof largest, "%.0f", DBL_MAX);
  EXPECT_EQ(textToDouble(largest), DBL_MAX);
  // This is 10^309, beyond DBL_MAX, which is about 1.8 * 10^308.
  EXPECT_EQ(textToDouble("1" + std::string(309, '0')), std::numeric_limits<double>::infinity());
  EXPECT_EQ(textToDouble("1" + std::string(400, '0') + ".5"), std::numeric_limits<double>::infinity());

  const std::string halfSmallest = exactPowerOfHalf(1075);  // halfway between zero and the smallest subnormal
  EXPECT_EQ(textToDouble(exactPowerOfHalf(1074)), DBL_TRUE_MIN);
  // One more digit lifts the value just above the tie, so it must round up; this catches a reader
  // that cuts off long inputs.
  EXPECT_EQ(textToDouble(halfSmallest + "1"), DBL_TRUE_MIN);
  EXPECT_EQ(textToDouble(halfSmallest), 0.0);  // a tie rounds to the even neighbour, zero
  EXPECT_EQ(textToDouble("0." + std::string(400, '0') + "1"), 0.0);
  EXPECT_EQ(textToDouble("000." + std::string(330, '0') + "1"), 0.0);
  EXPECT_EQ(textToDouble("0." + std::string(320, '0') + "4"), 4e-321);  // subnormal
  EXPECT_FALSE(std::signbit(textToDouble("-0.0")));
}

TEST(ReaderTextToDouble, OtherFormsFail) {
  // Commas survive the filtering and then spoil the number. A full stop needs digits on both
  // sides, and the full-width digit leaves nothing to read.
  for (const char* text : {"1,5cm", "1,000.5", "1.cm", ".5cm", "1.2.3", "cm", "", "\uFF11"}) {
    try {
      textToDouble(text);
      ADD_FAILURE() << text << " was read";
    } catch (const Failure& f) {
      EXPECT_NE(std::string(f.what()).find("\"" + std::string(text) + "\""), std::string::npos) << f.what();
    }
  }
}

TEST(ReaderDigitsToWord, DigitsReadAsOneNumberModulo2To32) {
  struct Case {
    std::string text;
    std::optional<Word> value;
  };
  // Non-digits are skipped, so "1.5" gives 15. Overflow wraps: 4294967326 is 2^32 + 30 and gives
  // 30.
  const std::vector<Case> cases{
      {"Wait 30 s", 30},   {"1.5", 15},          {"1 000", 1000},        {"-5", 5},
      {"007", 7},          {"0", 0},             {"", std::nullopt},     {"no digits", std::nullopt},
      {"\uFF13\uFF10", std::nullopt},            {"\u0663\u0660", std::nullopt},
      {"4294967295", 4294967295u},               {"4294967296", 0},      {"4294967326", 30},
      {"00000000000000000000000000042", 42},     {"18446744073709551617", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(digitsToWord(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace bp
