#include "Instances/Reactions.h"

#include <utility>
#include <variant>

#include "Instances/Attachments.h"
#include "Instances/BranchConnections.h"
#include "Instances/NodeInstances.h"
#include "Instances/Steps.h"

namespace bp {

namespace {

/// The connected node without its side mark.
const Meaningfull& nodeOf(const DirectionAware<Meaningfull>& connected) {
  return std::visit([](const auto& side) -> const Meaningfull& { return side.value; }, connected);
}

/// Runs `react` on the step that yields the record, and wraps the result in the record's alternative.
template <class N, class React>
NodeStructure<Meaningfull> reactAs(N record, React react) {
  return mapResult(
      [](N n) {
        return Meaningfull{std::in_place_type<N>, std::move(n)};
      },
      react(returning(std::move(record))));
}

}  // namespace

NodeStructure<BNode> addConnectedBranchNode(const DirectionAware<Meaningfull>& connected, NodeStructure<BNode> step) {
  const bool toA = std::holds_alternative<ToA<Meaningfull>>(connected);
  const Meaningfull& x = nodeOf(connected);
  // One reaction per kind of the connected node; only for a branch node does the side matter.
  struct React {
    const Meaningfull& x;
    bool toA;
    NodeStructure<BNode>& step;
    NodeStructure<BNode> operator()(const BNode&) const {
      return toA ? connectOverGoto(x, std::move(step)) : std::move(step);
    }
    NodeStructure<BNode> operator()(const Goto&) const { return connectOverGoto(x, std::move(step)); }
    NodeStructure<BNode> operator()(const TextFillIn&) const { return attachTextFillIn(x, std::move(step)); }
    NodeStructure<BNode> operator()(const AltContent&) const { return attachAltContentToBranch(x, std::move(step)); }
    NodeStructure<BNode> operator()(const AutoContinue&) const {
      return attachAutoContinueToBranch(x, std::move(step));
    }
    NodeStructure<BNode> operator()(const DisplayOnNewPageNode&) const {
      return setDisplayOnNewPage(x, std::move(step));
    }
    NodeStructure<BNode> operator()(const RandomNext&) const { return setRandomNext(x, std::move(step)); }
  };
  return std::visit(React{x, toA, step}, x);
}

NodeStructure<Goto> addConnectedGoto(const DirectionAware<Meaningfull>& connected, NodeStructure<Goto> step) {
  return attachTextFillIn(nodeOf(connected), std::move(step));
}

NodeStructure<AltContent> addConnectedAltContent(const DirectionAware<Meaningfull>& connected,
                                                 NodeStructure<AltContent> step) {
  return attachTextFillIn(nodeOf(connected), std::move(step));
}

NodeStructure<Meaningfull> addConnectedNode(DirectionAware<Meaningfull> connected, NodeStructure<Meaningfull> step) {
  return bindStep(std::move(step), [connected = std::move(connected)](Meaningfull m) -> NodeStructure<Meaningfull> {
    if (BNode* b = std::get_if<BNode>(&m))
      return reactAs(std::move(*b),
                     [&](NodeStructure<BNode> s) { return addConnectedBranchNode(connected, std::move(s)); });
    if (Goto* g = std::get_if<Goto>(&m))
      return reactAs(std::move(*g), [&](NodeStructure<Goto> s) { return addConnectedGoto(connected, std::move(s)); });
    if (AltContent* a = std::get_if<AltContent>(&m))
      return reactAs(std::move(*a),
                     [&](NodeStructure<AltContent> s) { return addConnectedAltContent(connected, std::move(s)); });
    return returning(std::move(m));
  });
}

}  // namespace bp
