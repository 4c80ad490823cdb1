#include "assembly/BranchBuilding.h"

#include <algorithm>
#include <unordered_map>

#include "Instances/NodeStore.h"
#include "Instances/Orders.h"
#include "assembly/Steps.h"

namespace bp {

namespace {

Branch branchOf(std::string name, std::string option, const PerBranchCommon& common) {
  return B(std::move(name), std::move(option), common._pbc_content, common._pbc_next, common._pbc_displayOnNewPage,
           common._pbc_altContent, common._pbc_altContentTimeout, common._pbc_autoContinue, common._pbc_randomNext, {},
           std::nullopt);
}

/// The next names of the entries in goto order. The order reads coordinates, which may fail, so it
/// is worked out when first read, which the page writer does; fewer than two entries need no
/// comparison and are known at once.
Deferred<std::vector<std::string>> orderedNextNames(std::vector<NextEntry> entries) {
  if (entries.size() < 2) return nextNameTexts(entries);
  return Deferred<std::vector<std::string>>::later([entries = std::move(entries)]() mutable {
    std::ranges::stable_sort(entries, [](const NextEntry& a, const NextEntry& b) { return compareGotoEntries(a, b) < 0; });
    return nextNameTexts(entries);
  });
}

/// The data common to the branches into `target`, read from the node maps; its next names are
/// still to be ordered.
PerBranchCommon targetCommonOf(const std::string& target, const MeaningfullNodes& c, SharedGotos& gotos) {
  PerBranchCommon common;
  const BNode* t = newestUnder(c._bnodes, target);
  if (!t) return common;
  common._pbc_content = t->_bn_content;
  common._pbc_displayOnNewPage = t->_bn_displayOnNewPage;
  common._pbc_randomNext = t->_bn_randomNext;
  // Only alternative-content nodes are stored under the alternative-content map, and likewise for
  // auto-continue nodes: the first node stored under the reference is the one referenced.
  if (t->_bn_altContent)
    if (const AltContent* a = newestUnder(c._altContent, t->_bn_altContent->id)) {
      common._pbc_altContent = a->_ac_content;
      common._pbc_altContentTimeout = a->_ac_timeout;
    }
  if (t->_bn_autoContinue)
    if (const AutoContinue* u = newestUnder(c._autoContinue, t->_bn_autoContinue->id)) common._pbc_autoContinue = u->_auc_timeout;
  common._pbc_next = orderedNextNames(nextConnectionsLoop(target, c._goto, t->_bn_branchRelated, gotos));
  return common;
}

/// The data of each target, worked out when a branch into it is first built and shared by the
/// branches after it: every branch into a target gets the same values, and one ordering of its
/// next names serves them all.
class TargetTable {
 public:
  /// The data common to the branches into `target`.
  const PerBranchCommon& commonOf(const std::string& target, const MeaningfullNodes& c) {
    auto it = targets_.find(target);
    if (it == targets_.end()) it = targets_.emplace(target, targetCommonOf(target, c, gotos_)).first;
    return it->second;
  }

 private:
  std::unordered_map<std::string, PerBranchCommon> targets_;
  SharedGotos gotos_;
};

/// The branch of one connection, with the data of its target from `table`; none for a hanging one.
std::optional<Branch> branchFor(const ConnectionOverSomething& way, const MeaningfullNodes& c, TargetTable& table) {
  if (const auto* direct = std::get_if<DirectConnection>(&way)) {
    const std::string& n = direct->target.id;
    return branchOf(n, n, table.commonOf(n, c));
  }
  if (const auto* over = std::get_if<ConnectionOverGoto>(&way)) {
    const std::string& gotoId = over->gotoRef.id;
    const Goto* g = newestUnder(c._goto, gotoId);
    return branchOf(gotoId + over->target.id, g ? g->_g_option : std::string{}, table.commonOf(over->target.id, c));
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<const Goto> SharedGotos::of(const Goto& g) {
  std::shared_ptr<const Goto>& copy = copies_[&g];
  if (!copy) copy = std::make_shared<const Goto>(g);
  return copy;
}

std::vector<NextEntry> nextConnectionsLoop(const std::string& target, const NodeMap<Goto>& gotos,
                                           const BranchConnectionList& related, SharedGotos& shared) {
  std::vector<NextEntry> entries;
  for (const auto& [c, count] : related.runs()) {  // a row of equal connections gives equal entries
    const auto* over = std::get_if<ConnectionOverGoto>(&c);
    if (!over || over->target.id == target) continue;
    if (const Goto* g = newestUnder(gotos, over->gotoRef.id)) entries.insert(entries.end(), count, {shared.of(*g), *over});
  }
  return entries;
}

std::strong_ordering compareGotoEntries(const NextEntry& a, const NextEntry& b) { return compareGoto(*a.first, *b.first); }

std::vector<std::string> nextNameTexts(const std::vector<NextEntry>& entries) {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const auto& [g, c] : entries) names.push_back(c.gotoRef.id + c.target.id);
  return names;
}

NodeStructure<PerBranchCommon> perBranchCommonOf(std::string target) {
  return NodeStructure<PerBranchCommon>([target = std::move(target)](const TolvarConfig&, MeaningfullNodes c) {
    SharedGotos gotos;
    return Outcome<PerBranchCommon>{targetCommonOf(target, c, gotos), std::move(c), emptyLog};
  });
}

NodeStructure<std::optional<Branch>> connectionToBranch(ConnectionOverSomething c) {
  return NodeStructure<std::optional<Branch>>([c = std::move(c)](const TolvarConfig&, MeaningfullNodes nodes) {
    TargetTable table;
    std::optional<Branch> b = branchFor(c, nodes, table);
    return Outcome<std::optional<Branch>>{std::move(b), std::move(nodes), emptyLog};
  });
}

NodeStructure<std::vector<std::optional<Branch>>> returnEmptyList() {
  return pureResult(std::vector<std::optional<Branch>>{});
}

NodeStructure<std::vector<std::optional<Branch>>> buildBranches(NodeStructure<std::vector<std::optional<Branch>>> seed,
                                                                const CollectedSet& set) {
  // One table per run: the branches into one target share its data, worked out once. A row of
  // equal connections gives equal branches, built once.
  return NodeStructure<std::vector<std::optional<Branch>>>(
      [set, seed = std::move(seed)](const TolvarConfig& s, MeaningfullNodes c) {
        std::vector<std::optional<Branch>> built;
        built.reserve(set.size());
        TargetTable table;
        set.forEachRun([&](const ConnectionOverSomething& e, std::size_t count) {
          built.insert(built.end(), count, branchFor(e, c, table));
        });
        Outcome<std::vector<std::optional<Branch>>> tail = seed.run(s, std::move(c));
        std::vector<std::optional<Branch>> rest = std::move(tail.result).take();
        built.insert(built.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
        return Outcome<std::vector<std::optional<Branch>>>{std::move(built), std::move(tail.nodes), std::move(tail.log)};
      });
}

NodeStructure<std::vector<std::optional<Branch>>> buildBranchesStage(const CollectedSet& set) {
  return buildBranches(returnEmptyList(), set);
}

std::pair<std::string, Branch> branchNamePair(const Branch& b) { return {b._b_name, b}; }

}  // namespace bp
