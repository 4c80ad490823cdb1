#pragma once
// Building one branch per collected connection, with the data common to its target node.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assembly/CollectedSet.h"
#include "model/Branch.h"
#include "model/Deferred.h"
#include "model/NodeStructure.h"
#include "model/SharedText.h"

namespace bp {

/// What every branch into one target node shares; its texts are held once for all of them.
struct PerBranchCommon {
  SharedText _pbc_content;
  bool _pbc_displayOnNewPage = false;
  Deferred<std::vector<std::string>> _pbc_next;  // in goto order, worked out when first read
  std::optional<SharedText> _pbc_altContent;
  std::optional<Word> _pbc_altContentTimeout;
  bool _pbc_randomNext = false;
  std::optional<Word> _pbc_autoContinue;
};

/// A goto found for a connection that leads on from a target, with that connection. The goto is a
/// copy of the record in the goto map, made once and shared by every entry that finds it.
using NextEntry = std::pair<std::shared_ptr<const Goto>, ConnectionOverGoto>;

/// The copies of the goto records that next entries share: one per record of the goto map.
class SharedGotos {
 public:
  /// The shared copy of `g`, a record of the goto map, which must stay where it is meanwhile.
  std::shared_ptr<const Goto> of(const Goto& g);

 private:
  std::unordered_map<const Goto*, std::shared_ptr<const Goto>> copies_;
};

/// The stage: one optional branch per element of the set, in listing order.
NodeStructure<std::vector<std::optional<Branch>>> buildBranchesStage(const CollectedSet& set);

/// The branches of the set's elements, in order, followed by the seed's result.
NodeStructure<std::vector<std::optional<Branch>>> buildBranches(NodeStructure<std::vector<std::optional<Branch>>> seed,
                                                                const CollectedSet& set);

/// The branch of one connection; none for a hanging connection.
NodeStructure<std::optional<Branch>> connectionToBranch(ConnectionOverSomething c);

/// The data common to the branches into the node named `target`.
NodeStructure<PerBranchCommon> perBranchCommonOf(std::string target);

/// The step yielding the empty list of branches.
NodeStructure<std::vector<std::optional<Branch>>> returnEmptyList();

/// The connections over gotos that lead on from `target`, each with the first goto of its id, taken
/// from `shared`.
std::vector<NextEntry> nextConnectionsLoop(const std::string& target, const NodeMap<Goto>& gotos,
                                           const BranchConnectionList& related, SharedGotos& shared);

/// The order of two next entries by their gotos.
std::strong_ordering compareGotoEntries(const NextEntry& a, const NextEntry& b);

/// The branch names of the entries: goto id followed by node id.
std::vector<std::string> nextNameTexts(const std::vector<NextEntry>& entries);

/// The branch under its name.
std::pair<std::string, Branch> branchNamePair(const Branch& b);

}  // namespace bp
