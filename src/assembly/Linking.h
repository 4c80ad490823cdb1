#pragma once
// Inserting the shapes into the node maps, and linking each to the nodes its connectors reach.

#include <vector>

#include "model/NodeStructure.h"

namespace bp {

/// Inserts every shape, in order, in front of the nodes stored under its key.
NodeStructure<Unit> insertAllShapes(std::vector<Meaningfull> shapes);

/// Links every shape in order, each on the node maps the one before left, and fills its text;
/// yields the processed shapes.
NodeStructure<std::vector<Meaningfull>> processShapes(std::vector<Meaningfull> shapes);

/// A branch node, goto or alternative-content node linked over every connection that touches it.
NodeStructure<Meaningfull> linkNodeByConnectors(ConnectionList connectors, Meaningfull node);

/// The node after the attachments of one connection.
NodeStructure<Meaningfull> linkByConnector(Connection connector, Meaningfull node);

/// The second insertion: the processed shapes in front of what the maps hold.
NodeStructure<Unit> insertProcessedShapes(std::vector<Meaningfull> processed);

}  // namespace bp
