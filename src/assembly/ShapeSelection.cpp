#include "assembly/ShapeSelection.h"

#include <unordered_set>

#include "FromXmlHtmlNodes/Connectors.h"
#include "FromXmlHtmlNodes/DrawingReading.h"
#include "FromXmlHtmlNodes/Shapes.h"

namespace bp {

namespace {

/// An element that classifies as a shape, with its first "draw:id".
struct IdentifiedShape {
  std::string id;
  Meaningfull shape;
};

/// The element as a shape with its id, when it has a "draw:id" and classifies.
std::optional<IdentifiedShape> identifiedShape(const doc::Node& node) {
  const doc::Element* e = doc::asElement(node);
  if (!e) return std::nullopt;
  auto id = doc::attribute(*e, drawIdKey);
  if (!id) return std::nullopt;
  std::optional<Meaningfull> m = getMeaningfull(node);
  if (!m) return std::nullopt;
  return IdentifiedShape{std::string(*id), std::move(*m)};
}

/// The shapes whose id is in `touched`, in order.
std::vector<Meaningfull> selectTouched(std::vector<IdentifiedShape> candidates,
                                       const std::unordered_set<std::string_view>& touched) {
  std::vector<Meaningfull> shapes;
  for (IdentifiedShape& c : candidates)
    if (touched.contains(c.id)) shapes.push_back(std::move(c.shape));
  return shapes;
}

/// The shapes whose id is at an end of one of the connections, in order.
std::vector<Meaningfull> touchedShapes(std::vector<IdentifiedShape> candidates, const std::vector<Connection>& connections) {
  std::unordered_set<std::string_view> touched;
  touched.reserve(2 * connections.size());
  for (const Connection& c : connections) touched.insert(c._cn_start), touched.insert(c._cn_end);
  return selectTouched(std::move(candidates), touched);
}

}  // namespace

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
  std::vector<IdentifiedShape> candidates;
  for (const doc::Node* node : nodes)
    if (auto c = identifiedShape(*node)) candidates.push_back(std::move(*c));
  return selectTouched(std::move(candidates), std::unordered_set<std::string_view>(ids.begin(), ids.end()));
}

std::optional<SelectedShapes> readSelectedShapes(std::string bytes, const std::string& source) {
  // Every element that classifies is kept: which of them connectors touch is known only at the end.
  std::vector<Connection> connections;
  std::vector<IdentifiedShape> candidates;
  auto take = [&](const doc::Node& node) {
    if (const doc::Element* e = doc::asElement(node); e && e->tag == "draw:connector") {
      if (std::optional<Connection> c = connectionOf(e->attributes)) connections.push_back(std::move(*c));
    }
    if (auto c = identifiedShape(node)) candidates.push_back(std::move(*c));
  };
  // Each node kept inside the top-level element comes whole; it and every node below it are taken
  // in document order, as `allDocumentNodes` lists them, and then dropped.
  doc::DescendantWalk walk;
  const doc::KeptNodeSink sink = [&](doc::Node&& node) {
    take(node);
    walk.below(node, take);
  };
  const std::uint64_t size = bytes.size();
  const bool parsed = std::holds_alternative<doc::Document>(parseDrawing(bytes, source, sink));
  std::string().swap(bytes);  // all that is needed of them has been taken
  if (!parsed) return std::nullopt;
  std::vector<Meaningfull> shapes = touchedShapes(std::move(candidates), connections);
  return SelectedShapes{std::move(shapes), std::move(connections), size};
}

}  // namespace bp
