#pragma once
// How a branch node leads on to other branch nodes: directly, or over a goto to the first branch
// node that the goto's connectors lead to.

#include <cstddef>
#include <string_view>
#include <utility>
#include <variant>

#include "Instances/NodeInstances.h"
#include "capabilities/Capabilities.h"
#include "model/Connections.h"
#include "model/NodeMaps.h"
#include "model/NodeStructure.h"
#include "model/Nodes.h"

namespace bp {

/// The branch node that the goto `gotoId` leads to: the newest one stored under the end of the
/// first connector that starts at the goto and ends elsewhere, at an id of a branch node; null
/// when there is none.
const BNode* firstBranchNodeAfterGoto(std::string_view gotoId, const MeaningfullNodes& nodes);

/// Puts a direct connection to `y` in front of `b`'s connections, `times` times.
void connectDirectly(BNode& b, const BNode& y, std::size_t times = 1);
/// Puts the connection over the goto `gotoId` to `x` in front of `b`'s connections, `times` times.
void connectOverGotoTo(BNode& b, const std::string& gotoId, const BNode& x, std::size_t times = 1);
/// Puts the connection over the goto `gotoId` to the branch node it leads to in front of `b`'s
/// connections, `times` times; nothing when it leads to none. The target is looked up once.
void addConnectionOverGoto(BNode& b, const std::string& gotoId, const MeaningfullNodes& nodes, std::size_t times = 1);

/// For a connected branch node or goto: the step that runs `step` once and lets its node react to
/// it as to a node at the end of a connector (a direct connection, or the connection over the goto
/// to where it leads in the node maps that `step` left). For any other kind: `step` itself.
NodeStructure<BNode> connectOverGoto(const Meaningfull& connected, NodeStructure<BNode> step);

// ---- PosessingConnectionToOtherBrach ----

/// The ways in which the branch node leads on, newest first.
inline BranchConnectionList getConnections(const BNode& n) { return n._bn_branchRelated; }
/// The ways in which a branch node leads on; the empty list for the other kinds.
inline BranchConnectionList getConnections(const Meaningfull& m) {
  if (const BNode* b = std::get_if<BNode>(&m)) return getConnections(*b);
  return {};
}
/// The branch node with a direct connection to a connected branch node, or with the connection
/// over a connected goto to the branch node that `lookup` answers for the goto's id; unchanged otherwise.
BNode addConnection(const Meaningfull& connected, const ConnectionLookup<BNode>& lookup, BNode n);
/// A branch node changed as by the branch-node form, with only branch nodes counting among the
/// answers of `lookup`; the other kinds unchanged.
Meaningfull addConnection(const Meaningfull& connected, const ConnectionLookup<Meaningfull>& lookup, Meaningfull n);
/// `connectOverGoto`; the lookup is not needed, the node maps answer it.
inline NodeStructure<BNode> addConnection(const Meaningfull& connected, const ConnectionLookup<NodeStructure<BNode>>&,
                                          NodeStructure<BNode> step) {
  return connectOverGoto(connected, std::move(step));
}
/// Runs `step` once; a branch node is changed as by `connectOverGoto`, any other kind stands.
NodeStructure<Meaningfull> addConnection(const Meaningfull& connected,
                                         const ConnectionLookup<NodeStructure<Meaningfull>>& lookup,
                                         NodeStructure<Meaningfull> step);

}  // namespace bp
