#pragma once
// Inserting the shapes into the node maps, and linking each to the nodes its connectors reach.

#include <cstdint>
#include <memory>
#include <vector>

#include "Instances/Filling.h"
#include "model/NodeStructure.h"

namespace bp {

/// The shapes of a drawing, shared by the steps that read them.
using SharedShapes = std::shared_ptr<const std::vector<Meaningfull>>;

/// Inserts every shape, in order, in front of the nodes stored under its key.
NodeStructure<Unit> insertAllShapes(SharedShapes shapes);
/// `insertAllShapes` of shapes held by the step alone.
NodeStructure<Unit> insertAllShapes(std::vector<Meaningfull> shapes);

/// Links every shape in order, each on the node maps the one before left, and fills its text within
/// the bounds of a run that read `bytesRead` bytes (the drawing and its linked files), telling
/// `filling` when the filling begins and ends; yields the processed shapes.
NodeStructure<std::vector<Meaningfull>> processShapes(SharedShapes shapes, std::uint64_t bytesRead = 0, FillingWatch filling = {});
/// `processShapes` of shapes held by the step alone.
NodeStructure<std::vector<Meaningfull>> processShapes(std::vector<Meaningfull> shapes, std::uint64_t bytesRead = 0);

/// A branch node, goto or alternative-content node linked over every connection that touches it.
NodeStructure<Meaningfull> linkNodeByConnectors(ConnectionList connectors, Meaningfull node);

/// The node after the attachments of one connection.
NodeStructure<Meaningfull> linkByConnector(Connection connector, Meaningfull node);

/// The second insertion: the processed shapes in front of what the maps hold.
NodeStructure<Unit> insertProcessedShapes(std::vector<Meaningfull> processed);

}  // namespace bp
