#include "ToXmlHtmlNodes/OutputPage.h"

#include "ToXmlHtmlNodes/BranchData.h"

namespace bp {

BranchMap branchMap(const std::vector<Branch>& branches) {
  BranchMap map;
  for (const Branch& b : branches) map.insert_or_assign(b._b_name, b);
  return map;
}

std::vector<doc::Node> firstBranchDisplay(const std::vector<Branch>& branches) {
  if (branches.empty()) return {};
  return branchDisplay(branchMap(branches), branches.front());
}

void renderFilledTemplate(const doc::Document& tmpl, const std::vector<std::optional<Branch>>& branches,
                          const doc::ByteSink& sink) {
  std::vector<Branch> present;
  for (const std::optional<Branch>& b : branches)
    if (b) present.push_back(*b);
  std::vector<doc::Node> data;
  data.reserve(present.size());
  for (const Branch& b : present) data.push_back(branchToData(b));
  std::vector<doc::Node> withData = replaceChildrenById(dataName, tmpl.nodes, data);
  data.clear();
  doc::Document page{tmpl.encoding, tmpl.doctype, replaceChildrenById(displayId, withData, firstBranchDisplay(present))};
  withData.clear();
  doc::renderHtml(page, sink);
}

void writeOutput(const doc::Document& tmpl, const std::vector<std::optional<Branch>>& branches, std::ostream& file) {
  renderFilledTemplate(tmpl, branches, [&](std::string_view bytes) {
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  });
}

}  // namespace bp
