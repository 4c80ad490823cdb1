#pragma once
// Selecting the shapes that connectors touch, and the drawing's connections.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Node.h"
#include "model/Nodes.h"

namespace bp {

/// The attribute that carries a shape's id.
inline constexpr const char* drawIdKey = "draw:id";

/// Every node below the top-level nodes, in document order.
std::vector<const doc::Node*> allDocumentNodes(const std::vector<doc::Node>& topLevel);

/// The connections of the connector elements among `nodes` that name both ends, in order.
std::vector<Connection> drawingConnections(const std::vector<const doc::Node*>& nodes);

/// The start and then the end id of every connection, in order.
std::vector<std::string> connectorEndpoints(const std::vector<Connection>& connections);

/// The ids at the ends of the connections among `nodes`.
std::vector<std::string> connectedShapeIds(const std::vector<const doc::Node*>& nodes);

/// An element that classifies as a shape, with its first "draw:id".
struct IdentifiedShape {
  std::string id;
  Meaningfull shape;
};

/// The element as a shape with its id, when it has a "draw:id" and classifies.
std::optional<IdentifiedShape> identifiedShape(const doc::Node& node);

/// The shapes whose id is at an end of one of the connections, in order.
std::vector<Meaningfull> touchedShapes(std::vector<IdentifiedShape> candidates, const std::vector<Connection>& connections);

/// The classified elements among `nodes` whose first "draw:id" is one of `ids`, in document order.
std::vector<Meaningfull> connectedShapes(const std::vector<const doc::Node*>& nodes, const std::vector<std::string>& ids);

/// What shape selection takes from a drawing, in document order: the connections, and every element
/// that classifies as a shape (which of them connectors touch is known only at the end).
struct DrawingContents {
  std::vector<Connection> connections;
  std::vector<IdentifiedShape> candidates;
};

/// Parses the drawing as `parseDrawing` does and takes its contents as they are read, without
/// holding the document: the connections are those `drawingConnections` gives for all its nodes,
/// and `touchedShapes` of the candidates and the connections is what `connectedShapes` gives for
/// the connections' ends. Absent when the drawing does not parse.
std::optional<DrawingContents> readDrawingContents(std::string_view bytes, const std::string& source);

}  // namespace bp
