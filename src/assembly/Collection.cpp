#include "assembly/Collection.h"

#include <memory>
#include <optional>
#include <unordered_map>

#include "textform/Nodes.h"
#include "textform/Primitives.h"
#include "textform/References.h"

namespace bp {

namespace {

/// Hands the notes of the collection to a sink. The notes of one key repeat the whole set, so the
/// quoted text form of each connection is made once and kept, by where the connection is stored
/// (an element of the set, which never moves, or of a branch node in the map), and one note entry
/// is reused.
class CollectionNotes {
 public:
  explicit CollectionNotes(const Log::Sink& sink) : sink_(sink) {}

  /// A note whose message is the quoted form of `text`.
  void text(std::string_view text) {
    quotedForm(message(), text);
    sink_(entry_);
  }

  /// A note whose message is the quoted form of `prefix` followed by the text form of `c`. No
  /// character of a prefix is escaped, so the quoted form of the whole is the prefix followed by
  /// the inside of the quoted form of `c`, between quotes.
  void connection(std::string_view prefix, const ConnectionOverSomething& c) {
    std::string& m = message();
    m += '"';
    m += prefix;
    m += insideOfQuotedForm(c);
    m += '"';
    sink_(entry_);
  }

 private:
  std::string& message() {
    std::string& m = std::get<Note>(entry_).message;
    m.clear();
    return m;
  }

  const std::string& insideOfQuotedForm(const ConnectionOverSomething& c) {
    auto [it, fresh] = forms_.try_emplace(&c);
    if (fresh) {
      std::string form, quoted;
      showsPrecConnectionOverSomething(form, 0, c);
      quotedForm(quoted, form);
      it->second = quoted.substr(1, quoted.size() - 2);
    }
    return it->second;
  }

  const Log::Sink& sink_;
  ApplicationLog entry_ = Note{};
  std::unordered_map<const ConnectionOverSomething*, std::string> forms_;
};

/// The "s-" or "s'-" note of every element of the set, in listing order.
void noteEach(const CollectedSet& set, std::string_view prefix, CollectionNotes& notes) {
  set.forEach([&](const ConnectionOverSomething& c) { notes.connection(prefix, c); });
}

/// The "c-" note of every connection of the nodes, in order.
void noteEachConnection(const FrontList<BNode>& nodes, CollectionNotes& notes) {
  for (const BNode& n : nodes)
    for (const ConnectionOverSomething& c : n._bn_branchRelated) notes.connection("c-", c);
}

/// Adds one key, its notes going to `notes` when given.
void addKey(CollectedSet& set, const FrontList<BNode>& nodes, CollectionNotes* notes) {
  const CollectedSet own = CollectedSet::ofContribution(allBranchRelated(nodes));
  if (notes) {
    std::string list = "[";
    if (nodes.empty()) {
      list += ']';
    } else {
      showsPrecBNode(list, 0, nodes.front());
      list += showListBody(nodes);
    }
    notes->text(list);
    noteEach(set, "s-", *notes);
    noteEachConnection(nodes, *notes);
  }
  set.join(own);
  if (notes) noteEach(set, "s'-", *notes);
}

}  // namespace

BranchConnectionList allBranchRelated(const FrontList<BNode>& nodes) {
  // Built from the last node's connections to the first's, each put in front of those after it.
  BranchConnectionList all;
  for (const BNode& n : nodes.oldestFirst()) all.prepend(n._bn_branchRelated);
  return all;
}

void noteConnectionSet(const CollectedSet& set, const Log::Sink& notes) {
  CollectionNotes n(notes);
  noteEach(set, "s-", n);
}
void noteConnectionSetPrime(const CollectedSet& set, const Log::Sink& notes) {
  CollectionNotes n(notes);
  noteEach(set, "s'-", n);
}

void noteConnectionList(const FrontList<BNode>& nodes, const Log::Sink& notes) {
  CollectionNotes n(notes);
  noteEachConnection(nodes, n);
}

std::string showListBody(const FrontList<BNode>& nodes, std::size_t from) {
  std::string body;
  for (std::size_t i = from; i < nodes.size(); ++i) {
    body += ',';
    showsPrecBNode(body, 0, nodes[i]);
  }
  body += ']';
  return body;
}

void branchNodeStep(CollectedSet& set, const FrontList<BNode>& nodes, const Log::Sink* notes) {
  if (!notes) return addKey(set, nodes, nullptr);
  CollectionNotes n(*notes);
  addKey(set, nodes, &n);
}

CollectedSet foldBranchNodeMap(const NodeMap<BNode>& bnodes, const Log::Sink* notes) {
  CollectedSet set;
  std::optional<CollectionNotes> n;
  if (notes) n.emplace(*notes);
  for (const auto& [key, nodes] : bnodes) addKey(set, nodes, n ? &*n : nullptr);
  return set;
}

NodeStructure<CollectedSet> returnEmptySet() { return pureResult(CollectedSet{}); }

NodeStructure<CollectedSet> collectBranchConnections() {
  return NodeStructure<CollectedSet>([](const TolvarConfig& s, MeaningfullNodes c) {
    CollectedSet set = foldBranchNodeMap(c._bnodes, nullptr);
    Log notes;
    if (showAllDumps(s._verbosity)) {
      auto bnodes = std::make_shared<const NodeMap<BNode>>(c._bnodes);
      notes = Log::stream([bnodes](const Log::Sink& sink) { foldBranchNodeMap(*bnodes, &sink); });
    }
    return Outcome<CollectedSet>{std::move(set), std::move(c), std::move(notes)};
  });
}

}  // namespace bp
