#include "assembly/ShapeSelection.h"

#include <string_view>
#include <unordered_set>

#include "FromXmlHtmlNodes/Connectors.h"
#include "FromXmlHtmlNodes/Shapes.h"

namespace bp {

SelectedShapes selectShapes(const std::vector<doc::Node>& topLevel) {
  const std::vector<const doc::Node*> all = allDocumentNodes(topLevel);
  SelectedShapes selected;
  selected.connections = drawingConnections(all);
  selected.shapes = connectedShapes(all, connectorEndpoints(selected.connections));
  return selected;
}

std::vector<const doc::Node*> allDocumentNodes(const std::vector<doc::Node>& topLevel) { return doc::descendants(topLevel); }

std::vector<Connection> drawingConnections(const std::vector<const doc::Node*>& nodes) {
  std::vector<Connection> out;
  for (auto& c : connectionsFromNodes(nodes))
    if (c) out.push_back(std::move(*c));
  return out;
}

std::vector<std::string> connectorEndpoints(const std::vector<Connection>& connections) {
  std::vector<std::string> ids;
  ids.reserve(2 * connections.size());
  for (const Connection& c : connections) {
    ids.push_back(c._cn_start);
    ids.push_back(c._cn_end);
  }
  return ids;
}

std::vector<std::string> connectedShapeIds(const std::vector<const doc::Node*>& nodes) {
  return connectorEndpoints(drawingConnections(nodes));
}

std::vector<Meaningfull> connectedShapes(const std::vector<const doc::Node*>& nodes, const std::vector<std::string>& ids) {
  const std::unordered_set<std::string_view> touched(ids.begin(), ids.end());
  std::vector<Meaningfull> shapes;
  for (const doc::Node* node : nodes) {
    const doc::Element* e = doc::asElement(*node);
    if (!e) continue;
    auto id = doc::attribute(*e, drawIdKey);
    if (!id || !touched.contains(*id)) continue;
    if (auto m = getMeaningfull(*node)) shapes.push_back(std::move(*m));
  }
  return shapes;
}

}  // namespace bp
