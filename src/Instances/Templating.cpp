/*
 * Fills placeholders in node texts while keeping the total size of the results within a budget.
 * The budget is sized from the sum of `fillIngredients`, then passed by reference through the
 * fillings, each of which takes the size of its final text from it. Replacement is done by
 * `replaceAllWithin`, which gives up before exceeding its limit; `substituteFillIns` turns that
 * into a failure naming the drawing.
 */
#include "Instances/Templating.h"

#include <algorithm>
#include <limits>

#include "base/Failure.h"

namespace bp {

FillBudget fillBudget(std::size_t ingredients, std::string drawing) {
  const std::size_t most = std::numeric_limits<std::size_t>::max();
  const std::size_t slack = std::size_t{1} << 20;
  // The comparison is made before multiplying, so a huge sum gives the largest size instead of
  // wrapping round to a small one. For 1000 ingredient bytes the budget is 4000 + 1048576 =
  // 1052576.
  const std::size_t bytes = ingredients > (most - slack) / 4 ? most : 4 * ingredients + slack;
  return FillBudget{bytes, bytes, std::move(drawing)};
}

FillBudget unlimitedFillBudget() {
  const std::size_t most = std::numeric_limits<std::size_t>::max();
  return FillBudget{most, most, ""};
}

std::optional<std::string> replaceAllWithin(std::size_t limit, std::string_view needle, std::string_view replacement,
                                            std::string_view text) {
  // An empty needle matches everywhere and would never move `from` forward, so the loop would not
  // end.
  if (needle.empty()) return std::string(text);  // no needle built here is empty
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  // `from` is where the text not yet copied begins. `out` never grows past `limit`, so the
  // subtractions from `limit` in the checks cannot wrap.
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, from)) {
    // What is kept so far, the text up to the match and the replacement: checked before it is copied.
    if (at - from > limit - out.size() || replacement.size() > limit - out.size() - (at - from)) return std::nullopt;
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + needle.size();
  }
  if (text.size() - from > limit - out.size()) return std::nullopt;
  out.append(text, from);
  return out;
}

std::string replaceAll(std::string_view needle, std::string_view replacement, std::string_view text) {
  // With the largest possible limit the size checks do not fail, so there is a value to
  // dereference.
  return *replaceAllWithin(std::numeric_limits<std::size_t>::max(), needle, replacement, text);
}

namespace {

/// The failure of a filling that would go beyond its budget, naming the fill-in whose content took
/// it there when there is one.
Failure overBudget(const FillBudget& budget, const TextFillIn* culprit) {
  const std::string limit = std::to_string(budget.total) + " bytes";
  return fileFailure("fill placeholders in", "drawing", budget.drawing,
                     culprit ? "the text of fill-in '" + culprit->_tx_name + "' (shape '" + culprit->_tx_id +
                                   "') makes the filled texts larger than " + limit
                             : "the filled texts are larger than " + limit);
}

}  // namespace

std::string substituteFillIns(const std::vector<TextFillIn>& fills, std::string text, FillBudget& budget) {
  // Needed for a text without fill-ins, which never reaches the check inside `replaceAllWithin`.
  if (text.size() > budget.left) throw overBudget(budget, nullptr);
  for (const TextFillIn& f : fills) {
    // Each round searches the previous round's result. If the content of `a` is "${b}", it is
    // filled when `b` comes later in `fills` and stays as it is when `b` came earlier. Every
    // intermediate text must fit what is left, even if a later round would shrink it.
    std::optional<std::string> filled = replaceAllWithin(budget.left, "${" + f._tx_name + "}", f._tx_content, text);
    if (!filled) throw overBudget(budget, &f);
    text = std::move(*filled);
  }
  // Only the final text is charged, and it is known to fit, so this cannot wrap. After a failure
  // `left` is unchanged.
  budget.left -= text.size();
  return text;
}

std::string unescapedContent(const Meaningfull& node) {
  return replaceAll("&lt;", "<", replaceAll("&gt;", ">", getContent(node)));
}

std::string unescapeAndFill(const Meaningfull& node, const std::vector<TextFillIn>& fills, FillBudget& budget) {
  return substituteFillIns(fills, unescapedContent(node), budget);
}

std::size_t occurrences(std::string_view needle, std::string_view text) {
  if (needle.empty()) return 0;
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size()))
    ++count;
  return count;
}

std::size_t fillIngredients(const Meaningfull& node, const MeaningfullNodes& nodes) {
  const std::string text = unescapedContent(node);
  std::size_t bytes = text.size();
  for (const TextFillIn& f : fillInsFor(getTextFillinReferences(node), nodes)) {
    const std::size_t uses = occurrences("${" + f._tx_name + "}", text);
    // With a text of "${a}${a}" and a content of 10 bytes for `a`, the sum is 8 + 2 * 10 = 28.
    bytes += f._tx_content.size() * std::max<std::size_t>(uses, 1);
  }
  return bytes;
}

std::vector<TextFillIn> fillInsFor(const FrontList<TextFillInReference>& references, const MeaningfullNodes& nodes) {
  std::vector<TextFillIn> out;
  for (const TextFillInReference& r : references) {
    auto it = nodes._textFillIn.find(r.id);
    // An id with nothing stored adds nothing. Where one list holds several fill-ins of the same
    // name, the newest comes first and so takes the placeholders in the node's own text.
    if (it != nodes._textFillIn.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return out;
}

}  // namespace bp
