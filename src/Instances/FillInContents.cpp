/*
 * Scans a text once and packs its placeholders of known names into tokens and per-name counts,
 * while those of unknown names stay part of the literal text.
 */
#include "Instances/FillInContents.h"

#include "Instances/Placeholders.h"

namespace bp {

Content tokenize(std::string_view text, const FillInNames& names, ResettableArray<std::uint32_t>& slotOf) {
  Content c{text, {}, {}, text.size(), true};
  slotOf.resetAll();
  std::size_t end = 0, marks = 0;
  // A text often names one placeholder many times in a row: its name is looked up once for the row.
  std::string_view lastName;
  std::uint32_t lastId = noNumber;
  std::size_t lastMarks = 0;
  c.scanSteps = forEachPlainPlaceholder(text, [&](std::size_t start, std::string_view name) {
    const bool again = c.placeholders++ > 0 && name == lastName;
    if (!again) ++c.lookedUp;
    const std::uint32_t id = again ? lastId : names.find(name);
    if (!again) lastMarks = marksOf(name);
    marks += lastMarks;
    lastName = name;
    lastId = id;
    // Leaving before `end` moves keeps an unknown placeholder inside the next token's gap; its
    // marks are already added, since framing counts it too.
    if (id == noNumber) return;
    std::uint32_t& slot = slotOf.at(id);
    if (slot == noNumber) {
      slot = static_cast<std::uint32_t>(c.slots.size());
      c.slots.push_back(Slot{id, 0});
    }
    ++c.slots[slot].count;
    // With `a` known, "${a}${a}b${a}" gives two tokens: gap 0 with times 2, as the second starts
    // at 4 where the first ended, then gap 1 with times 1.
    if (start == end && !c.tokens.empty() && c.tokens.back().slot == slot) ++c.tokens.back().times;
    else c.tokens.push_back(Token{static_cast<std::uint32_t>(start - end), slot, 1});
    end = start + name.size() + 3;
    c.literalBytes -= name.size() + 3;
  });
  c.framed = isFramed(text, marks);
  // A name numbered after this point has no token here, even if the text holds its placeholder.
  c.namesKnown = names.size();
  return c;
}

}  // namespace bp
