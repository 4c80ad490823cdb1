/*
 * Turns each processed node's escaped text into its displayed text: its references are resolved to
 * a sequence of fill-ins from the node maps, the two escapes are restored, and one filler, shared
 * by all nodes of a run, puts the fill-ins in.
 */
#include "Instances/Templating.h"

namespace bp {

std::string unescapedContent(const Meaningfull& node) {
  const std::string_view content = contentView(node);
  if (content.find('&') == std::string_view::npos) return std::string(content);  // nothing to restore
  // Neither replacement can create the other's escape, so their order does not matter; other
  // entities such as "&amp;" stay as they stand.
  return replaceAll("&lt;", "<", replaceAll("&gt;", ">", content));
}

std::string unescapeAndFill(const Meaningfull& node, const FillInSequence& fills, TextFiller& filler) {
  return filler.fill(fills, unescapedContent(node));
}

void fillTexts(std::vector<Meaningfull>& processed, const MeaningfullNodes& nodes, FillBudget budget,
               const FillingWatch& watch) {
  if (watch.began) watch.began();
  TextFiller filler(std::move(budget));
  try {
    FillInSequence everyFillIn;
    for (const auto& [id, fillIns] : nodes._textFillIn) everyFillIn.append(fillIns);
    filler.expect(everyFillIn);
    for (Meaningfull& node : processed) {
      std::string filled = unescapeAndFill(node, fillInSequenceFor(getTextFillinReferences(node), nodes), filler);
      node = setContent(std::move(filled), std::move(node));
    }
  } catch (...) {
    if (watch.ended) watch.ended(filler.budget());
    throw;
  }
  // Stands outside the try, so that an exception from `ended` itself does not lead to a second
  // call.
  if (watch.ended) watch.ended(filler.budget());
}

std::vector<TextFillIn> fillInsFor(const TextFillInReferences& references, const MeaningfullNodes& nodes) {
  std::vector<TextFillIn> out;
  fillInSequenceFor(references, nodes).forEach([&out](const TextFillIn& f) { out.push_back(f); });
  return out;
}

}  // namespace bp
