#pragma once
// Builders and a compact description of nodes and node maps for the capability tests.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "Instances/Instances.h"
#include "assembly/Linking.h"
#include "model/NodeStructure.h"
#include "test_support.h"

namespace bp::test {

inline Goto gotoNode(std::string id, std::string option = "") {
  return G(std::move(option), {}, std::move(id), std::nullopt, std::optional<Point>{});
}
inline Goto gotoAt(std::string id, double x, double y) {
  return G("", {}, std::move(id), std::nullopt, std::optional<Point>{Point{x, y}});
}
inline AltContent altContent(std::string id, std::string content = "") {
  return AC(std::move(id), {}, std::move(content), std::nullopt);
}

/// Node maps holding `nodes` (inserted in list order) and the connections.
inline MeaningfullNodes storeOf(const std::vector<Meaningfull>& nodes, std::vector<Connection> connections = {}) {
  MeaningfullNodes store;
  store._connections = ConnectionList(std::move(connections));
  for (const Meaningfull& n : nodes) store = insertMeaningfull(n, std::move(store));
  return store;
}

/// What a step gave, every part read.
template <class T>
struct Ran {
  T result;
  MeaningfullNodes nodes;
  Log log;
};

/// Runs a step with default settings and reads its result and node maps.
template <class T>
Ran<T> runStep(const NodeStructure<T>& step, MeaningfullNodes nodes = {}) {
  Outcome<T> o = step.run(TolvarConfig{}, std::move(nodes));
  return {std::move(o.result).take(), std::move(o.nodes).take(), std::move(o.log)};
}

/// A step that yields `value`, logs `notes` and counts its runs in `*runs`.
template <class T>
NodeStructure<T> countedStep(T value, std::vector<std::string> notes, std::shared_ptr<int> runs) {
  return NodeStructure<T>(
      [value = std::move(value), notes = std::move(notes), runs](const TolvarConfig&, MeaningfullNodes c) {
        ++*runs;
        Log log;
        for (const std::string& n : notes) log += Log::entry(Note{n});
        return Outcome<T>{value, std::move(c), log};
      });
}

/// `node` linked over the connectors of `maps` by the program's linking step; `maps` become the
/// node maps that the step leaves.
inline Meaningfull linkNode(Meaningfull node, MeaningfullNodes& maps) {
  const NodeStructure<Meaningfull> link = linkNodeByConnectors(maps._connections, std::move(node));
  Ran<Meaningfull> o = runStep(link, std::move(maps));
  maps = std::move(o.nodes);
  return std::move(o.result);
}

// ---- compact descriptions ----

inline std::string describe(const TextFillInReference& r) { return r.id; }
inline std::string describe(const ConnectionOverSomething& c) {
  if (const auto* d = std::get_if<DirectConnection>(&c)) return "direct " + d->target.id;
  if (const auto* g = std::get_if<ConnectionOverGoto>(&c)) return "over " + g->gotoRef.id + " to " + g->target.id;
  return "hanging " + std::get<HangingConnection>(c).gotoRef.id;
}
template <std::ranges::input_range L>
std::string describeList(const L& list) {
  std::string out = "[";
  for (const auto& x : list) out += (out.size() > 1 ? ", " : "") + describe(x);
  return out + "]";
}
/// One line per node: its kind, id and every field that the capabilities touch.
inline std::string describe(const Meaningfull& m) {
  struct Describe {
    std::string operator()(const BNode& b) const {
      std::string s = "BNode " + b._bn_name + " content '" + b._bn_content + "' text " +
                      describeList(b._bn_textRelated) + " branch " + describeList(b._bn_branchRelated);
      if (b._bn_displayOnNewPage) s += " newPage";
      if (b._bn_randomNext) s += " random";
      if (b._bn_altContent) s += " alt " + b._bn_altContent->id;
      if (b._bn_autoContinue) s += " auto " + b._bn_autoContinue->id;
      return s;
    }
    std::string operator()(const Goto& g) const {
      return "Goto " + g._g_id + " option '" + g._g_option + "' text " + describeList(g._g_related) +
             (g._g_mark ? " mark " + *g._g_mark : "");
    }
    std::string operator()(const TextFillIn& t) const {
      return "TextFillIn " + t._tx_id + " name '" + t._tx_name + "' content '" + t._tx_content.str() + "'";
    }
    std::string operator()(const AltContent& a) const {
      return "AltContent " + a._ac_id + " content '" + a._ac_content + "' text " + describeList(a._ac_textRelated);
    }
    std::string operator()(const AutoContinue& u) const { return "AutoContinue " + u._auc_id; }
    std::string operator()(const DisplayOnNewPageNode& d) const { return "DisplayOnNewPage " + d._donp_id; }
    std::string operator()(const RandomNext& r) const { return "RandomNext " + r._rndnxt_id; }
  };
  return std::visit(Describe{}, m);
}
template <StoryNode N>
std::string describe(const N& n) {
  return describe(toMeaningfull(n));
}
inline std::vector<std::string> describeAll(const std::vector<Meaningfull>& nodes) {
  std::vector<std::string> out;
  for (const Meaningfull& n : nodes) out.push_back(describe(n));
  return out;
}
/// Every node of the seven maps, map by map in field order, "key: node".
inline std::vector<std::string> describeStore(const MeaningfullNodes& s) {
  std::vector<std::string> out;
  auto add = [&out](const auto& map) {
    for (const auto& [key, list] : map)
      for (const auto& n : list) out.push_back(key + ": " + describe(n));
  };
  add(s._bnodes);
  add(s._goto);
  add(s._textFillIn);
  add(s._propDisplayOnNewPage);
  add(s._altContent);
  add(s._randomNext);
  add(s._autoContinue);
  return out;
}

}  // namespace bp::test
