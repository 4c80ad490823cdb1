#include "Instances/Reactions.h"

#include <type_traits>

#include "Instances/BranchConnections.h"
#include "Instances/NodeInstances.h"

namespace bp {

namespace {

// A branch node reacts to every kind; to another branch node only on the end side.
void react(BNode& b, Side side, const BNode& y, const MeaningfullNodes&) {
  if (side == Side::AtEnd) connectDirectly(b, y);
}
void react(BNode& b, Side, const Goto& g, const MeaningfullNodes& nodes) { addConnectionOverGoto(b, g._g_id, nodes); }
void react(BNode& b, Side, const AltContent& a, const MeaningfullNodes&) {
  b = setAltContentReference(ACR(a._ac_id), std::move(b));
}
void react(BNode& b, Side, const AutoContinue& u, const MeaningfullNodes&) {
  b = setAutoContinueReference(AUCR(u._auc_id), std::move(b));
}
void react(BNode& b, Side, const DisplayOnNewPageNode&, const MeaningfullNodes&) { b._bn_displayOnNewPage = true; }
void react(BNode& b, Side, const RandomNext&, const MeaningfullNodes&) { b._bn_randomNext = true; }

// A branch node, a goto and an alternative-content node all take a reference to a text fill-in;
// the goto and the alternative-content node react to nothing else, and the other kinds never change.
template <class Node, class N>
void react(Node& n, Side, const N& other, const MeaningfullNodes&) {
  if constexpr (std::is_same_v<N, TextFillIn> && WithTextRelated<Node>)
    n = addTextFillinReference(TxR(other._tx_id), std::move(n));
}

/// Lets the record or node sum `node` react to the record or node sum `other`.
template <class Node, class Other>
void reactEither(Side side, const Other& other, Node& node, const MeaningfullNodes& nodes) {
  auto withOther = [&](auto& n) {
    if constexpr (std::is_same_v<Other, Meaningfull>)
      std::visit([&](const auto& o) { react(n, side, o, nodes); }, other);
    else
      react(n, side, other, nodes);
  };
  if constexpr (std::is_same_v<Node, Meaningfull>)
    std::visit(withOther, node);
  else
    withOther(node);
}

/// The side a marked node lies on.
Side sideOf(const DirectionAware<Meaningfull>& connected) {
  return std::holds_alternative<ToA<Meaningfull>>(connected) ? Side::AtEnd : Side::AtStart;
}
/// The node without its side mark.
Meaningfull unmarked(DirectionAware<Meaningfull> connected) {
  return std::visit([](auto& marked) { return std::move(marked.value); }, connected);
}

}  // namespace

void reactTo(Side side, const Meaningfull& other, Meaningfull& node, const MeaningfullNodes& nodes) {
  reactEither(side, other, node, nodes);
}
void reactTo(Side side, const Meaningfull& other, BNode& node, const MeaningfullNodes& nodes) {
  reactEither(side, other, node, nodes);
}
void reactTo(Side side, const Meaningfull& other, Goto& node, const MeaningfullNodes& nodes) {
  reactEither(side, other, node, nodes);
}
void reactTo(Side side, const Meaningfull& other, AltContent& node, const MeaningfullNodes& nodes) {
  reactEither(side, other, node, nodes);
}

template <class N>
void reactTo(Side side, const N& other, Meaningfull& node, const MeaningfullNodes& nodes) {
  reactEither(side, other, node, nodes);
}
template void reactTo(Side, const BNode&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const Goto&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const TextFillIn&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const DisplayOnNewPageNode&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const AltContent&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const RandomNext&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const AutoContinue&, Meaningfull&, const MeaningfullNodes&);

void reactToEach(Side, const FrontList<TextFillIn>& fillIns, Meaningfull& node, const MeaningfullNodes&) {
  if (fillIns.empty()) return;
  std::visit(
      [&fillIns]<class N>(N& n) {
        if constexpr (WithTextRelated<N>)
          (n.*NodeKind<N>::textRelated).pushFront(TxR(fillIns.front()._tx_id), fillIns.size());
      },
      node);
}

NodeStructure<BNode> addConnectedBranchNode(const DirectionAware<Meaningfull>& connected, NodeStructure<BNode> step) {
  return reactingStep(sideOf(connected), unmarked(connected), std::move(step));
}

NodeStructure<Goto> addConnectedGoto(const DirectionAware<Meaningfull>& connected, NodeStructure<Goto> step) {
  return reactingStep(sideOf(connected), unmarked(connected), std::move(step));
}

NodeStructure<AltContent> addConnectedAltContent(const DirectionAware<Meaningfull>& connected,
                                                 NodeStructure<AltContent> step) {
  return reactingStep(sideOf(connected), unmarked(connected), std::move(step));
}

NodeStructure<Meaningfull> addConnectedNode(DirectionAware<Meaningfull> connected, NodeStructure<Meaningfull> step) {
  const Side side = sideOf(connected);
  return reactingStep(side, unmarked(std::move(connected)), std::move(step));
}

}  // namespace bp
