#pragma once
// The node store: nodes of every kind inserted into the node maps and found by id or by reference.
// A node goes in front of the list under its id; nothing stored is ever compared, removed or replaced.

#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Instances/NodeKinds.h"
#include "model/NodeMaps.h"
#include "model/Nodes.h"
#include "model/References.h"

namespace bp {

/// `store` with `node` put in front of the list under its id in the map of its kind.
MeaningfullNodes insertMeaningfull(const Meaningfull& node, MeaningfullNodes store);
/// Puts `node` in front of the list under its id in the map of its kind, in `store` itself.
void insertInPlace(Meaningfull node, MeaningfullNodes& store);
/// The nodes stored under the reference's id in the map of the reference's kind, newest first.
std::vector<Meaningfull> lookupByReference(const MeaningfullReferences& r, const MeaningfullNodes& store);
/// The nodes of every kind stored under `id`: branch nodes, gotos, text fill-ins, display-on-new-page,
/// alternative-content, auto-continue, then random-next nodes, each kind newest first.
std::vector<Meaningfull> lookupById(std::string_view id, const MeaningfullNodes& store);

/// Hands `f` the list stored under `id` in each map that holds one, kind by kind in the order of
/// `lookupById`, without copying it.
template <class F>
void forEachListStoredUnder(std::string_view id, const MeaningfullNodes& store, F&& f) {
  auto each = [&]<class N>(const NodeMap<N>& map) {
    auto it = map.find(id);
    if (it != map.end()) f(it->second);
  };
  each(store._bnodes);
  each(store._goto);
  each(store._textFillIn);
  each(store._propDisplayOnNewPage);
  each(store._altContent);
  each(store._autoContinue);
  each(store._randomNext);
}

/// Hands `f` each record that `lookupById` finds under `id`, in its order, without copying it.
template <class F>
void forEachStoredUnder(std::string_view id, const MeaningfullNodes& store, F&& f) {
  forEachListStoredUnder(id, store, [&f](const auto& list) {
    for (const auto& n : list) f(n);
  });
}

/// Where the nodes of each id are stored in the seven maps, for looking many ids up while the maps
/// stay as they are: `forEachStoredUnder` with one search instead of one per map.
class StoredById {
 public:
  /// The index of `store`, which must outlive it unchanged.
  explicit StoredById(const MeaningfullNodes& store);

  /// Hands `f` each record stored under `id`, in the order of `forEachStoredUnder`.
  template <class F>
  void forEach(std::string_view id, F&& f) const {
    forEachList(id, [&f](const auto& list) {
      for (const auto& n : list) f(n);
    });
  }
  /// How many records of the kind N are stored under `id`.
  template <StoryNode N>
  std::size_t countOf(std::string_view id) const {
    std::size_t count = 0;
    forEachList(id, [&count]<class M>(const FrontList<M>& list) {
      if constexpr (std::is_same_v<M, N>) count = list.size();
    });
    return count;
  }
  /// Hands `f` each list stored under `id`, in the order of `forEachListStoredUnder`.
  template <class F>
  void forEachList(std::string_view id, F&& f) const {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    const Lists& l = it->second;
    auto each = [&f](const auto* list) {
      if (list) f(*list);
    };
    each(l.bnodes);
    each(l.gotos);
    each(l.textFillIns);
    each(l.displayOnNewPage);
    each(l.altContents);
    each(l.autoContinues);
    each(l.randomNexts);
  }

 private:
  struct Lists {
    const FrontList<BNode>* bnodes = nullptr;
    const FrontList<Goto>* gotos = nullptr;
    const FrontList<TextFillIn>* textFillIns = nullptr;
    const FrontList<DisplayOnNewPageNode>* displayOnNewPage = nullptr;
    const FrontList<AltContent>* altContents = nullptr;
    const FrontList<AutoContinue>* autoContinues = nullptr;
    const FrontList<RandomNext>* randomNexts = nullptr;
  };
  std::unordered_map<std::string_view, Lists> byId_;
};

/// The records stored under `id` in one map, newest first; the empty list when `id` is no key.
template <class N>
std::vector<N> storedUnder(const NodeMap<N>& map, std::string_view id) {
  auto it = map.find(id);
  if (it == map.end()) return {};
  return std::vector<N>(it->second.begin(), it->second.end());
}

/// The record stored last under `id` in one map, or null when there is none.
template <class N>
const N* newestUnder(const NodeMap<N>& map, std::string_view id) {
  auto it = map.find(id);
  if (it == map.end() || it->second.empty()) return nullptr;
  return &it->second.front();
}

}  // namespace bp
