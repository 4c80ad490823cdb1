#include "assembly/Linking.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Instances/NodeStore.h"
#include "Instances/Reactions.h"
#include "Instances/Templating.h"

namespace bp {

namespace {

/// The id by which a node is linked, for the three kinds that are linked.
std::optional<std::string> linkedId(const Meaningfull& node) {
  if (const auto* b = std::get_if<BNode>(&node)) return b->_bn_name;
  if (const auto* g = std::get_if<Goto>(&node)) return g->_g_id;
  if (const auto* a = std::get_if<AltContent>(&node)) return a->_ac_id;
  return std::nullopt;
}

/// Attaches the nodes at the other end of `c` to `node`, in the order of the lookup by id, each
/// on the node maps as they stand; a reaction never changes them, so `node` alone is updated.
void attachAcross(const Connection& c, const std::string& id, Meaningfull& node, const MeaningfullNodes& nodes) {
  const bool outgoing = c._cn_start == id;
  if (!outgoing && c._cn_end != id) return;
  const Side side = outgoing ? Side::AtEnd : Side::AtStart;
  forEachStoredUnder(outgoing ? c._cn_end : c._cn_start, nodes,
                     [&](const auto& other) { reactTo(side, other, node, nodes); });
}

/// Links `node` over the connections among `connectors` that touch it, in list order.
void linkInPlace(const ConnectionList& connectors, Meaningfull& node, const MeaningfullNodes& nodes) {
  const std::optional<std::string> id = linkedId(node);
  if (!id) return;
  // The connections starting or ending at the id, merged back into list order; a connection that
  // starts and ends at the node is met once.
  auto starts = connectors.startingAt(*id);
  auto ends = connectors.endingAt(*id);
  std::vector<std::size_t> positions;
  positions.reserve(starts.size() + ends.size());
  std::ranges::set_union(starts, ends, std::back_inserter(positions));
  for (std::size_t i : positions) attachAcross(connectors[i], *id, node, nodes);
}

}  // namespace

NodeStructure<Unit> insertAllShapes(std::vector<Meaningfull> shapes) {
  return updateNodes([shapes = std::move(shapes)](MeaningfullNodes c) {
    for (const Meaningfull& shape : shapes) c = insertMeaningfull(shape, std::move(c));
    return std::make_pair(Unit{}, std::move(c));
  });
}

NodeStructure<Meaningfull> linkByConnector(Connection connector, Meaningfull node) {
  return NodeStructure<Meaningfull>(
      [connector = std::move(connector), node = std::move(node)](const TolvarConfig&, MeaningfullNodes c) {
        Meaningfull linked = node;
        if (auto id = linkedId(linked)) attachAcross(connector, *id, linked, c);
        return Outcome<Meaningfull>{std::move(linked), std::move(c), Log{}};
      });
}

NodeStructure<Meaningfull> linkNodeByConnectors(ConnectionList connectors, Meaningfull node) {
  return NodeStructure<Meaningfull>(
      [connectors = std::move(connectors), node = std::move(node)](const TolvarConfig&, MeaningfullNodes c) {
        Meaningfull linked = node;
        linkInPlace(connectors, linked, c);
        return Outcome<Meaningfull>{std::move(linked), std::move(c), Log{}};
      });
}

NodeStructure<std::vector<Meaningfull>> processShapes(std::vector<Meaningfull> shapes) {
  // Linking never changes the node maps (a reaction updates the linked node alone), so all shapes
  // are linked first and then filled from those same maps.
  return NodeStructure<std::vector<Meaningfull>>([shapes = std::move(shapes)](const TolvarConfig& s, MeaningfullNodes c) {
    std::vector<Meaningfull> processed;
    processed.reserve(shapes.size());
    DeferredNodes nodes = std::move(c);
    for (const Meaningfull& shape : shapes) {
      Outcome<Meaningfull> linked = linkNodeByConnectors(nodes.get()._connections, shape).run(s, std::move(nodes));
      nodes = std::move(linked.nodes);
      processed.push_back(std::move(linked.result).take());
    }
    // All filled texts together are bounded by what they are made from.
    const MeaningfullNodes& maps = nodes.get();
    std::size_t ingredients = 0;
    for (const Meaningfull& node : processed) ingredients += fillIngredients(node, maps);
    FillBudget budget = fillBudget(ingredients, s._inputFile);
    for (Meaningfull& node : processed) {
      std::string filled = filledContent(node, maps, budget);
      node = setContent(std::move(filled), std::move(node));
    }
    return Outcome<std::vector<Meaningfull>>{std::move(processed), std::move(nodes), Log{}};
  });
}

NodeStructure<Unit> insertProcessedShapes(std::vector<Meaningfull> processed) { return insertAllShapes(std::move(processed)); }

}  // namespace bp
