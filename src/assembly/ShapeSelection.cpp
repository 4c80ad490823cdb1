#include "assembly/ShapeSelection.h"

#include <unordered_set>

#include "FromXmlHtmlNodes/Connectors.h"
#include "FromXmlHtmlNodes/DrawingReading.h"
#include "FromXmlHtmlNodes/Shapes.h"

namespace bp {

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

std::optional<IdentifiedShape> identifiedShape(const doc::Node& node) {
  const doc::Element* e = doc::asElement(node);
  if (!e) return std::nullopt;
  auto id = doc::attribute(*e, drawIdKey);
  if (!id) return std::nullopt;
  std::optional<Meaningfull> m = getMeaningfull(node);
  if (!m) return std::nullopt;
  return IdentifiedShape{std::string(*id), std::move(*m)};
}

std::vector<Meaningfull> touchedShapes(std::vector<IdentifiedShape> candidates, const std::vector<std::string>& ids) {
  const std::unordered_set<std::string_view> touched(ids.begin(), ids.end());
  std::vector<Meaningfull> shapes;
  for (IdentifiedShape& c : candidates)
    if (touched.contains(c.id)) shapes.push_back(std::move(c.shape));
  return shapes;
}

std::vector<Meaningfull> connectedShapes(const std::vector<const doc::Node*>& nodes, const std::vector<std::string>& ids) {
  std::vector<IdentifiedShape> candidates;
  for (const doc::Node* node : nodes)
    if (auto c = identifiedShape(*node)) candidates.push_back(std::move(*c));
  return touchedShapes(std::move(candidates), ids);
}

std::optional<DrawingContents> readDrawingContents(std::string_view bytes, const std::string& source) {
  DrawingContents contents;
  auto take = [&contents](const doc::Node& node) {
    if (const doc::Element* e = doc::asElement(node); e && e->tag == "draw:connector") {
      if (std::optional<Connection> c = connectionOf(e->attributes)) contents.connections.push_back(std::move(*c));
    }
    if (auto c = identifiedShape(node)) contents.candidates.push_back(std::move(*c));
  };
  // Each node kept inside the top-level element comes whole; it and every node below it are taken
  // in document order, as `allDocumentNodes` lists them, and then dropped.
  const doc::KeptNodeSink sink = [&take](doc::Node&& node) {
    std::vector<doc::Node> held;
    held.push_back(std::move(node));
    take(held.front());
    for (const doc::Node* below : doc::descendants(held)) take(*below);
  };
  if (!std::holds_alternative<doc::Document>(parseDrawing(bytes, source, sink))) return std::nullopt;
  return contents;
}

}  // namespace bp
