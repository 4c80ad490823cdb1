#include "assembly/Linking.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "Instances/NodeStore.h"
#include "Instances/Reactions.h"
#include "Instances/Templating.h"

namespace bp {

namespace {

/// The id by which a node is linked, for the three kinds that are linked; null for the others.
const std::string* linkedId(const Meaningfull& node) {
  if (const auto* b = std::get_if<BNode>(&node)) return &b->_bn_name;
  if (const auto* g = std::get_if<Goto>(&node)) return &g->_g_id;
  if (const auto* a = std::get_if<AltContent>(&node)) return &a->_ac_id;
  return nullptr;
}

/// Whether the node holds nothing that a reaction writes: no fill-in reference, connection,
/// alternative-content or auto-continue reference, and no flag set. Every shape read from a
/// drawing holds nothing of that kind until it is linked.
bool holdsNothingLinked(const Meaningfull& node) {
  if (const auto* b = std::get_if<BNode>(&node))
    return b->_bn_textRelated.empty() && b->_bn_branchRelated.empty() && !b->_bn_altContent && !b->_bn_autoContinue &&
           !b->_bn_displayOnNewPage && !b->_bn_randomNext;
  return getTextFillinReferences(node).empty();
}

/// A node of the kind of `node` that holds nothing: no id, text, reference, connection or flag.
Meaningfull emptyOfItsKind(const Meaningfull& node) {
  return std::visit([]<class N>(const N&) { return Meaningfull(std::in_place_type<N>); }, node);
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

/// Links `node` over the connections among `connectors` that touch `id`, in list order; `positions`
/// is room for their positions, reused from node to node.
template <class Stored>
void linkUnder(const std::string& id, const ConnectionList& connectors, Meaningfull& node, const MeaningfullNodes& nodes,
               const Stored& stored, std::vector<std::size_t>& positions) {
  // The connections starting or ending at the id, merged back into list order; a connection that
  // starts and ends at the node is met once.
  auto starts = connectors.startingAt(id);
  auto ends = connectors.endingAt(id);
  positions.clear();
  std::ranges::set_union(starts, ends, std::back_inserter(positions));
  for (std::size_t i : positions) attachAcross(connectors[i], id, node, nodes, stored);
}

/// Links `node` over the connections among `connectors` that touch it, in list order.
template <class Stored>
void linkInPlace(const ConnectionList& connectors, Meaningfull& node, const MeaningfullNodes& nodes,
                 const Stored& stored, std::vector<std::size_t>& positions) {
  if (const std::string* id = linkedId(node)) linkUnder(std::string(*id), connectors, node, nodes, stored, positions);
}

/// Links the shapes of a drawing in order, the nodes under one id as one. Every node under an id
/// meets the same connectors and the same nodes at their other ends, in the same node maps, and a
/// node of one kind reacts to each in the same way whatever it already holds: so each node of a
/// kind under the id gains what the first one gains. That is worked out once, on the first node
/// when it held nothing linked, else on an empty node of its kind.
class LinkingById {
 public:
  /// Links against `nodes`, whose connectors and records must outlive it unchanged.
  explicit LinkingById(const MeaningfullNodes& nodes) : nodes_(nodes), stored_(nodes) {}

  /// Appends `shape` linked to `linked`, which holds the shapes linked before it, each as this
  /// appended it. `shape` must outlive this.
  void linkOnto(const Meaningfull& shape, std::vector<Meaningfull>& linked) {
    linked.push_back(shape);
    const std::string* id = linkedId(shape);
    if (!id) return;
    if (const Meaningfull* gained = gainedBefore(shape, *id, linked))
      reactAs(*gained, linked.back());
    else
      linkUnder(*id, nodes_._connections, linked.back(), nodes_, stored_, positions_);
  }

 private:
  /// An id and the index of a kind in the node sum.
  using Key = std::pair<std::string_view, std::size_t>;
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return std::hash<std::string_view>{}(k.first) ^ k.second; }
  };
  /// Where the first node under a key stands: among the shapes linked, or among the empty nodes.
  struct First {
    bool empty;
    std::size_t at;
  };

  /// The node linked before whose gains `shape`, under `id` and last in `linked`, takes; null when
  /// `shape` is linked itself: when it is alone under its id, or the first there and holds nothing.
  const Meaningfull* gainedBefore(const Meaningfull& shape, const std::string& id,
                                  const std::vector<Meaningfull>& linked) {
    if (aloneUnderItsId(shape, id)) return nullptr;
    auto [entry, fresh] = first_.try_emplace(Key{id, shape.index()}, First{false, linked.size() - 1});
    const First& first = entry->second;
    if (!fresh) return first.empty ? &empties_[first.at] : &linked[first.at];
    if (holdsNothingLinked(shape)) return nullptr;
    entry->second = First{true, empties_.size()};
    Meaningfull& empty = empties_.emplace_back(emptyOfItsKind(shape));
    linkUnder(id, nodes_._connections, empty, nodes_, stored_, positions_);
    return &empty;
  }
  /// Whether no other shape of the node's kind is stored under `id`, so that none takes its gains.
  bool aloneUnderItsId(const Meaningfull& node, const std::string& id) const {
    return std::visit([&]<class N>(const N&) { return stored_.countOf<N>(id) <= 1; }, node);
  }

  const MeaningfullNodes& nodes_;
  const StoredById stored_;
  std::unordered_map<Key, First, KeyHash> first_;
  std::deque<Meaningfull> empties_;     // empty nodes linked under keys whose first node held something
  std::vector<std::size_t> positions_;  // room for the positions of an id's connections
};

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
        if (const std::string* id = linkedId(node)) attachAcross(connector, *id, linked, c, SearchMaps{c});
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
  // are linked first, the nodes of each id as one, and then filled from the same maps.
  return NodeStructure<std::vector<Meaningfull>>([shapes = std::move(shapes), bytesRead, filling = std::move(filling)](
                                                     const TolvarConfig& s, MeaningfullNodes c) {
    std::vector<Meaningfull> processed;
    processed.reserve(shapes->size());
    LinkingById linking(c);
    for (const Meaningfull& shape : *shapes) linking.linkOnto(shape, processed);  // linkNodeByConnectors, each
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
