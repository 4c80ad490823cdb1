/*
 * Files each node in the map of its kind and finds it again by reference, by id or through an
 * index over all the maps. NodeKind ties a record type to its map, so the alternative held by a
 * variant decides which map is used.
 */
#include "Instances/NodeStore.h"

#include <utility>
#include <variant>

namespace bp {

namespace {

/// Appends the nodes stored under `id` in the map of kind N to `out`, each wrapped in its alternative.
template <StoryNode N>
void appendStored(std::string_view id, const MeaningfullNodes& store, std::vector<Meaningfull>& out) {
  const NodeMap<N>& map = store.*NodeKind<N>::map;
  auto it = map.find(id);
  if (it == map.end()) return;
  for (const N& n : it->second) out.emplace_back(std::in_place_type<N>, n);
}

}  // namespace

MeaningfullNodes insertMeaningfull(const Meaningfull& node, MeaningfullNodes store) {
  std::visit(
      [&store]<class N>(const N& n) {
        NodeMap<N>& map = store.*NodeKind<N>::map;
        // A list already under the id is kept and the node goes in front: storing a, then b, under
        // one id gives b, a.
        map.try_emplace(idOf(n)).first->second.pushFront(n);
      },
      node);
  return store;
}

std::vector<Meaningfull> lookupByReference(const MeaningfullReferences& r, const MeaningfullNodes& store) {
  std::vector<Meaningfull> out;
  std::visit([&]<class R>(const R& ref) { appendStored<NodeOfReference<R>>(ref.id, store, out); }, r);
  return out;
}

StoredById::StoredById(const MeaningfullNodes& store) {
  auto add = [this](const auto& map, auto member) {
    // The entry holds the address of the list, not a copy. An id used by a branch node and a goto
    // gets one entry with two pointers set and the others null.
    for (const auto& [id, list] : map) byId_[id].*member = &list;
  };
  add(store._bnodes, &Lists::bnodes);
  add(store._goto, &Lists::gotos);
  add(store._textFillIn, &Lists::textFillIns);
  add(store._propDisplayOnNewPage, &Lists::displayOnNewPage);
  add(store._altContent, &Lists::altContents);
  add(store._autoContinue, &Lists::autoContinues);
  add(store._randomNext, &Lists::randomNexts);
}

std::vector<Meaningfull> lookupById(std::string_view id, const MeaningfullNodes& store) {
  std::vector<Meaningfull> out;
  forEachStoredUnder(id, store, [&out]<class N>(const N& n) { out.emplace_back(std::in_place_type<N>, n); });
  return out;
}

}  // namespace bp
