#include "Instances/Templating.h"

namespace bp {

std::string unescapedContent(const Meaningfull& node) {
  const std::string_view content = contentView(node);
  if (content.find('&') == std::string_view::npos) return std::string(content);  // nothing to restore
  return replaceAll("&lt;", "<", replaceAll("&gt;", ">", content));
}

std::string unescapeAndFill(const Meaningfull& node, const FillInSequence& fills, FillBudget& budget) {
  return fillPlaceholders(fills, unescapedContent(node), budget);
}

std::string unescapeAndFill(const Meaningfull& node, const FillInSequence& fills, TextFiller& filler) {
  return filler.fill(fills, unescapedContent(node));
}

std::string unescapeAndFill(const Meaningfull& node, const std::vector<TextFillIn>& fills, FillBudget& budget) {
  return unescapeAndFill(node, FillInSequence(fills), budget);
}

std::vector<TextFillIn> fillInsFor(const TextFillInReferences& references, const MeaningfullNodes& nodes) {
  std::vector<TextFillIn> out;
  fillInSequenceFor(references, nodes).forEach([&out](const TextFillIn& f) { out.push_back(f); });
  return out;
}

}  // namespace bp
