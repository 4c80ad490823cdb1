#pragma once
// How a node reacts to a node at the other end of one of its connectors. `ToA` marks a node at the
// end of a connector that starts at the node being linked, `FromA` one at the start of a connector
// that ends at it.
//
// `reactTo` is the one reaction. The graph assembly links every shape through `reactToEach`,
// which runs it on the records of a list stored under an id (once for a row that leaves one
// outcome), and hands what the nodes of one id gain to each of them with `reactAs`. Every step form
// (the `addConnected` forms below, and the named attachments `connectOverGoto`,
// `attachAltContentToBranch`, `attachAutoContinueToBranch` and `attachTextFillIn`) runs it on the
// node that its step yields.

#include <utility>
#include <variant>

#include "Instances/Steps.h"
#include "model/Connections.h"
#include "model/FrontList.h"
#include "model/NodeMaps.h"
#include "model/NodeStructure.h"
#include "model/Nodes.h"

namespace bp {

/// The side of a connector on which a connected node lies: at its end (the connector starts at the
/// node being linked, `ToA`) or at its start (it ends there, `FromA`).
enum class Side { AtEnd, AtStart };

/// Lets `node` react to `other`, a node found on `side` of one of its connectors. A branch node
/// gains a direct connection to a branch node at the end side, the connection over a goto to where
/// the goto leads, a fill-in reference, the alternative-content or auto-continue reference, or a
/// flag; a goto and an alternative-content node gain a fill-in reference; other kinds never change.
/// Reactions read the node maps (where a goto leads) and never change them.
void reactTo(Side side, const Meaningfull& other, Meaningfull& node, const MeaningfullNodes& nodes);
void reactTo(Side side, const Meaningfull& other, BNode& node, const MeaningfullNodes& nodes);
void reactTo(Side side, const Meaningfull& other, Goto& node, const MeaningfullNodes& nodes);
void reactTo(Side side, const Meaningfull& other, AltContent& node, const MeaningfullNodes& nodes);
/// `reactTo` for a record found in the node maps, which need not be copied into the node sum.
template <class N>
void reactTo(Side side, const N& other, Meaningfull& node, const MeaningfullNodes& nodes);

/// Lets `node` react to each record of `others`, in their order: the records of one kind stored
/// under one id, found on `side` of one of its connectors. Where the row leaves one outcome however
/// long it is, the node reacts once for the whole row: to the last alternative-content or
/// auto-continue node (its reference replaces the earlier ones), or to one marker (the flag is set
/// or it is not). The text fill-ins, branch nodes and gotos of a row all carry the id they are
/// stored under, and so each puts the same reference or connection in front: the node gains it
/// once, with the row's length, and a goto's target is looked up once for the row.
template <class N>
void reactToEach(Side side, const FrontList<N>& others, Meaningfull& node, const MeaningfullNodes& nodes);

/// Lets `node` react as `gained` did: `gained` is a node of the same kind that started with no
/// references, connections or flags and reacted to a row of nodes. `node` gains the entries it
/// gained in front of its own, and the references and flags it gained: what reacting to the same
/// row one by one gives it.
void reactAs(const Meaningfull& gained, Meaningfull& node);

/// The step that runs `step` once and lets its node react to `other` on `side`, on the node maps
/// that `step` left; those node maps and its log are handed on unchanged.
template <class Node>
NodeStructure<Node> reactingStep(Side side, Meaningfull other, NodeStructure<Node> step) {
  return mapResultWithNodes(
      [side, other = std::move(other)](Node n, const MeaningfullNodes& nodes) {
        reactTo(side, other, n, nodes);
        return n;
      },
      std::move(step));
}

/// The branch node's reaction to a connected node of any kind, on either side.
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
