#include "assembly/GotoUnification.h"

#include <algorithm>
#include <unordered_map>

namespace bp {

std::pair<std::vector<Goto>, std::vector<Meaningfull>> partitionGotos(const std::vector<Meaningfull>& shapes) {
  std::pair<std::vector<Goto>, std::vector<Meaningfull>> out;
  for (const Meaningfull& m : shapes) {
    if (const Goto* g = std::get_if<Goto>(&m)) out.first.push_back(*g);
    else out.second.push_back(m);
  }
  return out;
}

MarkKey gotoMarkPair(const Goto& g) { return {g._g_mark, g}; }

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

std::pair<std::vector<std::vector<Goto>>, std::vector<Connection>> unifyGotoGroups(const std::vector<std::vector<Goto>>& groups,
                                                                                    std::vector<Connection> connections) {
  std::vector<std::vector<Goto>> unified;
  unified.reserve(groups.size());
  // Group k renames the ids of its later members to its kept id. An end is compared again by every
  // later group, so its final id follows the chain of renames: index, for every renamed id, the
  // groups that rename it, and follow the chain once per distinct end.
  std::unordered_map<std::string, std::vector<std::size_t>> renamedBy;
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const std::vector<Goto>& group = groups[k];
    const std::string& kept = group.front()._g_id;
    std::vector<Goto> renamed;
    renamed.reserve(group.size());
    for (const Goto& g : group) renamed.push_back(renameGoto(kept, g));
    unified.push_back(std::move(renamed));
    for (std::size_t i = 1; i < group.size(); ++i) {
      auto& ks = renamedBy[group[i]._g_id];
      if (ks.empty() || ks.back() != k) ks.push_back(k);
    }
  }
  if (renamedBy.empty()) return {std::move(unified), std::move(connections)};

  std::unordered_map<std::string, std::string> finalId;
  auto resolve = [&](const std::string& id) -> const std::string& {
    auto [it, fresh] = finalId.try_emplace(id, id);
    if (!fresh) return it->second;
    std::string current = id;
    std::size_t from = 0;  // the first group not yet applied
    for (;;) {
      auto r = renamedBy.find(current);
      if (r == renamedBy.end()) break;
      auto next = std::ranges::lower_bound(r->second, from);
      if (next == r->second.end()) break;
      current = groups[*next].front()._g_id;
      from = *next + 1;
    }
    return it->second = current;
  };
  for (Connection& c : connections) {
    c._cn_start = resolve(c._cn_start);
    c._cn_end = resolve(c._cn_end);
  }
  return {std::move(unified), std::move(connections)};
}

std::vector<Goto> concatGotoGroups(const std::vector<std::vector<Goto>>& groups) {
  std::vector<Goto> out;
  for (const auto& g : groups) out.insert(out.end(), g.begin(), g.end());
  return out;
}

std::pair<std::vector<Goto>, std::vector<Connection>> gotoStage(const std::vector<Meaningfull>& shapes,
                                                                const MeaningfullNodes& inserted) {
  std::vector<MarkKey> keys;
  for (const Goto& g : partitionGotos(shapes).first) keys.push_back(gotoMarkPair(g));
  std::ranges::stable_sort(keys, [](const MarkKey& a, const MarkKey& b) { return compareMarkKeys(a, b) < 0; });

  std::vector<std::vector<Goto>> groups;
  for (MarkKey& k : keys) {
    if (groups.empty() || !sameGotoMark(groups.back().front(), k.second)) groups.emplace_back();
    groups.back().push_back(std::move(k.second));
  }
  auto [unified, connections] = unifyGotoGroups(groups, inserted._connections.items());
  return {concatGotoGroups(unified), std::move(connections)};
}

std::pair<std::string, FrontList<Goto>> gotoIdEntry(const Goto& g) { return {g._g_id, FrontList<Goto>{g}}; }

NodeMap<Goto> mergedGotoMap(const std::vector<Goto>& unified) {
  NodeMap<Goto> map;
  for (const Goto& g : unified) {
    auto [id, alone] = gotoIdEntry(g);
    auto [it, fresh] = map.try_emplace(std::move(id), std::move(alone));
    if (!fresh) it->second.pushFront(g);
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
