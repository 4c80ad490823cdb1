#pragma once
// Placeholders "${name}" in a text: the characters that frame them, where they stand, and whether
// every "$", "{" and "}" of a text is part of one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bp {

/// Whether `c` can be part of the frame of a placeholder.
inline bool isPlaceholderMark(char c) { return c == '$' || c == '{' || c == '}'; }

/// "${name}", the placeholder of the fill-in named `name`.
inline std::string placeholderOf(std::string_view name) { return "${" + std::string(name) + "}"; }

/// Whether `c` is "{" or "}".
inline bool isBrace(char c) { return c == '{' || c == '}'; }

/// Whether the name holds no brace (it may hold "$"). Its placeholder "${name}" then stands in a
/// text exactly where `forEachPlainPlaceholder` finds a placeholder of that name: such a placeholder
/// runs from a "${" to the first brace after it, so it can neither overlap another such placeholder
/// nor hide one inside it.
inline bool isPlainName(std::string_view name) { return std::ranges::none_of(name, isBrace); }

/// Where "${" first stands in `text` from `from` on, or npos; adds to `steps` how many times it
/// looked ahead (for the next "$", or sixteen bytes at a time where "$" stands often).
std::size_t findOpening(std::string_view text, std::size_t from, std::uint64_t& steps);

/// Where the first "{" or "}" stands in `text` from `from` on, or npos; adds to `steps` how many
/// times it looked ahead (sixteen bytes at a time).
std::size_t findBrace(std::string_view text, std::size_t from, std::uint64_t& steps);

/// Hands `f` each placeholder "${name}" of `text` with a plain name, left to right: its start and
/// its name. Two of them never overlap. Each byte is read at most twice. Gives how many times it
/// looked ahead for a placeholder's start or end.
template <class F>
std::uint64_t forEachPlainPlaceholder(std::string_view text, F&& f) {
  std::uint64_t steps = 0;
  for (std::size_t at = findOpening(text, 0, steps); at != std::string_view::npos;) {
    const std::size_t brace = findBrace(text, at + 2, steps);
    if (brace == std::string_view::npos) break;
    if (text[brace] == '}') {
      f(at, text.substr(at + 2, brace - at - 2));
      at = findOpening(text, brace + 1, steps);
    } else {
      at = findOpening(text, brace - 1, steps);  // the "$" before this "{" may open the next
    }
  }
  return steps;
}

/// How many "$", "{" and "}" `text` holds.
std::size_t countMarks(std::string_view text);

/// The "$", "{" and "}" of a placeholder with the plain name `name`: three, and the "$" of the name.
inline std::size_t marksOf(std::string_view name) { return 3 + static_cast<std::size_t>(std::ranges::count(name, '$')); }

/// Whether every "$", "{" and "}" of `text` is part of one of its placeholders with a plain name,
/// which hold `marks` of them together: the text is framed.
inline bool isFramed(std::string_view text, std::size_t marks) { return countMarks(text) == marks; }

/// Whether the placeholder of the name can stand in a framed text: a match would begin at the "$"
/// of one of its placeholders and end at the "}" of one, so the placeholder would be framed itself.
/// A plain name's always can.
bool mayStandInFramedText(std::string_view name);

}  // namespace bp
