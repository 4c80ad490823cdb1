#include "Instances/Templating.h"

namespace bp {

std::string replaceAll(std::string_view needle, std::string_view replacement, std::string_view text) {
  if (needle.empty()) return std::string(text);  // no needle built here is empty
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + needle.size();
  }
  out.append(text, from);
  return out;
}

std::string substituteFillIns(const std::vector<TextFillIn>& fills, std::string text) {
  for (const TextFillIn& f : fills) text = replaceAll("${" + f._tx_name + "}", f._tx_content, text);
  return text;
}

std::string unescapeAndFill(const Meaningfull& node, const std::vector<TextFillIn>& fills) {
  std::string text = replaceAll("&lt;", "<", replaceAll("&gt;", ">", getContent(node)));
  return substituteFillIns(fills, std::move(text));
}

std::vector<TextFillIn> fillInsFor(const FrontList<TextFillInReference>& references, const MeaningfullNodes& nodes) {
  std::vector<TextFillIn> out;
  for (const TextFillInReference& r : references) {
    auto it = nodes._textFillIn.find(r.id);
    if (it != nodes._textFillIn.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return out;
}

}  // namespace bp
