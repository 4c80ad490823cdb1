#pragma once
// The ordered set of the connections that lead from branch nodes to branch nodes.

#include <cstddef>
#include <deque>
#include <functional>
#include <set>

#include "model/Connections.h"
#include "model/Nodes.h"

namespace bp {

/// The collected connections. Listing order: the direct connections, each occurrence on its own,
/// in the order the collection gives them; then the distinct connections over gotos, by target id
/// and then goto id; then the distinct hanging connections, by goto id. Equal direct connections
/// standing next to each other are held once, with their number. An element never moves once it
/// is in the set: a reference to it stays valid as long as the set.
class CollectedSet {
 public:
  /// Equal elements standing next to each other in the listing: the element and how often it stands.
  using Run = BranchConnectionList::Run;

  /// The set a key makes of its connections, in the order its branch nodes hold them.
  static CollectedSet ofContribution(const BranchConnectionList& contribution);

  /// Joins the set `own` of the next key into this set.
  void join(const CollectedSet& own);

  /// Hands every element to `f`, in listing order, each as often as it stands.
  void forEach(const std::function<void(const ConnectionOverSomething&)>& f) const;
  /// Hands every run of equal elements to `f`, in listing order, with its length.
  void forEachRun(const std::function<void(const ConnectionOverSomething&, std::size_t count)>& f) const;
  /// The number of elements, each counted as often as it stands.
  std::size_t size() const { return directCount_ + others_.size(); }
  bool empty() const { return size() == 0; }

 private:
  struct Before {
    bool operator()(const ConnectionOverSomething& a, const ConnectionOverSomething& b) const;
  };
  /// Puts the direct connection `d`, `times` times, in front of the direct ones.
  void directInFront(const ConnectionOverSomething& d, std::size_t times);
  /// Puts the direct connection `d`, `times` times, behind the direct ones.
  void directBehind(const ConnectionOverSomething& d, std::size_t times);

  std::deque<Run> direct_;  // no two neighbours hold equal connections
  std::size_t directCount_ = 0;
  std::set<ConnectionOverSomething, Before> others_;  // over gotos, then hanging
};

}  // namespace bp
