#include "assembly/BranchBuilding.h"

#include <algorithm>

#include "Instances/NodeStore.h"
#include "Instances/Orders.h"
#include "assembly/Steps.h"

namespace bp {

namespace {

Branch branchOf(std::string name, std::string option, PerBranchCommon common) {
  return B(std::move(name), std::move(option), std::move(common._pbc_content), std::move(common._pbc_next),
           common._pbc_displayOnNewPage, std::move(common._pbc_altContent), common._pbc_altContentTimeout,
           common._pbc_autoContinue, common._pbc_randomNext, {}, std::nullopt);
}

}  // namespace

std::vector<NextEntry> nextConnectionsLoop(const std::string& target, const NodeMap<Goto>& gotos,
                                           const FrontList<ConnectionOverSomething>& related) {
  std::vector<NextEntry> entries;
  for (const ConnectionOverSomething& c : related) {
    const auto* over = std::get_if<ConnectionOverGoto>(&c);
    if (!over || over->target.id == target) continue;
    if (const Goto* g = newestUnder(gotos, over->gotoRef.id)) entries.emplace_back(*g, *over);
  }
  return entries;
}

std::strong_ordering compareGotoEntries(const NextEntry& a, const NextEntry& b) { return compareGoto(a.first, b.first); }

std::vector<std::string> nextNameTexts(const std::vector<NextEntry>& entries) {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const auto& [g, c] : entries) names.push_back(c.gotoRef.id + c.target.id);
  return names;
}

NodeStructure<PerBranchCommon> perBranchCommonOf(std::string target) {
  return NodeStructure<PerBranchCommon>([target = std::move(target)](const TolvarConfig&, MeaningfullNodes c) {
    PerBranchCommon common;
    if (const BNode* t = newestUnder(c._bnodes, target)) {
      common._pbc_content = t->_bn_content;
      common._pbc_displayOnNewPage = t->_bn_displayOnNewPage;
      common._pbc_randomNext = t->_bn_randomNext;
      if (t->_bn_altContent) {
        auto found = lookupByReference(IsAltContentNodeReference(*t->_bn_altContent), c);
        if (!found.empty())
          if (const auto* a = std::get_if<AltContent>(&found.front())) {
            common._pbc_altContent = a->_ac_content;
            common._pbc_altContentTimeout = a->_ac_timeout;
          }
      }
      if (t->_bn_autoContinue) {
        auto found = lookupByReference(IsAutoContinueReference(*t->_bn_autoContinue), c);
        if (!found.empty())
          if (const auto* u = std::get_if<AutoContinue>(&found.front())) common._pbc_autoContinue = u->_auc_timeout;
      }
      std::vector<NextEntry> entries = nextConnectionsLoop(target, c._goto, t->_bn_branchRelated);
      std::ranges::stable_sort(entries, [](const NextEntry& a, const NextEntry& b) { return compareGotoEntries(a, b) < 0; });
      common._pbc_next = nextNameTexts(entries);
    }
    return Outcome<PerBranchCommon>{std::move(common), std::move(c), emptyLog};
  });
}

NodeStructure<std::optional<Branch>> connectionToBranch(ConnectionOverSomething c) {
  return std::visit(
      [](auto&& way) -> NodeStructure<std::optional<Branch>> {
        using W = std::decay_t<decltype(way)>;
        if constexpr (std::is_same_v<W, HangingConnection>) {
          return pureResult(std::optional<Branch>{});
        } else if constexpr (std::is_same_v<W, DirectConnection>) {
          const std::string n = way.target.id;
          return mapResult([n](PerBranchCommon common) { return std::optional<Branch>(branchOf(n, n, std::move(common))); },
                           perBranchCommonOf(n));
        } else {
          const std::string target = way.target.id;
          const std::string gotoId = way.gotoRef.id;
          return NodeStructure<std::optional<Branch>>([target, gotoId](const TolvarConfig& s, MeaningfullNodes c) {
            Outcome<PerBranchCommon> common = perBranchCommonOf(target).run(s, std::move(c));
            const Goto* g = newestUnder(common.nodes.get()._goto, gotoId);
            std::optional<Branch> b =
                branchOf(gotoId + target, g ? g->_g_option : std::string{}, std::move(common.result).take());
            return Outcome<std::optional<Branch>>{std::move(b), std::move(common.nodes), std::move(common.log)};
          });
        }
      },
      std::move(c));
}

NodeStructure<std::vector<std::optional<Branch>>> returnEmptyList() {
  return pureResult(std::vector<std::optional<Branch>>{});
}

NodeStructure<std::vector<std::optional<Branch>>> buildBranches(NodeStructure<std::vector<std::optional<Branch>>> seed,
                                                                const CollectedSet& set) {
  std::vector<NodeStructure<std::optional<Branch>>> steps;
  steps.reserve(set.size());
  set.forEach([&steps](const ConnectionOverSomething& c) { steps.push_back(connectionToBranch(c)); });
  return combineResults(
      [](std::vector<std::optional<Branch>> built, std::vector<std::optional<Branch>> tail) {
        built.insert(built.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
        return built;
      },
      sequenceActions(std::move(steps)), std::move(seed));
}

NodeStructure<std::vector<std::optional<Branch>>> buildBranchesStage(const CollectedSet& set) {
  return buildBranches(returnEmptyList(), set);
}

std::pair<std::string, Branch> branchNamePair(const Branch& b) { return {b._b_name, b}; }

}  // namespace bp
