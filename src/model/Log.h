#pragma once
// The log of a processing step: entries in append order, joined in constant time.

#include <functional>
#include <memory>
#include <vector>

#include "model/ApplicationLog.h"
#include "model/Deferred.h"

namespace bp {

/// A sequence of log entries, held as a tree of pieces so that joining two logs costs one node.
/// An entry may be computed only when the log is read; a failure in it shows at that point,
/// after the entries in front of it have been read.
class Log {
 public:
  /// What reading a log hands each entry to, in order.
  using Sink = std::function<void(const ApplicationLog&)>;

  /// The empty log.
  Log() = default;
  /// The log of one entry.
  static Log entry(ApplicationLog e);
  /// The log of one entry computed on first read and kept.
  static Log later(std::function<ApplicationLog()> make);
  /// A log whose entries `produce` hands to the sink each time the log is read; nothing is kept.
  static Log stream(std::function<void(const Sink&)> produce);

  /// `a`'s entries followed by `b`'s.
  friend Log operator+(const Log& a, const Log& b);
  Log& operator+=(const Log& b) { return *this = *this + b; }

  /// Hands every entry to `sink`, front to back, computing each when it is reached.
  void forEach(const Sink& sink) const;
  /// All entries as a list.
  std::vector<ApplicationLog> entries() const;
  /// Whether the log was built without any piece (the empty log and joins of empty logs).
  bool isEmpty() const { return root_ == nullptr; }

 private:
  struct Node;
  explicit Log(std::shared_ptr<const Node> root) : root_(std::move(root)) {}
  std::shared_ptr<const Node> root_;
};

}  // namespace bp
