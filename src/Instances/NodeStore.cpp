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
        const std::string& key = idOf(n);
        auto it = map.find(key);
        if (it == map.end()) it = map.emplace(key, FrontList<N>{}).first;
        it->second.pushFront(n);
      },
      node);
  return store;
}

std::vector<Meaningfull> lookupByReference(const MeaningfullReferences& r, const MeaningfullNodes& store) {
  std::vector<Meaningfull> out;
  std::visit([&]<class R>(const R& ref) { appendStored<NodeOfReference<R>>(ref.id, store, out); }, r);
  return out;
}

std::vector<Meaningfull> lookupById(std::string_view id, const MeaningfullNodes& store) {
  std::vector<Meaningfull> out;
  forEachStoredUnder(id, store, [&out]<class N>(const N& n) { out.emplace_back(std::in_place_type<N>, n); });
  return out;
}

}  // namespace bp
