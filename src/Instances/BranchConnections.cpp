#include "Instances/BranchConnections.h"

#include "Instances/NodeStore.h"

namespace bp {

const BNode* firstBranchNodeAfterGoto(std::string_view gotoId, const MeaningfullNodes& nodes) {
  // The connectors starting at the goto, in list order: the front-to-back scan without the others.
  for (std::size_t position : nodes._connections.startingAt(gotoId)) {
    const Connection& c = nodes._connections[position];
    if (c._cn_end == gotoId) continue;
    if (const BNode* x = newestUnder(nodes._bnodes, c._cn_end)) return x;
  }
  return nullptr;
}

void addConnectionOverGoto(BNode& b, const std::string& gotoId, const MeaningfullNodes& nodes) {
  if (const BNode* x = firstBranchNodeAfterGoto(gotoId, nodes))
    b._bn_branchRelated.pushFront(ConnectionOverGoto{GR(gotoId), BNR(x->_bn_name)});
}

NodeStructure<BNode> connectOverGoto(const Meaningfull& connected, NodeStructure<BNode> step) {
  if (const BNode* y = std::get_if<BNode>(&connected)) {
    return mapResult(
        [entry = ConnectionOverSomething{DirectConnection{BNR(y->_bn_name)}}](BNode b) {
          b._bn_branchRelated.pushFront(entry);
          return b;
        },
        std::move(step));
  }
  if (const Goto* g = std::get_if<Goto>(&connected)) {
    return mapResultWithNodes(
        [gotoId = g->_g_id](BNode b, const MeaningfullNodes& nodes) {
          addConnectionOverGoto(b, gotoId, nodes);
          return b;
        },
        std::move(step));
  }
  return step;
}

BNode addConnection(const Meaningfull& connected, const ConnectionLookup<BNode>& lookup, BNode n) {
  if (const BNode* y = std::get_if<BNode>(&connected)) {
    n._bn_branchRelated.pushFront(DirectConnection{BNR(y->_bn_name)});
  } else if (const Goto* g = std::get_if<Goto>(&connected); g && lookup) {
    if (std::optional<BNode> x = (*lookup)(g->_g_id))
      n._bn_branchRelated.pushFront(ConnectionOverGoto{GR(g->_g_id), BNR(x->_bn_name)});
  }
  return n;
}

Meaningfull addConnection(const Meaningfull& connected, const ConnectionLookup<Meaningfull>& lookup, Meaningfull n) {
  BNode* b = std::get_if<BNode>(&n);
  if (!b) return n;
  ConnectionLookup<BNode> branchLookup;
  if (lookup) {
    branchLookup = [&lookup](const std::string& id) -> std::optional<BNode> {
      std::optional<Meaningfull> answer = (*lookup)(id);
      return answer ? fromMeaningfull<BNode>(*answer) : std::nullopt;
    };
  }
  return IsBNode(addConnection(connected, branchLookup, std::move(*b)));
}

NodeStructure<Meaningfull> addConnection(const Meaningfull& connected,
                                         const ConnectionLookup<NodeStructure<Meaningfull>>&,
                                         NodeStructure<Meaningfull> step) {
  return bindStep(std::move(step), [connected](Meaningfull m) -> NodeStructure<Meaningfull> {
    if (BNode* b = std::get_if<BNode>(&m))
      return mapResult([](BNode x) { return IsBNode(std::move(x)); },
                       connectOverGoto(connected, pureResult(std::move(*b))));
    return pureResult(std::move(m));
  });
}

}  // namespace bp
