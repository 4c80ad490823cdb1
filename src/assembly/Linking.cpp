#include "assembly/Linking.h"

#include <algorithm>
#include <memory>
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

/// Hands each list stored under an id to a function, searching the maps.
struct SearchMaps {
  const MeaningfullNodes& nodes;
  template <class F>
  void forEachList(std::string_view id, F&& f) const {
    forEachListStoredUnder(id, nodes, std::forward<F>(f));
  }
};

/// Attaches the nodes at the other end of `c` to `node`, in the order of the lookup by id, each
/// on the node maps as they stand; a reaction never changes them, so `node` alone is updated.
/// `stored` finds the lists under an id in those maps; the node reacts to each list at once.
template <class Stored>
void attachAcross(const Connection& c, const std::string& id, Meaningfull& node, const MeaningfullNodes& nodes,
                  const Stored& stored) {
  const bool outgoing = c._cn_start == id;
  if (!outgoing && c._cn_end != id) return;
  const Side side = outgoing ? Side::AtEnd : Side::AtStart;
  stored.forEachList(outgoing ? c._cn_end : c._cn_start,
                     [&](const auto& others) { reactToEach(side, others, node, nodes); });
}

/// Links `node` over the connections among `connectors` that touch it, in list order; `positions`
/// is room for their positions, reused from node to node.
template <class Stored>
void linkInPlace(const ConnectionList& connectors, Meaningfull& node, const MeaningfullNodes& nodes,
                 const Stored& stored, std::vector<std::size_t>& positions) {
  const std::optional<std::string> id = linkedId(node);
  if (!id) return;
  // The connections starting or ending at the id, merged back into list order; a connection that
  // starts and ends at the node is met once.
  auto starts = connectors.startingAt(*id);
  auto ends = connectors.endingAt(*id);
  positions.clear();
  std::ranges::set_union(starts, ends, std::back_inserter(positions));
  for (std::size_t i : positions) attachAcross(connectors[i], *id, node, nodes, stored);
}

}  // namespace

NodeStructure<Unit> insertAllShapes(SharedShapes shapes) {
  return updateNodes([shapes = std::move(shapes)](MeaningfullNodes c) {
    for (const Meaningfull& shape : *shapes) insertInPlace(shape, c);
    return std::make_pair(Unit{}, std::move(c));
  });
}

NodeStructure<Unit> insertAllShapes(std::vector<Meaningfull> shapes) {
  return insertAllShapes(std::make_shared<const std::vector<Meaningfull>>(std::move(shapes)));
}

NodeStructure<Meaningfull> linkByConnector(Connection connector, Meaningfull node) {
  return NodeStructure<Meaningfull>(
      [connector = std::move(connector), node = std::move(node)](const TolvarConfig&, MeaningfullNodes c) {
        Meaningfull linked = node;
        if (auto id = linkedId(linked)) attachAcross(connector, *id, linked, c, SearchMaps{c});
        return Outcome<Meaningfull>{std::move(linked), std::move(c), Log{}};
      });
}

NodeStructure<Meaningfull> linkNodeByConnectors(ConnectionList connectors, Meaningfull node) {
  return NodeStructure<Meaningfull>(
      [connectors = std::move(connectors), node = std::move(node)](const TolvarConfig&, MeaningfullNodes c) {
        Meaningfull linked = node;
        std::vector<std::size_t> positions;
        linkInPlace(connectors, linked, c, SearchMaps{c}, positions);
        return Outcome<Meaningfull>{std::move(linked), std::move(c), Log{}};
      });
}

NodeStructure<std::vector<Meaningfull>> processShapes(SharedShapes shapes, std::uint64_t bytesRead, FillingWatch filling) {
  // Linking never changes the node maps (a reaction updates the linked node alone), so all shapes
  // are linked first, each in place against an index of the same maps, and then filled from them.
  return NodeStructure<std::vector<Meaningfull>>([shapes = std::move(shapes), bytesRead, filling = std::move(filling)](
                                                     const TolvarConfig& s, MeaningfullNodes c) {
    std::vector<Meaningfull> processed;
    processed.reserve(shapes->size());
    const StoredById stored(c);
    std::vector<std::size_t> positions;
    for (const Meaningfull& shape : *shapes) {
      Meaningfull linked = shape;
      linkInPlace(c._connections, linked, c, stored, positions);  // linkNodeByConnectors over the maps' connections
      processed.push_back(std::move(linked));
    }
    // All filled texts of the drawing together are bounded, each checked before it is built.
    fillTexts(processed, c, fillBudgetFor(s._inputFile, bytesRead), filling);
    return Outcome<std::vector<Meaningfull>>{std::move(processed), std::move(c), Log{}};
  });
}

NodeStructure<std::vector<Meaningfull>> processShapes(std::vector<Meaningfull> shapes, std::uint64_t bytesRead) {
  return processShapes(std::make_shared<const std::vector<Meaningfull>>(std::move(shapes)), bytesRead, {});
}

NodeStructure<Unit> insertProcessedShapes(std::vector<Meaningfull> processed) { return insertAllShapes(std::move(processed)); }

}  // namespace bp
