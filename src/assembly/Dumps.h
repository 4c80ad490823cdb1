#pragma once
// The debug dumps of the node maps and of the collected set.

#include <string>
#include <vector>

#include "assembly/CollectedSet.h"
#include "model/NodeStructure.h"

namespace bp {

/// The prefix of each node line in the map dumps.
inline constexpr const char* dumpLinePrefix = "\n - ";

/// The prefix and the node's text form.
std::string dumpLineBNode(const BNode& n);
/// The prefix and the node's text form.
std::string dumpLineRandomNext(const RandomNext& n);
/// The prefix and the goto's text form.
std::string dumpLineGoto(const Goto& g);

/// One text per key in ascending order, then `tail`: each node's line followed by a line break.
std::vector<std::string> dumpBNodeMap(std::vector<std::string> tail, const NodeMap<BNode>& map);
/// As `dumpBNodeMap`, for random-next nodes.
std::vector<std::string> dumpRandomNextMap(std::vector<std::string> tail, const NodeMap<RandomNext>& map);

/// The lists of all keys joined, keys ascending, then `tail`.
template <class T>
std::vector<T> concatMapElems(std::vector<T> tail, const NodeMap<T>& map) {
  std::vector<T> all;
  for (const auto& [key, list] : map) all.insert(all.end(), list.begin(), list.end());
  all.insert(all.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  return all;
}

/// The text form of every element of the set in listing order, then `tail`.
std::vector<std::string> showConnectionSet(std::vector<std::string> tail, const CollectedSet& set);

// Each dump logs its one note when the verbosity of the settings shows all dumps, and nothing otherwise.

/// The branch-node map dump.
NodeStructure<Unit> dumpBNodes();
/// The goto dump, sorted by position.
NodeStructure<Unit> dumpGotos();
/// The connection list dump.
NodeStructure<Unit> dumpConnections();
/// The random-next map dump.
NodeStructure<Unit> dumpRandomNext();
/// The collected set dump.
NodeStructure<Unit> dumpCollectedConnections(CollectedSet set);

}  // namespace bp
