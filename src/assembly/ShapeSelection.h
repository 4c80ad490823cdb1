#pragma once
// Selecting the shapes that connectors touch, and the drawing's connections.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Node.h"
#include "model/Nodes.h"

namespace bp {

/// The attribute that carries a shape's id.
inline constexpr const char* drawIdKey = "draw:id";

/// What shape selection takes from a drawing.
struct SelectedShapes {
  std::vector<Meaningfull> shapes;       ///< the classified shapes that connectors touch, in document order
  std::vector<Connection> connections;  ///< the drawing's connections, in document order
  std::uint64_t drawingBytes = 0;       ///< the size of the drawing they were read from, when it is known
};

/// The drawing's connections and the shapes they touch, from its top-level nodes.
SelectedShapes selectShapes(const std::vector<doc::Node>& topLevel);

/// Every node below the top-level nodes, in document order.
std::vector<const doc::Node*> allDocumentNodes(const std::vector<doc::Node>& topLevel);

/// The connections of the connector elements among `nodes` that name both ends, in order.
std::vector<Connection> drawingConnections(const std::vector<const doc::Node*>& nodes);

/// The start and then the end id of every connection, in order.
std::vector<std::string> connectorEndpoints(const std::vector<Connection>& connections);

/// The ids at the ends of the connections among `nodes`.
std::vector<std::string> connectedShapeIds(const std::vector<const doc::Node*>& nodes);

/// The classified elements among `nodes` whose first "draw:id" is one of `ids`, in document order.
std::vector<Meaningfull> connectedShapes(const std::vector<const doc::Node*>& nodes, const std::vector<std::string>& ids);

/// Parses the drawing's bytes as `parseDrawing` does and selects its shapes and connections as they
/// are read, without holding the document: what `selectShapes` gives for the parsed drawing. The
/// bytes are released once parsed, before the shapes are selected. Absent when the drawing does
/// not parse.
std::optional<SelectedShapes> readSelectedShapes(std::string bytes, const std::string& source);

}  // namespace bp
