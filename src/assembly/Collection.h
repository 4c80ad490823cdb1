#pragma once
// Collecting the connections of all branch nodes into one ordered set, with debug notes.

#include <cstddef>
#include <string>

#include "assembly/CollectedSet.h"
#include "model/NodeStructure.h"

namespace bp {

/// The stage: the collected set of the branch-node map, and the notes when the verbosity holds "all".
/// The notes are produced afresh each time the log is read, so the log never holds them all.
NodeStructure<CollectedSet> collectBranchConnections();

/// The set after every key of the map in ascending order; hands the notes to `notes` when given.
CollectedSet foldBranchNodeMap(const NodeMap<BNode>& bnodes, const Log::Sink* notes);

/// Adds one key whose node list is `nodes` to the set of the earlier keys.
void branchNodeStep(CollectedSet& set, const FrontList<BNode>& nodes, const Log::Sink* notes);

/// The step yielding the empty set.
NodeStructure<CollectedSet> returnEmptySet();

/// The connections of all the nodes, one node's after another's, each in its own order.
BranchConnectionList allBranchRelated(const FrontList<BNode>& nodes);

/// One "s-" note per element of the set, in listing order.
void noteConnectionSet(const CollectedSet& set, const Log::Sink& notes);
/// One "s'-" note per element of the set, in listing order.
void noteConnectionSetPrime(const CollectedSet& set, const Log::Sink& notes);
/// One "c-" note per connection of the nodes, in order.
void noteConnectionList(const FrontList<BNode>& nodes, const Log::Sink& notes);

/// The text form of the nodes after the first: a comma and the node's form for each, then "]".
std::string showListBody(const FrontList<BNode>& nodes, std::size_t from = 1);

}  // namespace bp
