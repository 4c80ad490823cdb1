#include "ToXmlHtmlNodes/TemplateFilling.h"

#include "ToXmlHtmlNodes/BranchData.h"

namespace bp {

namespace {

/// Whether `n` is a placeholder for `id`: an element whose first "id" attribute is exactly `id`.
bool isPlaceholder(const doc::Node& n, std::string_view id) {
  const doc::Element* e = doc::asElement(n);
  if (e == nullptr) return false;
  const auto value = doc::attribute(*e, "id");
  return value && *value == id;
}

/// `nodes` with every element tagged exactly `tag` rebuilt by `inner` from its children; other nodes copied.
template <typename Inner>
std::vector<doc::Node> mapElementsTagged(std::string_view tag, const std::vector<doc::Node>& nodes, Inner inner) {
  std::vector<doc::Node> result;
  result.reserve(nodes.size());
  for (const doc::Node& n : nodes) {
    const doc::Element* e = doc::asElement(n);
    if (e != nullptr && e->tag == tag) result.push_back(doc::Element{e->tag, e->attributes, inner(e->children)});
    else result.push_back(n);
  }
  return result;
}

}  // namespace

std::vector<doc::Node> replaceChildrenById(std::string_view id, const std::vector<doc::Node>& nodes,
                                           const std::vector<doc::Node>& children) {
  const auto fillBody = [&](const std::vector<doc::Node>& bodyChildren) {
    std::vector<doc::Node> result;
    result.reserve(bodyChildren.size());
    for (const doc::Node& n : bodyChildren) {
      if (isPlaceholder(n, id)) {
        const doc::Element& e = std::get<doc::Element>(n);
        result.push_back(doc::Element{e.tag, e.attributes, children});
      } else {
        result.push_back(n);
      }
    }
    return result;
  };
  const auto fillHtml = [&](const std::vector<doc::Node>& htmlChildren) {
    return mapElementsTagged("body", htmlChildren, fillBody);
  };
  return mapElementsTagged("html", nodes, fillHtml);
}

std::vector<doc::Node> branchDisplay(const BranchMap& map, const Branch& b) {
  std::vector<doc::Node> display;
  display.push_back(dataElement("content_" + b._b_name, parseFragment(b._b_name, b._b_content)));
  for (const std::string& name : b._b_next) {
    const auto found = map.find(name);
    if (found == map.end()) continue;
    const Branch& target = found->second;
    display.push_back(dataElement("option_" + name, parseFragment(target._b_name, target._b_option)));
  }
  return display;
}

}  // namespace bp
