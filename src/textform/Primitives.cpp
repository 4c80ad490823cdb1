#include "textform/Primitives.h"

#include <array>
#include <charconv>
#include <cmath>

#include "textform/DoubleDigits.h"

namespace bp {

namespace {

/// The escapes of the code points U+0000 to U+001F.
constexpr std::array<std::string_view, 32> controlEscapes = {
    "\\NUL", "\\SOH", "\\STX", "\\ETX", "\\EOT", "\\ENQ", "\\ACK", "\\a",   "\\b",   "\\t",   "\\n",
    "\\v",   "\\f",   "\\r",   "\\SO",  "\\SI",  "\\DLE", "\\DC1", "\\DC2", "\\DC3", "\\DC4", "\\NAK",
    "\\SYN", "\\ETB", "\\CAN", "\\EM",  "\\SUB", "\\ESC", "\\FS",  "\\GS",  "\\RS",  "\\US"};

/// Whether a byte stands for itself inside the quotes.
constexpr bool isPlain(unsigned char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; }

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Appends the decimal digits of n.
void appendDecimal(std::string& out, std::uint32_t n) {
  char buffer[10];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  out.append(buffer, end);
}

/// The code point that starts at text[i] and the number of bytes it takes. A byte that does not
/// start a complete sequence stands for itself, so reading never passes the end of the text.
std::pair<std::uint32_t, std::size_t> decodeAt(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || i + length > text.size()) return {lead, 1};
  std::uint32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return {lead, 1};
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, length};
}

/// Writes the positive finite magnitude x in fixed or exponent notation.
void positiveForm(std::string& out, double x) {
  const DecimalDigits d = freeFormatDigits(x);
  const std::string_view digits = d.digits;
  const int e = d.exponent;
  if (e < 0 || e > 7) {
    out += digits[0];
    out += '.';
    if (digits.size() > 1) {
      out += digits.substr(1);
    } else {
      out += '0';
    }
    out += 'e';
    char buffer[8];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, e - 1).ptr);
  } else if (e == 0) {
    out += "0.";
    out += digits;
  } else {
    const auto whole = static_cast<std::size_t>(e);
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
      out += ".0";
    } else {
      out += digits.substr(0, whole);
      out += '.';
      out += digits.substr(whole);
    }
  }
}

}  // namespace

void quotedForm(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t plainEnd = i;
    while (plainEnd < text.size() && isPlain(static_cast<unsigned char>(text[plainEnd]))) ++plainEnd;
    out.append(text.data() + i, plainEnd - i);
    i = plainEnd;
    if (i == text.size()) break;

    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"') {
      out += "\\\"";
      ++i;
    } else if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (c < 0x20) {
      out += controlEscapes[c];
      ++i;
      // "\SO" followed by "H" would read as "\SOH".
      if (c == 0x0E && i < text.size() && text[i] == 'H') out += "\\&";
    } else if (c == 0x7F) {
      out += "\\DEL";
      ++i;
    } else {
      const auto [cp, length] = decodeAt(text, i);
      out += '\\';
      appendDecimal(out, cp);
      i += length;
      // A digit right after a decimal escape would read as part of it.
      if (i < text.size() && isDigit(text[i])) out += "\\&";
    }
  }
  out += '"';
}

void boolForm(std::string& out, bool value) { out += value ? "True" : "False"; }

void wordForm(std::string& out, std::uint32_t value) { appendDecimal(out, value); }

void doubleForm(std::string& out, int prec, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  const bool wrap = openParen(out, std::signbit(value) && prec > 6);
  if (std::signbit(value)) out += '-';
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) {
    out += "Infinity";
  } else if (magnitude == 0) {
    out += "0.0";
  } else {
    positiveForm(out, magnitude);
  }
  closeParen(out, wrap);
}

}  // namespace bp
