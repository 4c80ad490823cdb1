#pragma once
// The placeholders of a text found once, as rows of tokens between stretches of literal text: a
// fill-in's content, read again for every text it is inserted into, or a text being filled.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "Instances/FillInNames.h"
#include "Instances/ResettableArray.h"

namespace bp {

/// A row of placeholders of one known name standing right after one another in a content (often a
/// single one): the bytes before it since the end of the row before, which of the content's names
/// it has, and how many placeholders it holds.
struct Token {
  std::uint32_t gap;
  std::uint32_t slot;
  std::uint32_t times;
};

/// A name that a content's placeholders have, and how many of them have it.
struct Slot {
  std::uint32_t name;
  std::uint64_t count;
};

/// A text with its placeholders of known names found once.
struct Content {
  std::string_view text;
  std::vector<Token> tokens;
  std::vector<Slot> slots;     // the distinct names of `tokens`, in the order first met
  std::uint64_t literalBytes;  // the bytes outside those placeholders
  bool framed;                 // every "$", "{" and "}" is part of a placeholder with a plain name
  std::size_t namesKnown = 0;  // how many names were known when its placeholders were found
  std::size_t placeholders = 0;  // the placeholders with a plain name found, of known names or not
  std::size_t lookedUp = 0;      // the names looked up: those of a placeholder after one of another name
  std::uint64_t scanSteps = 0;   // how many times the text was looked ahead in for a placeholder
};

/// The longest text whose placeholders are kept as tokens: their gaps fit in 32 bits.
inline constexpr std::size_t maxTokenizedBytes = std::numeric_limits<std::uint32_t>::max();

/// The placeholders of `text` (at most `maxTokenizedBytes` long) whose names are among `names`,
/// with `slotOf` as room.
Content tokenize(std::string_view text, const FillInNames& names, ResettableArray<std::uint32_t>& slotOf);

}  // namespace bp
