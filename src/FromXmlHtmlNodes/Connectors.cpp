/*
 * Pairs the two shape ids named by each connector of a flat node list, so connectors nested deeper
 * are found only if the caller has already flattened the tree.
 */
#include "FromXmlHtmlNodes/Connectors.h"

#include <string>

#include "FromXmlHtmlNodes/ElementQueries.h"

namespace bp {

std::vector<std::optional<Connection>> connectionsFromNodes(const std::vector<const doc::Node*>& nodes) {
  std::vector<std::optional<Connection>> out;
  for (const doc::Node* node : nodes) {
    const doc::Element* e = doc::asElement(*node);
    // A connector lacking either end still adds an entry, an absent one.
    if (e && e->tag == "draw:connector") out.push_back(connectionOf(e->attributes));
  }
  return out;
}

std::optional<Connection> connectionOf(const std::vector<doc::Attribute>& attributes) {
  std::optional<std::string_view> start = lookupAttribute("draw:start-shape", attributes);
  if (!start) return std::nullopt;
  std::optional<std::string_view> end = lookupAttribute("draw:end-shape", attributes);
  if (!end) return std::nullopt;
  return Cn(std::string(*start), std::string(*end));
}

}  // namespace bp
