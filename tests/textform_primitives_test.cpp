// Text forms of texts, strings and primitive values.
#include <gtest/gtest.h>

#include "textform_support.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "textform/Primitives.h"

namespace bp {
namespace {

using namespace bp::test;

/// What `form` appends to an empty text.
template <class F>
std::string written(const F& form) {
  // Starting from an empty text makes the result exactly what the form appended. The lambdas
  // passed in capture by reference, which is fine because they are called before this returns.
  std::string out;
  form(out);
  return out;
}
/// The quoted form of a text.
std::string quoted(std::string_view text) {
  // Taking a view with a length lets a row pass a NUL byte. The rows expect \& where the next
  // character would otherwise join the escape: \233 before a digit, and \SO before H, since \SOH
  // is another escape. \DEL before 1 needs none.
  return written([&](std::string& o) { quotedForm(o, text); });
}
/// The form of a double at a precedence.
std::string number(double x, int prec = 0) {
  // Precedence matters just for negative numbers: -1.5 is bare at 6 and parenthesised at 7. Zero
  // and magnitudes from 0.1 up to below 10^7 use fixed notation, others an exponent, so 9999999
  // gives 9999999.0 while 10^7 gives 1.0e7.
  return written([&](std::string& o) { doubleForm(o, prec, x); });
}
/// The list form of texts.
std::string texts(const std::vector<std::string>& list) {
  return written([&](std::string& o) { listForm(o, list, quotedForm); });
}
/// The optional form at a precedence.
template <class T, class Form>
std::string optional(const std::optional<T>& v, const Form& form, int prec = 0) {
  // The precedence decides on parentheses around "Just", not around the value inside: -2.0 at the
  // default 0 still gives "Just (-2.0)". The form passed in must accept a precedence, hence
  // quotedFormAt in the rows where the list helper uses quotedForm.
  return written([&](std::string& o) { optionalForm(o, prec, v, form); });
}

TEST(TextformPrimitives, EdgeCases) {
  const double inf = std::numeric_limits<double>::infinity();
  // The keys are given in reverse on purpose: std::map sorts them, and the expected text has k1 in
  // front of k2. The empty list under k2 checks that an entry without values is still printed.
  const std::map<std::string, std::vector<std::string>> map{{"k2", {}}, {"k1", {"a"}}};
  const std::map<std::string, std::vector<std::string>> emptyMap;
  // Keys and values have separate forms, and the value form is itself a list form, so one row
  // covers texts inside lists inside pairs.
  auto mapForm = [](const auto& m, int prec) {
    return written([&](std::string& o) {
      orderedMapForm(o, prec, m, quotedForm, [](std::string& oo, const auto& l) { listForm(oo, l, quotedForm); });
    });
  };
  // NaN is expected without sign or parentheses even when negated at 11, whereas negative zero and
  // negative infinity keep their sign and are wrapped there.
  expectRows({
      {"empty text", quoted(""), R"("")"},
      {"double quote", quoted("a\"b"), R"("a\"b")"},
      {"backslash", quoted("a\\b"), R"("a\\b")"},
      {"backslash then 1", quoted("\\1"), R"("\\1")"},
      {"tab", quoted("a\tb"), R"("a\tb")"},
      {"single quote", quoted("it's"), R"("it's")"},
      {"line feed", quoted("line1\nline2"), R"("line1\nline2")"},
      {"DEL", quoted("\x7F"), R"("\DEL")"},
      {"DEL then 1", quoted("\x7F" "1"), R"("\DEL1")"},
      {"e acute then 1", quoted("\u00E9" "1"), R"("\233\&1")"},
      {"e acute then x", quoted("\u00E9x"), R"("\233x")"},
      {"e acute", quoted("\u00E9"), R"("\233")"},
      {"e acute twice", quoted("\u00E9\u00E9"), R"("\233\233")"},
      {"U+0080 then 0", quoted("\u0080" "0"), R"("\128\&0")"},
      {"no-break space then quote", quoted("\u00A0\""), R"("\160\"")"},
      {"euro then 5", quoted("\u20AC" "5"), R"("\8364\&5")"},
      {"outside the BMP", quoted("\U0001F600"), R"("\128512")"},
      {"SO then H", quoted("\x0EH"), R"("\SO\&H")"},
      {"SO then I", quoted("\x0EI"), R"("\SOI")"},
      {"SO SO H", quoted("\x0E\x0EH"), R"("\SO\SO\&H")"},
      {"NUL", quoted(std::string_view("\0", 1)), R"("\NUL")"},
      {"SOH then 2", quoted("\x01" "2"), R"("\SOH2")"},
      {"bell", quoted("\a"), R"("\a")"},
      {"escape then [", quoted("\x1B["), R"("\ESC[")"},
      {"SI", quoted("\x0F"), R"("\SI")"},
      {"US", quoted("\x1F"), R"("\US")"},
      {"all lettered escapes", quoted("\a\b\t\n\v\f\r"), R"("\a\b\t\n\v\f\r")"},
      {"digit after the last escape only", quoted("\u00E9" "1" "\u00E9"), R"("\233\&1\233")"},
      {"empty list", texts({}), "[]"},
      {"list of texts", texts({"a", "b"}), R"(["a","b"])"},
      {"absent at 0", optional(std::optional<std::string>{}, quotedFormAt), "Nothing"},
      {"absent at 11", optional(std::optional<std::string>{}, quotedFormAt, 11), "Nothing"},
      {"present text", optional(std::optional<std::string>{"x"}, quotedFormAt), R"(Just "x")"},
      {"present text at 11", optional(std::optional<std::string>{"x"}, quotedFormAt, 11), R"((Just "x"))"},
      {"present number", optional(std::optional<std::uint32_t>{5}, wordFormAt), "Just 5"},
      {"present negative double at 11", optional(std::optional<double>{-2.0}, doubleForm), "Just (-2.0)"},
      {"false", written([](std::string& o) { boolForm(o, false); }), "False"},
      {"true", written([](std::string& o) { boolForm(o, true); }), "True"},
      {"word 0", written([](std::string& o) { wordForm(o, 0); }), "0"},
      {"largest word", written([](std::string& o) { wordForm(o, 4294967295u); }), "4294967295"},
      {"0.1", number(0.1), "0.1"},
      {"0.01", number(0.01), "1.0e-2"},
      {"10^7", number(1e7), "1.0e7"},
      {"1234567", number(1234567), "1234567.0"},
      {"1.2345678e7", number(1.2345678e7), "1.2345678e7"},
      {"1", number(1), "1.0"},
      {"100", number(100), "100.0"},
      {"0.5", number(0.5), "0.5"},
      {"9999999", number(9999999), "9999999.0"},
      {"0.05", number(0.05), "5.0e-2"},
      {"10^8", number(1e8), "1.0e8"},
      {"123456.789", number(123456.789), "123456.789"},
      {"0.1 + 0.2", number(0.1 + 0.2), "0.30000000000000004"},
      {"1/3", number(1.0 / 3), "0.3333333333333333"},
      {"zero", number(0.0), "0.0"},
      {"negative zero", number(-0.0), "-0.0"},
      {"-1.5 at 0", number(-1.5), "-1.5"},
      {"-1.5 at 11", number(-1.5, 11), "(-1.5)"},
      {"-1.5 at 6", number(-1.5, 6), "-1.5"},
      {"-1.5 at 7", number(-1.5, 7), "(-1.5)"},
      {"negative zero at 11", number(-0.0, 11), "(-0.0)"},
      {"1.5 at 11", number(1.5, 11), "1.5"},
      {"NaN", number(std::nan("")), "NaN"},
      {"negative NaN at 11", number(-std::nan(""), 11), "NaN"},
      {"infinity", number(inf), "Infinity"},
      {"negative infinity", number(-inf), "-Infinity"},
      {"negative infinity at 11", number(-inf, 11), "(-Infinity)"},
      {"least subnormal", number(std::numeric_limits<double>::denorm_min()), "5.0e-324"},
      {"largest double", number(std::numeric_limits<double>::max()), "1.7976931348623157e308"},
      {"nearest to 10^23", number(1e23), "9.999999999999999e22"},
      {"nearest to 8.41e21", number(8.41e21), "8.409999999999999e21"},
      {"exact half takes the larger digit", number(1125899906842624.25), "1.1258999068426243e15"},
      {"0.12 in fixed notation", number(0.12), "0.12"},
      {"12345678.9 in exponent notation", number(12345678.9), "1.23456789e7"},
      {"empty map", mapForm(emptyMap, 0), "fromList []"},
      {"map in key order", mapForm(map, 0), R"(fromList [("k1",["a"]),("k2",[])])"},
      {"map at 10", mapForm(map, 10), R"(fromList [("k1",["a"]),("k2",[])])"},
      {"map at 11", mapForm(map, 11), R"((fromList [("k1",["a"]),("k2",[])]))"},
  });
}

// The forms share one growing output, so each has to append and decide its escapes and parentheses
// from its own arguments, not from the characters already there.
TEST(TextformPrimitives, FormsAppendAndNeverTouchWhatIsInFront) {
  // The text in front ends in a quote, so a form that looked back at it could mistake it for an
  // open string.
  std::string out = "x\"";
  quotedForm(out, "1");
  doubleForm(out, 11, -1.0);
  listForm(out, std::vector<std::string>{}, quotedForm);
  // Read in order: the untouched x", then "1" in its quotes, then (-1.0) wrapped because of
  // precedence 11, then the empty list.
  EXPECT_EQ(out, R"(x""1"(-1.0)[])");
}

TEST(TextformPrimitives, QuotedFormNeverReadsPastAnIncompleteSequence) {
  // A lead byte cut off at the end of the text, or followed by a non-continuation byte, stands for itself.
  EXPECT_EQ(quoted("a\xC3"), R"("a\195")");
  // These are the first two of the three bytes of the euro sign. With the third absent, each byte
  // is written by its own value, 226 and 130, instead of the 8364 of the whole character.
  EXPECT_EQ(quoted("\xE2\x82"), R"("\226\130")");
  // The literal is split because a \x escape takes in each hexadecimal digit that follows, so the
  // 1 would become part of it. The lone byte is still a numeric escape, and the digit behind it
  // calls for \& as usual.
  EXPECT_EQ(quoted("\xC3" "1"), R"("\195\&1")");
}

}  // namespace
}  // namespace bp
