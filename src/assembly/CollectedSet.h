#pragma once
// The ordered set of the connections that lead from branch nodes to branch nodes.

#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "model/Connections.h"
#include "model/FrontList.h"

namespace bp {

/// The collected connections. Listing order: the direct connections, each occurrence on its own,
/// in the order the collection gives them; then the distinct connections over gotos, by target id
/// and then goto id; then the distinct hanging connections, by goto id. An element never moves
/// once it is in the set: a reference to it stays valid as long as the set.
class CollectedSet {
 public:
  /// The set a key makes of its connections, in the order its branch nodes hold them.
  static CollectedSet ofContribution(const std::vector<ConnectionOverSomething>& contribution);

  /// Joins the set `own` of the next key into this set.
  void join(const CollectedSet& own);

  /// Hands every element to `f`, in listing order.
  void forEach(const std::function<void(const ConnectionOverSomething&)>& f) const;
  /// The elements in listing order.
  std::vector<ConnectionOverSomething> elements() const;
  std::size_t size() const { return direct_.size() + others_.size(); }
  bool empty() const { return size() == 0; }

 private:
  struct Before {
    bool operator()(const ConnectionOverSomething& a, const ConnectionOverSomething& b) const;
  };
  std::deque<ConnectionOverSomething> direct_;
  std::set<ConnectionOverSomething, Before> others_;  // over gotos, then hanging
};

}  // namespace bp
