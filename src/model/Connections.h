#pragma once
// Connectors between shapes, how a branch node leads on, and direction marks.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/References.h"

namespace bp {

/// One connector of the drawing: the ids of the shapes at its start and at its end.
struct Connection {
  std::string _cn_start;
  std::string _cn_end;
  friend bool operator==(const Connection&, const Connection&) = default;
};

inline Connection Cn(std::string start, std::string end) { return {std::move(start), std::move(end)}; }

/// An immutable list of connections in drawing order, indexed by the ids at both ends (the index
/// is made when it is first asked for). Copies share one list.
class ConnectionList {
 public:
  using value_type = Connection;
  using const_iterator = std::vector<Connection>::const_iterator;

  ConnectionList() : ConnectionList(std::vector<Connection>{}) {}
  ConnectionList(std::initializer_list<Connection> items) : ConnectionList(std::vector<Connection>(items)) {}
  explicit ConnectionList(std::vector<Connection> items);

  const_iterator begin() const { return data_->items.begin(); }
  const_iterator end() const { return data_->items.end(); }
  std::size_t size() const { return data_->items.size(); }
  bool empty() const { return data_->items.empty(); }
  const Connection& operator[](std::size_t i) const { return data_->items[i]; }
  const std::vector<Connection>& items() const { return data_->items; }

  /// Positions, ascending, of the connections whose `_cn_start` is `id`.
  std::span<const std::size_t> startingAt(std::string_view id) const;
  /// Positions, ascending, of the connections whose `_cn_end` is `id`.
  std::span<const std::size_t> endingAt(std::string_view id) const;

  friend bool operator==(const ConnectionList& a, const ConnectionList& b) { return a.items() == b.items(); }

 private:
  /// The positions grouped by the id at one end, each group ascending, and a hash table of the
  /// groups that finds the group of an id.
  struct Index {
    struct Group {
      std::size_t hash;  // of the group's id
      std::size_t from;  // where the group starts in `positions`
      std::size_t size;  // 0 for an empty slot
    };
    std::vector<std::size_t> positions;
    std::vector<Group> slots;  // open addressing: a power of two in number, at most half of them used
  };
  struct Data {
    std::vector<Connection> items;
    mutable std::optional<Index> byStart;  // made when first asked for
    mutable std::optional<Index> byEnd;
  };
  static Index index(const std::vector<Connection>& items, std::string_view (*end)(const Connection&));
  static std::span<const std::size_t> find(const Index& index, const std::vector<Connection>& items, std::string_view id,
                                           std::string_view (*end)(const Connection&));
  std::shared_ptr<const Data> data_;
};

/// The branch node leads on over the goto to the branch node.
struct ConnectionOverGoto {
  GotoReference gotoRef;
  BNodeReference target;
  friend bool operator==(const ConnectionOverGoto&, const ConnectionOverGoto&) = default;
};
/// The branch node leads on directly to the branch node.
struct DirectConnection {
  BNodeReference target;
  friend bool operator==(const DirectConnection&, const DirectConnection&) = default;
};
/// A way over the goto that reaches no branch node.
struct HangingConnection {
  GotoReference gotoRef;
  friend bool operator==(const HangingConnection&, const HangingConnection&) = default;
};

/// How a branch node leads on, in tag order.
using ConnectionOverSomething = std::variant<ConnectionOverGoto, DirectConnection, HangingConnection>;

/// The value lies at the end of a connector that starts at the node being linked.
template <class T>
struct ToA {
  T value;
};
/// The value lies at the start of a connector that ends at the node being linked.
template <class T>
struct FromA {
  T value;
};
/// A value marked with the side of a connector on which it lies.
template <class T>
using DirectionAware = std::variant<ToA<T>, FromA<T>>;

}  // namespace bp
