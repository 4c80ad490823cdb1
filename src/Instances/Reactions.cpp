#include "Instances/Reactions.h"

#include <utility>
#include <variant>

#include "Instances/BranchConnections.h"
#include "Instances/Steps.h"

namespace bp {

namespace {

// A branch node reacts to every kind; to another branch node only on the end side.
void react(BNode& b, Side side, const BNode& y, const MeaningfullNodes&) {
  if (side == Side::AtEnd) b._bn_branchRelated.pushFront(DirectConnection{BNR(y._bn_name)});
}
void react(BNode& b, Side, const Goto& g, const MeaningfullNodes& nodes) { addConnectionOverGoto(b, g._g_id, nodes); }
void react(BNode& b, Side, const TextFillIn& t, const MeaningfullNodes&) { b._bn_textRelated.pushFront(TxR(t._tx_id)); }
void react(BNode& b, Side, const AltContent& a, const MeaningfullNodes&) { b._bn_altContent = ACR(a._ac_id); }
void react(BNode& b, Side, const AutoContinue& u, const MeaningfullNodes&) { b._bn_autoContinue = AUCR(u._auc_id); }
void react(BNode& b, Side, const DisplayOnNewPageNode&, const MeaningfullNodes&) { b._bn_displayOnNewPage = true; }
void react(BNode& b, Side, const RandomNext&, const MeaningfullNodes&) { b._bn_randomNext = true; }

// A goto and an alternative-content node react to text fill-ins only.
template <class N>
void react(Goto& g, Side, const N& other, const MeaningfullNodes&) {
  if constexpr (std::is_same_v<N, TextFillIn>) g._g_related.pushFront(TxR(other._tx_id));
}
template <class N>
void react(AltContent& a, Side, const N& other, const MeaningfullNodes&) {
  if constexpr (std::is_same_v<N, TextFillIn>) a._ac_textRelated.pushFront(TxR(other._tx_id));
}

// The other kinds are never linked.
template <class Node, class N>
void react(Node&, Side, const N&, const MeaningfullNodes&) {}

/// Lets the record `n` react to the connected node.
template <class Node>
void reactRecord(Node& n, const DirectionAware<Meaningfull>& connected, const MeaningfullNodes& nodes) {
  const Side side = std::holds_alternative<ToA<Meaningfull>>(connected) ? Side::AtEnd : Side::AtStart;
  const Meaningfull& other = std::visit([](const auto& marked) -> const Meaningfull& { return marked.value; }, connected);
  std::visit([&](const auto& o) { react(n, side, o, nodes); }, other);
}

/// The step that runs `step` once and lets its record react to the connected node.
template <class Node>
NodeStructure<Node> reacting(DirectionAware<Meaningfull> connected, NodeStructure<Node> step) {
  return mapResultWithNodes(
      [connected = std::move(connected)](Node n, const MeaningfullNodes& nodes) {
        if constexpr (std::is_same_v<Node, Meaningfull>) {
          std::visit([&](auto& record) { reactRecord(record, connected, nodes); }, n);
        } else {
          reactRecord(n, connected, nodes);
        }
        return n;
      },
      std::move(step));
}

}  // namespace

template <class N>
void reactTo(Side side, const N& other, Meaningfull& node, const MeaningfullNodes& nodes) {
  std::visit([&](auto& n) { react(n, side, other, nodes); }, node);
}
template void reactTo(Side, const BNode&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const Goto&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const TextFillIn&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const DisplayOnNewPageNode&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const AltContent&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const RandomNext&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const AutoContinue&, Meaningfull&, const MeaningfullNodes&);

NodeStructure<BNode> addConnectedBranchNode(const DirectionAware<Meaningfull>& connected, NodeStructure<BNode> step) {
  return reacting(connected, std::move(step));
}

NodeStructure<Goto> addConnectedGoto(const DirectionAware<Meaningfull>& connected, NodeStructure<Goto> step) {
  return reacting(connected, std::move(step));
}

NodeStructure<AltContent> addConnectedAltContent(const DirectionAware<Meaningfull>& connected,
                                                 NodeStructure<AltContent> step) {
  return reacting(connected, std::move(step));
}

NodeStructure<Meaningfull> addConnectedNode(DirectionAware<Meaningfull> connected, NodeStructure<Meaningfull> step) {
  return reacting(std::move(connected), std::move(step));
}

}  // namespace bp
