#pragma once
// Connections from the connector elements of a drawing.

#include <optional>
#include <vector>

#include "document/Node.h"
#include "model/Connections.h"

namespace bp {

/// One entry per "draw:connector" element of `nodes`, in order; other nodes give no entry. Children
/// are not searched.
std::vector<std::optional<Connection>> connectionsFromNodes(const std::vector<const doc::Node*>& nodes);

/// The connection from "draw:start-shape" to "draw:end-shape" (first of each); absent when either is missing.
std::optional<Connection> connectionOf(const std::vector<doc::Attribute>& attributes);

}  // namespace bp
