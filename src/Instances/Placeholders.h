#pragma once
// Placeholders "${name}" in a text: the characters that frame them, where they stand, and whether
// every "$", "{" and "}" of a text is part of one.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace bp {

/// Whether `c` can be part of the frame of a placeholder.
inline bool isPlaceholderMark(char c) { return c == '$' || c == '{' || c == '}'; }

/// Whether the name holds no character of a placeholder's frame. Its placeholder "${name}" then
/// stands in a text exactly where `forEachPlainPlaceholder` finds a placeholder of that name: it can
/// neither overlap another such placeholder nor hide one inside it.
inline bool isPlainName(std::string_view name) { return std::ranges::none_of(name, isPlaceholderMark); }

/// Where "${" first stands in `text` from `from` on, or npos.
std::size_t findOpening(std::string_view text, std::size_t from);

/// Hands `f` each placeholder "${name}" of `text` with a plain name, left to right: its start and
/// its name. Two of them never overlap. Each byte is read at most twice.
template <class F>
void forEachPlainPlaceholder(std::string_view text, F&& f) {
  const std::size_t n = text.size();
  for (std::size_t at = findOpening(text, 0); at != std::string_view::npos;) {
    std::size_t mark = at + 2;
    while (mark < n && !isPlaceholderMark(text[mark])) ++mark;
    if (mark == n) return;
    if (text[mark] == '}') {
      f(at, text.substr(at + 2, mark - at - 2));
      at = findOpening(text, mark + 1);
    } else {
      at = findOpening(text, mark);
    }
  }
}

/// How many "$", "{" and "}" `text` holds.
std::size_t countMarks(std::string_view text);

/// Whether every "$", "{" and "}" of `text` is part of one of its `placeholders` placeholders with
/// a plain name (each holds one of each): the text is framed.
inline bool isFramed(std::string_view text, std::size_t placeholders) { return countMarks(text) == 3 * placeholders; }

/// Whether the placeholder of the name can stand in a framed text: a match would begin at the "$"
/// of one of its placeholders and end at the "}" of one, so the placeholder would be framed itself.
/// A plain name's always can.
bool mayStandInFramedText(std::string_view name);

}  // namespace bp
