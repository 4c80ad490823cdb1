#include "FromXmlHtmlNodes/GotoPosition.h"

#include <algorithm>
#include <array>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "FromXmlHtmlNodes/Numbers.h"
#include "base/Failure.h"

namespace bp {

namespace {

// The UTF-8 encodings of the blanks beyond ASCII. Each begins with a lead byte, and a lead byte never
// occurs inside another character's encoding, so a match found at any byte lies on a character boundary.
constexpr std::array<std::string_view, 16> kWideBlanks{
    "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
    "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000"};

/// The value lowered in ASCII only. This gives the same observable result as the full Unicode lower-case
/// mapping: no character outside ASCII lowers to an ASCII letter of "translate" (U+0130 gives "i" and
/// U+0307, U+212A gives "k"), to a blank, a digit, "." or ","; no non-blank lowers to a blank or the
/// reverse. So the test for "translate", the split into words, the word "translate" itself and the
/// characters that the number reading keeps from the other words are all the same.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

/// Quotes a text of the drawing for a message.
std::string quoted(std::string_view text) { return quotedInMessage(text, '"'); }

/// The attribute texts a position is read from, copied out of the document.
struct PositionTexts {
  std::string id;
  std::optional<std::string> x;
  std::optional<std::string> y;
  std::optional<std::string> transform;
};

/// A coordinate read from `text` when first needed; a failure names the goto and the axis.
Deferred<double> coordinate(std::string id, char axis, std::string text) {
  return Deferred<double>::later([id = std::move(id), axis, text = std::move(text)] {
    try {
      return textToDouble(text);
    } catch (const Failure& f) {
      throw UnreadablePosition("goto " + quoted(id) + ": the " + axis + " coordinate can't be read: " + f.what());
    }
  });
}

/// The text of one coordinate: the attribute when present, otherwise word `index` of the transform's
/// two words after "translate"; absent without transform; a failure for any other count of words.
std::optional<std::string> coordinateText(const PositionTexts& texts, const std::optional<std::string>& attribute,
                                          char axis, std::size_t index) {
  if (attribute) return attribute;
  std::optional<std::vector<std::string>> words = translateArguments(texts.transform);
  if (!words) return std::nullopt;
  if (words->size() != 2)
    throw UnreadablePosition("goto " + quoted(texts.id) + " has no " + axis + " coordinate: \"svg:" + axis +
                  "\" is missing and the transform " + quoted(*texts.transform) +
                  " does not give two words after the word \"translate\"");
  return (*words)[index];
}

/// The position that `texts` describe: absent, present with deferred coordinates, or a failure.
std::optional<Point> positionOf(const PositionTexts& texts) {
  std::optional<std::string> x = coordinateText(texts, texts.x, 'x', 0);
  if (!x) return std::nullopt;
  std::optional<std::string> y = coordinateText(texts, texts.y, 'y', 1);
  if (!y) return std::nullopt;
  return Point{coordinate(texts.id, 'x', std::move(*x)), coordinate(texts.id, 'y', std::move(*y))};
}

/// A copy of an optional attribute value.
std::optional<std::string> copied(std::optional<std::string_view> value) {
  if (!value) return std::nullopt;
  return std::string(*value);
}

}  // namespace

std::size_t blankLengthAt(std::string_view text, std::size_t i) {
  char c = text[i];
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (static_cast<unsigned char>(c) < 0x80) return 0;  // every wide blank begins with a lead byte
  std::string_view rest = text.substr(i);
  for (std::string_view blank : kWideBlanks)
    if (rest.starts_with(blank)) return blank.size();
  return 0;
}

std::vector<std::string> splitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t blank = blankLengthAt(text, i)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      i += blank;
    } else {
      word += text[i++];
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::optional<std::string> gotoMark(const doc::Node& node) {
  std::string text = shapeText(node);
  std::size_t i = 0;
  while (i < text.size())
    if (std::size_t blank = blankLengthAt(text, i)) i += blank;
    else return text;
  return std::nullopt;
}

std::optional<std::vector<std::string>> translateArguments(std::optional<std::string_view> transform) {
  if (!transform) return std::nullopt;
  std::string lowered = lowerAscii(*transform);
  if (lowered.find("translate") == std::string::npos) return std::nullopt;
  std::vector<std::string> words = splitAtBlanks(lowered);
  std::vector<std::string> after;
  auto it = std::ranges::find(words, "translate");
  if (it != words.end())
    for (++it; it != words.end() && after.size() < 2; ++it) after.push_back(std::move(*it));
  return after;
}

Deferred<std::optional<Point>> shapePosition(const std::vector<doc::Attribute>& attributes) {
  PositionTexts texts{std::string(lookupAttribute("draw:id", attributes).value_or("")),
                      copied(lookupAttribute("svg:x", attributes)), copied(lookupAttribute("svg:y", attributes)),
                      copied(lookupAttribute("draw:transform", attributes))};
  // Both coordinates given: the transform is never read and nothing is kept of it.
  if (texts.x && texts.y) texts.transform.reset();
  return Deferred<std::optional<Point>>::later([texts = std::move(texts)] { return positionOf(texts); });
}

}  // namespace bp
