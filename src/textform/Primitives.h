#pragma once
// The text forms of texts, strings and primitive values, and the rules that every form shares.
//
// Every form appends its characters to `out` and never looks at what is already there. A form at
// a precedence ("showsPrec") takes the precedence of its context: 0 at the outermost level, after
// a record field label, for list elements, map keys and values; 11 for the fields of a positional
// form and after "Just ".
//
// Two kinds of callable are passed to the generic forms below:
//  - an element form `f(out, x)`: the form of x at precedence 0 (list elements, map keys and values);
//  - a form at a precedence `f(out, prec, x)`: what `optionalForm` hands the contained value to.

#include <concepts>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>

namespace bp {

/// The precedence of a field of a positional form and of the value after "Just ".
inline constexpr int argPrec = 11;

/// A range whose elements can be read as values of T.
template <class R, class T>
concept RangeOf = std::ranges::input_range<R> && std::convertible_to<std::ranges::range_reference_t<R>, const T&>;

/// Writes "(" when `wrap`; gives `wrap` back for the matching `closeParen`.
inline bool openParen(std::string& out, bool wrap) {
  if (wrap) out += '(';
  return wrap;
}
/// Writes ")" when `wrap`.
inline void closeParen(std::string& out, bool wrap) {
  if (wrap) out += ')';
}

/// A double quote, every character of the UTF-8 text escaped, a double quote.
void quotedForm(std::string& out, std::string_view text);

/// Opens a record form: "(" at precedence 11 or more, then the record label such as "BN {".
inline bool openRecord(std::string& out, int prec, std::string_view label) {
  const bool wrap = openParen(out, prec >= argPrec);
  out += label;
  return wrap;
}
/// Closes a record form: "}", then ")" when it was opened with one.
inline void closeRecord(std::string& out, bool wrap) {
  out += '}';
  closeParen(out, wrap);
}

/// A positional form with one text field: the label (such as "TxR ") and the quoted text, in
/// parentheses at precedence 11 or more.
inline void labelledTextForm(std::string& out, int prec, std::string_view label, std::string_view text) {
  const bool wrap = openParen(out, prec >= argPrec);
  out += label;
  quotedForm(out, text);
  closeParen(out, wrap);
}
/// "False" or "True".
void boolForm(std::string& out, bool value);
/// The decimal digits of an unsigned 32-bit number.
void wordForm(std::string& out, std::uint32_t value);
/// The shortest free-format decimal of a double; a negative one in parentheses above precedence 6.
void doubleForm(std::string& out, int prec, double value);

/// `quotedForm` as a form at a precedence: a quoted text never stands in parentheses.
inline void quotedFormAt(std::string& out, int, std::string_view text) { quotedForm(out, text); }
/// `wordForm` as a form at a precedence: a number never stands in parentheses.
inline void wordFormAt(std::string& out, int, std::uint32_t value) { wordForm(out, value); }

/// The form that a form at a precedence gives at precedence 0, with nothing after it.
template <class T, class Form>
std::string outermostForm(const Form& form, const T& value) {
  std::string out;
  form(out, 0, value);
  return out;
}

/// "[", the elements by their element form separated by ",", "]"; never in parentheses.
template <std::ranges::input_range R, class ElementForm>
void listForm(std::string& out, const R& list, const ElementForm& element) {
  out += '[';
  bool first = true;
  for (const auto& x : list) {
    if (!first) out += ',';
    first = false;
    element(out, x);
  }
  out += ']';
}

/// "Nothing", or "Just " and the value at precedence 11, in parentheses at precedence 11 or more.
template <class T, class Form>
void optionalForm(std::string& out, int prec, const std::optional<T>& value, const Form& form) {
  if (!value) {
    out += "Nothing";
    return;
  }
  const bool wrap = openParen(out, prec >= argPrec);
  out += "Just ";
  form(out, argPrec, *value);
  closeParen(out, wrap);
}

/// "(", the first by its element form, ",", the second by its element form, ")".
template <class A, class B, class FormA, class FormB>
void pairForm(std::string& out, const A& a, const B& b, const FormA& formA, const FormB& formB) {
  out += '(';
  formA(out, a);
  out += ',';
  formB(out, b);
  out += ')';
}

/// "fromList " and the list of the entries in key order as pairs; in parentheses above 10.
template <class Map, class KeyForm, class ValueForm>
void orderedMapForm(std::string& out, int prec, const Map& map, const KeyForm& key, const ValueForm& value) {
  const bool wrap = openParen(out, prec > 10);
  out += "fromList ";
  listForm(out, map, [&](std::string& o, const auto& entry) { pairForm(o, entry.first, entry.second, key, value); });
  closeParen(out, wrap);
}

}  // namespace bp
