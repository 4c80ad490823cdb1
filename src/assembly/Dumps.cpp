/*
 * Turns the node maps, the connection list and a collected set into debug text, one log note per
 * dump. The public dump functions differ only in the text they build; a shared stage checks the
 * verbosity, quotes the text and hands the node maps on unchanged. Map dumps go through a list of
 * texts, one per key, which is then joined into one. The goto dump instead flattens the map first,
 * so its keys leave no trace in the layout.
 */
#include "assembly/Dumps.h"

#include <algorithm>
#include <functional>

#include "Instances/Orders.h"
#include "textform/Nodes.h"
#include "textform/Primitives.h"
#include "textform/References.h"

namespace bp {

namespace {

/// The step that logs, when the settings show all dumps, one note: the quoted form of the text
/// that `build` gives. The text is built while the stage runs; the run prints each stage's log
/// before the next stage.
NodeStructure<Unit> dumpStage(std::function<std::string(const MeaningfullNodes&)> build) {
  return NodeStructure<Unit>([build = std::move(build)](const TolvarConfig& s, MeaningfullNodes c) {
    Log log;
    if (showAllDumps(s._verbosity)) {
      // The text must be built here, since the maps are moved into the outcome below. An empty
      // text still yields a note, holding just the two quotes.
      const std::string text = build(c);
      std::string message;
      // Room for the two quotes and some escapes: 800 characters reserve 902. This is only a hint,
      // as the string grows if more are escaped.
      message.reserve(text.size() + text.size() / 8 + 2);
      quotedForm(message, text);
      log = Log::entry(Note{std::move(message)});
    }
    return Outcome<Unit>{Unit{}, std::move(c), std::move(log)};
  });
}

/// Every key's lines, each group followed by one more line break.
template <class T, class Line>
std::vector<std::string> dumpMap(std::vector<std::string> tail, const NodeMap<T>& map, Line line) {
  std::vector<std::string> texts;
  texts.reserve(map.size() + tail.size());
  for (const auto& [key, list] : map) {
    // A key with an empty list still gives a text, so it shows as a blank line once joined. Nodes
    // A and B give "\n - A\n\n - B\n", to which the join adds one more break.
    std::string text;
    for (const T& n : list) text += line(n) + '\n';
    texts.push_back(std::move(text));
  }
  texts.insert(texts.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  return texts;
}

std::string joinGroups(const std::vector<std::string>& groups) {
  std::string text;
  for (const std::string& g : groups) text += g + '\n';
  return text;
}

}  // namespace

std::string dumpLineBNode(const BNode& n) {
  std::string line = dumpLinePrefix;
  showsPrecBNode(line, 0, n);
  return line;
}

std::string dumpLineRandomNext(const RandomNext& n) { return dumpLinePrefix + showRandomNext(n); }

std::string dumpLineGoto(const Goto& g) {
  std::string line = dumpLinePrefix;
  showsPrecGoto(line, 0, g);
  return line;
}

std::vector<std::string> dumpBNodeMap(std::vector<std::string> tail, const NodeMap<BNode>& map) {
  return dumpMap(std::move(tail), map, dumpLineBNode);
}

std::vector<std::string> dumpRandomNextMap(std::vector<std::string> tail, const NodeMap<RandomNext>& map) {
  return dumpMap(std::move(tail), map, dumpLineRandomNext);
}

std::vector<std::string> showConnectionSet(std::vector<std::string> tail, const CollectedSet& set) {
  std::vector<std::string> texts;
  texts.reserve(set.size() + tail.size());
  set.forEach([&texts](const ConnectionOverSomething& c) { texts.push_back(showConnectionOverSomething(c)); });
  texts.insert(texts.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  return texts;
}

NodeStructure<Unit> dumpBNodes() {
  return dumpStage([](const MeaningfullNodes& c) { return joinGroups(dumpBNodeMap({}, c._bnodes)); });
}

NodeStructure<Unit> dumpGotos() {
  return dumpStage([](const MeaningfullNodes& c) {
    std::vector<Goto> gotos = concatMapElems({}, c._goto);
    // Being stable, the sort leaves gotos that compare equal in key order, then list order.
    std::ranges::stable_sort(gotos, [](const Goto& a, const Goto& b) { return compareGoto(a, b) < 0; });
    std::string text;
    for (const Goto& g : gotos) text += dumpLineGoto(g) + '\n';
    return text;
  });
}

NodeStructure<Unit> dumpConnections() {
  return dumpStage([](const MeaningfullNodes& c) {
    std::string text;
    for (const Connection& cn : c._connections) text += showConnection(cn) + '\n';
    return text;
  });
}

NodeStructure<Unit> dumpRandomNext() {
  return dumpStage([](const MeaningfullNodes& c) { return joinGroups(dumpRandomNextMap({}, c._randomNext)); });
}

NodeStructure<Unit> dumpCollectedConnections(CollectedSet set) {
  // The stage owns its set, so it can run after the caller's copy is gone.
  return dumpStage([set = std::move(set)](const MeaningfullNodes&) {
    std::string text;
    for (const std::string& line : showConnectionSet({}, set)) text += line + '\n';
    return text;
  });
}

}  // namespace bp
