#pragma once
// How the node of a step reacts to a node at the other end of one of its connectors. `ToA` marks a
// node at the end of a connector that starts at the node being linked, `FromA` one at the start of
// a connector that ends at it.

#include "model/Connections.h"
#include "model/NodeStructure.h"
#include "model/Nodes.h"

namespace bp {

/// The side of a connector on which a connected node lies: at its end (the connector starts at the
/// node being linked, `ToA`) or at its start (it ends there, `FromA`).
enum class Side { AtEnd, AtStart };

/// Lets `node` react to `other`, a record found on `side` of one of its connectors. Reactions read
/// the node maps (where a goto leads) and never change them. Every reaction below is this one.
template <class N>
void reactTo(Side side, const N& other, Meaningfull& node, const MeaningfullNodes& nodes);

/// The branch node's reaction: a connection to a branch node met on the `ToA` side or to where a
/// goto leads, a fill-in reference, the alternative-content or auto-continue reference, or a flag.
NodeStructure<BNode> addConnectedBranchNode(const DirectionAware<Meaningfull>& connected, NodeStructure<BNode> step);
/// The goto's reaction: a reference to a connected text fill-in; other kinds leave `step` as it is.
NodeStructure<Goto> addConnectedGoto(const DirectionAware<Meaningfull>& connected, NodeStructure<Goto> step);
/// The alternative-content node's reaction: a reference to a connected text fill-in; other kinds
/// leave `step` as it is.
NodeStructure<AltContent> addConnectedAltContent(const DirectionAware<Meaningfull>& connected,
                                                 NodeStructure<AltContent> step);
/// Runs `step` once and lets its node react by its kind, on the node maps that `step` left; the
/// kinds that are never linked come out as `step` gave them.
NodeStructure<Meaningfull> addConnectedNode(DirectionAware<Meaningfull> connected, NodeStructure<Meaningfull> step);

// ---- AwareOfConnected ----

/// `addConnectedBranchNode`.
inline NodeStructure<BNode> addConnected(const DirectionAware<Meaningfull>& connected, NodeStructure<BNode> step) {
  return addConnectedBranchNode(connected, std::move(step));
}
/// `addConnectedGoto`.
inline NodeStructure<Goto> addConnected(const DirectionAware<Meaningfull>& connected, NodeStructure<Goto> step) {
  return addConnectedGoto(connected, std::move(step));
}
/// `addConnectedAltContent`.
inline NodeStructure<AltContent> addConnected(const DirectionAware<Meaningfull>& connected,
                                              NodeStructure<AltContent> step) {
  return addConnectedAltContent(connected, std::move(step));
}
/// `addConnectedNode`.
inline NodeStructure<Meaningfull> addConnected(const DirectionAware<Meaningfull>& connected,
                                               NodeStructure<Meaningfull> step) {
  return addConnectedNode(connected, std::move(step));
}

}  // namespace bp
