/*
 * Adds to branch nodes the connections by which they lead to other branch nodes, either directly
 * or over a goto. There are two ways in. The step forms pass a branch node or goto on to
 * `reactingStep` and return the step itself for any other kind, while the plain value forms change
 * the node at once and resolve a goto through the caller's lookup. Both record the target by its
 * name, not by a copy of the node.
 */
#include "Instances/BranchConnections.h"

#include "Instances/NodeStore.h"
#include "Instances/Reactions.h"

namespace bp {

const BNode* firstBranchNodeAfterGoto(std::string_view gotoId, const MeaningfullNodes& nodes) {
  // The connectors starting at the goto, in list order: the front-to-back scan without the others.
  for (std::size_t position : nodes._connections.startingAt(gotoId)) {
    const Connection& c = nodes._connections[position];
    // A connector that loops back to the goto is passed over, and an end without a branch node
    // does not end the search: with ends goto, fill-in, branch node, the third connector decides.
    if (c._cn_end == gotoId) continue;
    if (const BNode* x = newestUnder(nodes._bnodes, c._cn_end)) return x;
  }
  return nullptr;
}

void connectDirectly(BNode& b, const BNode& y, std::size_t times) {
  b._bn_branchRelated.pushFront(DirectConnection{BNR(y._bn_name)}, times);
}

void connectOverGotoTo(BNode& b, const std::string& gotoId, const BNode& x, std::size_t times) {
  b._bn_branchRelated.pushFront(ConnectionOverGoto{GR(gotoId), BNR(x._bn_name)}, times);
}

void addConnectionOverGoto(BNode& b, const std::string& gotoId, const MeaningfullNodes& nodes, std::size_t times) {
  if (const BNode* x = firstBranchNodeAfterGoto(gotoId, nodes)) connectOverGotoTo(b, gotoId, *x, times);
}

namespace {
/// Whether a branch node reacts to `connected` by a connection: a branch node or a goto.
bool leadsOn(const Meaningfull& connected) {
  return std::holds_alternative<BNode>(connected) || std::holds_alternative<Goto>(connected);
}
}  // namespace

NodeStructure<BNode> connectOverGoto(const Meaningfull& connected, NodeStructure<BNode> step) {
  if (!leadsOn(connected)) return step;
  return reactingStep(Side::AtEnd, connected, std::move(step));
}

BNode addConnection(const Meaningfull& connected, const ConnectionLookup<BNode>& lookup, BNode n) {
  if (const BNode* y = std::get_if<BNode>(&connected)) {
    connectDirectly(n, *y);
  } else if (const Goto* g = std::get_if<Goto>(&connected); g && lookup) {
    // Without a lookup, or without an answer from it, a goto leaves the node unchanged.
    if (std::optional<BNode> x = (*lookup)(g->_g_id)) connectOverGotoTo(n, g->_g_id, *x);
  }
  return n;
}

Meaningfull addConnection(const Meaningfull& connected, const ConnectionLookup<Meaningfull>& lookup, Meaningfull n) {
  BNode* b = std::get_if<BNode>(&n);
  if (!b) return n;
  ConnectionLookup<BNode> branchLookup;
  // An absent lookup must stay absent, because the branch-node form tests for it and the wrapper
  // would dereference it.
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
  // The kind of the step's node is not known before the step runs, so only `connected` is tested
  // here.
  if (!leadsOn(connected)) return step;
  return reactingStep(Side::AtEnd, connected, std::move(step));
}

}  // namespace bp
