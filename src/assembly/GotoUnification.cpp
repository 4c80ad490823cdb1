#include "assembly/GotoUnification.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace bp {

namespace {
/// A hash of texts that finds a std::string key from a string_view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

std::pair<std::vector<Goto>, std::vector<const Meaningfull*>> partitionGotos(const std::vector<Meaningfull>& shapes) {
  std::pair<std::vector<Goto>, std::vector<const Meaningfull*>> out;
  for (const Meaningfull& m : shapes) {
    if (const Goto* g = std::get_if<Goto>(&m)) out.first.push_back(*g);
    else out.second.push_back(&m);
  }
  return out;
}

MarkKey gotoMarkPair(Goto g) {
  std::optional<std::string> mark = g._g_mark;
  return {std::move(mark), std::move(g)};
}

std::strong_ordering compareMarkKeys(const MarkKey& a, const MarkKey& b) {
  if (!a.first || !b.first) return a.first.has_value() <=> b.first.has_value();
  return *a.first <=> *b.first;
}

bool sameGotoMark(const Goto& a, const Goto& b) { return a._g_mark && b._g_mark && *a._g_mark == *b._g_mark; }

Goto renameGoto(const std::string& keptId, Goto g) {
  g._g_id = keptId;
  return g;
}

Connection rewriteConnector(const std::vector<Goto>& rest, const std::string& keptId, Connection c) {
  auto named = [&rest](const std::string& id) {
    return std::ranges::any_of(rest, [&id](const Goto& g) { return g._g_id == id; });
  };
  if (named(c._cn_start)) c._cn_start = keptId;
  if (named(c._cn_end)) c._cn_end = keptId;
  return c;
}

std::pair<std::vector<std::vector<Goto>>, std::vector<Connection>> unifyGotoGroups(std::vector<std::vector<Goto>> groups,
                                                                                    std::vector<Connection> connections) {
  // Group k renames the ids of its later members to its kept id. An end is compared again by every
  // later group, so its final id follows the chain of renames: index, for every renamed id, the
  // groups that rename it (by the ids the gotos were drawn with), and follow the chain once per
  // distinct end.
  std::vector<std::string> keptIds;
  keptIds.reserve(groups.size());
  std::unordered_map<std::string, std::vector<std::size_t>, TextHash, std::equal_to<>> renamedBy;  // drawn id: groups renaming it
  for (std::size_t k = 0; k < groups.size(); ++k) {
    std::vector<Goto>& group = groups[k];
    keptIds.push_back(group.front()._g_id);
    for (std::size_t i = 1; i < group.size(); ++i) {
      auto& ks = renamedBy[group[i]._g_id];
      if (ks.empty() || ks.back() != k) ks.push_back(k);
      group[i] = renameGoto(keptIds.back(), std::move(group[i]));
    }
  }
  if (renamedBy.empty()) return {std::move(groups), std::move(connections)};

  // The final id of an end that some group renames, followed once per distinct end.
  std::unordered_map<std::string_view, std::string> finalId;
  auto resolve = [&](std::string& end) {
    auto first = renamedBy.find(end);
    if (first == renamedBy.end()) return;  // no group renames it
    auto [it, fresh] = finalId.try_emplace(first->first);
    if (fresh) {
      std::string_view current = end;
      std::size_t from = 0;  // the first group not yet applied
      for (auto r = first; r != renamedBy.end(); r = renamedBy.find(current)) {
        auto next = std::ranges::lower_bound(r->second, from);
        if (next == r->second.end()) break;
        current = keptIds[*next];
        from = *next + 1;
      }
      it->second = current;
    }
    end = it->second;
  };
  for (Connection& c : connections) {
    resolve(c._cn_start);
    resolve(c._cn_end);
  }
  return {std::move(groups), std::move(connections)};
}

std::vector<Goto> concatGotoGroups(std::vector<std::vector<Goto>> groups) {
  std::vector<Goto> out;
  for (auto& g : groups) out.insert(out.end(), std::make_move_iterator(g.begin()), std::make_move_iterator(g.end()));
  return out;
}

std::pair<std::vector<Goto>, std::vector<Connection>> gotoStage(const std::vector<Meaningfull>& shapes,
                                                                const MeaningfullNodes& inserted) {
  std::vector<MarkKey> keys;
  for (Goto& g : partitionGotos(shapes).first) keys.push_back(gotoMarkPair(std::move(g)));
  // The keys are sorted by where they stand, so that no goto moves until its group takes it.
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::ranges::stable_sort(order, [&keys](std::size_t a, std::size_t b) { return compareMarkKeys(keys[a], keys[b]) < 0; });

  std::vector<std::vector<Goto>> groups;
  for (std::size_t i : order) {
    MarkKey& k = keys[i];
    if (groups.empty() || !sameGotoMark(groups.back().front(), k.second)) groups.emplace_back();
    groups.back().push_back(std::move(k.second));
  }
  auto [unified, connections] = unifyGotoGroups(std::move(groups), inserted._connections.items());
  return {concatGotoGroups(std::move(unified)), std::move(connections)};
}

std::pair<std::string, FrontList<Goto>> gotoIdEntry(Goto g) {
  std::pair<std::string, FrontList<Goto>> entry{g._g_id, {}};
  entry.second.pushFront(std::move(g));
  return entry;
}

NodeMap<Goto> mergedGotoMap(std::vector<Goto> unified) {
  NodeMap<Goto> map;
  for (Goto& g : unified) {
    auto [id, alone] = gotoIdEntry(std::move(g));
    auto [it, fresh] = map.try_emplace(std::move(id), std::move(alone));
    if (!fresh) it->second.pushFront(alone.front());  // `alone` is left as it was when the id is present
  }
  return mergeGotoMap(std::move(map));
}

NodeMap<Goto> mergeGotoMap(NodeMap<Goto> map) {
  for (auto& [id, gotos] : map)
    if (gotos.size() >= 2) gotos = FrontList<Goto>{mergeGotos(gotos)};
  return map;
}

Goto mergeGotos(const FrontList<Goto>& gotos) {
  Goto merged = gotos.front();
  merged._g_option.clear();
  merged._g_related = {};
  for (const Goto& g : gotos) {
    merged._g_option += g._g_option;
    merged._g_related.appendBack(g._g_related);
  }
  return merged;
}

}  // namespace bp
