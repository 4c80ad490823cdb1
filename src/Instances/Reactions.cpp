#include "Instances/Reactions.h"

#include <type_traits>

#include "Instances/BranchConnections.h"
#include "Instances/NodeInstances.h"

namespace bp {

namespace {

// A branch node reacts to every kind; to another branch node only on the end side.
void react(BNode& b, Side side, const BNode& y, const MeaningfullNodes&) {
  // A connector between two branch nodes is seen from both of them. Reacting only to the node at
  // its end records the connection once, on the node where it starts; without the test the end
  // node would gain a connection backwards.
  if (side == Side::AtEnd) connectDirectly(b, y);
}
// The side plays no part here. This is the one reaction that needs the node maps, since the goto
// is handed over by its id alone.
void react(BNode& b, Side, const Goto& g, const MeaningfullNodes& nodes) { addConnectionOverGoto(b, g._g_id, nodes); }
void react(BNode& b, Side, const AltContent& a, const MeaningfullNodes&) {
  // The setter takes the node by value and returns it, so the node is moved in and assigned back
  // rather than copied.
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
  // Decided at compile time, so the setter is instantiated only for node kinds that can hold
  // fill-in references. The overloads above win for their exact types, which is why a branch node
  // gets here only for a fill-in or a kind they do not name.
  if constexpr (std::is_same_v<N, TextFillIn> && WithTextRelated<Node>)
    n = addTextFillinReference(TxR(other._tx_id), std::move(n));
}

/// Lets the record or node sum `node` react to the record or node sum `other`.
template <class Node, class Other>
void reactEither(Side side, const Other& other, Node& node, const MeaningfullNodes& nodes) {
  // Works on a concrete `n` and unpacks `other` only when it is the sum. With two sums, std::visit
  // therefore runs twice, first on the node and then on `other`, and `react` sees two concrete
  // types.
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
  // The parameter is this function's own copy or a moved-in value, so moving out of it leaves a
  // caller's const original untouched.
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
// The template's body is visible only in this source file, so each record kind that callers pass
// must be instantiated here; another kind would compile at the call and fail to link.
template void reactTo(Side, const BNode&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const Goto&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const TextFillIn&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const DisplayOnNewPageNode&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const AltContent&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const RandomNext&, Meaningfull&, const MeaningfullNodes&);
template void reactTo(Side, const AutoContinue&, Meaningfull&, const MeaningfullNodes&);

template <class N>
void reactToEach(Side side, const FrontList<N>& others, Meaningfull& node, const MeaningfullNodes& nodes) {
  if (others.empty()) return;
  if constexpr (std::is_same_v<N, TextFillIn>) {
    std::visit(
        [&others]<class Node>(Node& n) {
          if constexpr (WithTextRelated<Node>)
            (n.*NodeKind<Node>::textRelated).pushFront(TxR(others.front()._tx_id), others.size());
        },
        node);
  } else if (BNode* b = std::get_if<BNode>(&node)) {  // the other kinds react to text fill-ins alone
    // The branch nodes and gotos of a row all carry the id they are stored under, so each puts the
    // same connection in front: the direct one, or the one over the goto to where it leads.
    if constexpr (std::is_same_v<N, BNode>) {
      if (side == Side::AtEnd) connectDirectly(*b, others.front(), others.size());
    } else if constexpr (std::is_same_v<N, Goto>) {
      addConnectionOverGoto(*b, others.front()._g_id, nodes, others.size());
    } else {
      reactTo(side, others.oldestFirst().front(), node, nodes);  // the one met last
    }
  }
}
template void reactToEach(Side, const FrontList<BNode>&, Meaningfull&, const MeaningfullNodes&);
template void reactToEach(Side, const FrontList<Goto>&, Meaningfull&, const MeaningfullNodes&);
template void reactToEach(Side, const FrontList<TextFillIn>&, Meaningfull&, const MeaningfullNodes&);
template void reactToEach(Side, const FrontList<DisplayOnNewPageNode>&, Meaningfull&, const MeaningfullNodes&);
template void reactToEach(Side, const FrontList<AltContent>&, Meaningfull&, const MeaningfullNodes&);
template void reactToEach(Side, const FrontList<RandomNext>&, Meaningfull&, const MeaningfullNodes&);
template void reactToEach(Side, const FrontList<AutoContinue>&, Meaningfull&, const MeaningfullNodes&);

namespace {
/// `list` with `gained` in front of what it held.
template <class List>
void putInFront(const List& gained, List& list) {
  if (gained.empty()) return;
  List joined = gained;
  joined.appendBack(list);
  list = std::move(joined);
}
}  // namespace

void reactAs(const Meaningfull& gained, Meaningfull& node) {
  std::visit(
      [&gained]<class Node>(Node& n) {
        const Node* g = std::get_if<Node>(&gained);
        if (!g) return;
        if constexpr (WithTextRelated<Node>)
          putInFront(g->*NodeKind<Node>::textRelated, n.*NodeKind<Node>::textRelated);
        if constexpr (std::is_same_v<Node, BNode>) {
          putInFront(g->_bn_branchRelated, n._bn_branchRelated);
          if (g->_bn_altContent) n._bn_altContent = g->_bn_altContent;
          if (g->_bn_autoContinue) n._bn_autoContinue = g->_bn_autoContinue;
          n._bn_displayOnNewPage = n._bn_displayOnNewPage || g->_bn_displayOnNewPage;
          n._bn_randomNext = n._bn_randomNext || g->_bn_randomNext;
        }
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
  // The side has to be read before the next line moves `connected` away.
  const Side side = sideOf(connected);
  return reactingStep(side, unmarked(std::move(connected)), std::move(step));
}

}  // namespace bp
