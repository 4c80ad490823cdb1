/*
 * Keeps a log as a tree of shared nodes: leaves hold a deferred entry or a producer function,
 * inner nodes join two logs. Joining shares both operands' roots and copies no entries. Reading
 * and release both walk the tree with an explicit stack, so a long chain of joins does not deepen
 * the call stack.
 */
#include "model/Log.h"

#include <utility>
#include <variant>

namespace bp {

struct Log::Node {
  using Stream = std::function<void(const Sink&)>;
  std::variant<Deferred<ApplicationLog>, Stream> leaf;
  std::shared_ptr<const Node> left, right;  // both set: a join; both empty: a leaf

  explicit Node(Deferred<ApplicationLog> e) : leaf(std::move(e)) {}
  explicit Node(Stream s) : leaf(std::move(s)) {}
  Node(std::shared_ptr<const Node> l, std::shared_ptr<const Node> r)
      : leaf(Stream{}), left(std::move(l)), right(std::move(r)) {}

  // Long chains of joins are released without recursion. Nodes are made non-const, so the
  // children of a node held only here may be taken over.
  ~Node() {
    std::vector<std::shared_ptr<const Node>> pending;
    auto release = [&pending](std::shared_ptr<const Node>& child) {
      // A child held elsewhere only loses this reference; one held here alone is queued, to be
      // emptied before it dies.
      if (child && child.use_count() == 1) pending.push_back(std::move(child));
      child.reset();
    };
    release(left);
    release(right);
    while (!pending.empty()) {
      std::shared_ptr<const Node> p = std::move(pending.back());
      pending.pop_back();
      // Once both children are detached, the destructor of `p` finds nothing to descend into.
      auto& node = const_cast<Node&>(*p);
      release(node.left);
      release(node.right);
    }
  }
  bool isJoin() const { return left != nullptr; }
};

Log Log::entry(ApplicationLog e) { return Log(std::make_shared<Node>(Deferred<ApplicationLog>(std::move(e)))); }

Log Log::later(std::function<ApplicationLog()> make) {
  return Log(std::make_shared<Node>(Deferred<ApplicationLog>::later(std::move(make))));
}

Log Log::stream(std::function<void(const Sink&)> produce) {
  return Log(std::make_shared<Node>(Node::Stream(std::move(produce))));
}

Log operator+(const Log& a, const Log& b) {
  // Returning the other operand keeps null children out of joins, which `isJoin` and `forEach`
  // rely on.
  if (!a.root_) return b;
  if (!b.root_) return a;
  return Log(std::make_shared<Log::Node>(a.root_, b.root_));
}

void Log::forEach(const Sink& sink) const {
  std::vector<const Node*> todo;
  if (root_) todo.push_back(root_.get());
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    if (n->isJoin()) {
      // Right is pushed first so left is popped first: (a+b)+c pushes c, then a+b, and yields a,
      // b, c.
      todo.push_back(n->right.get());
      todo.push_back(n->left.get());
    } else if (const auto* e = std::get_if<Deferred<ApplicationLog>>(&n->leaf)) {
      sink(e->get());
    } else {
      std::get<Node::Stream>(n->leaf)(sink);
    }
  }
}

std::vector<ApplicationLog> Log::entries() const {
  std::vector<ApplicationLog> out;
  forEach([&out](const ApplicationLog& e) { out.push_back(e); });
  return out;
}

}  // namespace bp
