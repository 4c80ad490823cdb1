#include "FromXmlHtmlNodes/Numbers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "base/Failure.h"

namespace bp {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Every byte of a UTF-8 sequence that encodes a non-ASCII character is 0x80 or above, so testing bytes
// finds exactly the ASCII characters.
bool isNumberCharacter(char c) { return isDigit(c) || c == '.' || c == ','; }

/// Whether `kept` is one or more digits, optionally followed by a full stop and one or more digits.
bool hasNumberForm(std::string_view kept) {
  auto digitsEnd = [&](std::size_t from) {
    while (from < kept.size() && isDigit(kept[from])) ++from;
    return from;
  };
  std::size_t intEnd = digitsEnd(0);
  if (intEnd == 0) return false;
  if (intEnd == kept.size()) return true;
  if (kept[intEnd] != '.') return false;
  std::size_t fracEnd = digitsEnd(intEnd + 1);
  return fracEnd > intEnd + 1 && fracEnd == kept.size();
}

}  // namespace

double textToDouble(std::string_view text) {
  std::string kept;
  std::ranges::copy_if(text, std::back_inserter(kept), isNumberCharacter);
  if (!hasNumberForm(kept))
    throw Failure("can't read the number " + quotedInMessage(text, '"') + ": its digits, full stops and commas " +
                  quotedInMessage(kept, '"') + " are not digits with at most one full stop between them");
  double value = 0;
  auto [end, ec] = std::from_chars(kept.data(), kept.data() + kept.size(), value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // Out of range is either too large for a double (the integer part has a digit other than zero)
    // or so small that it rounds to zero; every nonzero value that rounds to a subnormal is read.
    std::string_view intPart = std::string_view(kept).substr(0, kept.find('.'));
    bool large = intPart.find_first_not_of('0') != std::string_view::npos;
    return large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

std::optional<Word> digitsToWord(std::string_view text) {
  std::optional<Word> value;
  for (char c : text) {
    // Unsigned arithmetic wraps around, which is the reduction modulo 2^32.
    if (isDigit(c)) value = static_cast<Word>(value.value_or(0) * 10u + static_cast<Word>(c - '0'));
  }
  return value;
}

}  // namespace bp
