#include "assembly/Collection.h"

#include <memory>

#include "textform/Nodes.h"
#include "textform/Primitives.h"
#include "textform/References.h"

namespace bp {

namespace {

/// A note whose message is the quoted form of `text`.
void note(const Log::Sink& notes, const std::string& text) {
  std::string message;
  message.reserve(text.size() + 8);
  quotedForm(message, text);
  notes(Note{std::move(message)});
}

void noteEach(const CollectedSet& set, const char* prefix, const Log::Sink& notes) {
  std::string text;
  set.forEach([&](const ConnectionOverSomething& c) {
    text = prefix;
    showsPrecConnectionOverSomething(text, 0, c);
    note(notes, text);
  });
}

}  // namespace

std::vector<ConnectionOverSomething> allBranchRelated(const FrontList<BNode>& nodes) {
  std::vector<ConnectionOverSomething> all;
  for (const BNode& n : nodes) all.insert(all.end(), n._bn_branchRelated.begin(), n._bn_branchRelated.end());
  return all;
}

void noteConnectionSet(const CollectedSet& set, const Log::Sink& notes) { noteEach(set, "s-", notes); }
void noteConnectionSetPrime(const CollectedSet& set, const Log::Sink& notes) { noteEach(set, "s'-", notes); }

void noteConnectionList(const FrontList<BNode>& nodes, const Log::Sink& notes) {
  std::string text;
  for (const BNode& n : nodes)
    for (const ConnectionOverSomething& c : n._bn_branchRelated) {
      text = "c-";
      showsPrecConnectionOverSomething(text, 0, c);
      note(notes, text);
    }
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
  const CollectedSet own = CollectedSet::ofContribution(allBranchRelated(nodes));
  if (notes) {
    std::string list = "[";
    if (nodes.empty()) {
      list += ']';
    } else {
      showsPrecBNode(list, 0, nodes.front());
      list += showListBody(nodes);
    }
    note(*notes, list);
    noteConnectionSet(set, *notes);
    noteConnectionList(nodes, *notes);
  }
  set.join(own);
  if (notes) noteConnectionSetPrime(set, *notes);
}

CollectedSet foldBranchNodeMap(const NodeMap<BNode>& bnodes, const Log::Sink* notes) {
  CollectedSet set;
  for (const auto& [key, nodes] : bnodes) branchNodeStep(set, nodes, notes);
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
