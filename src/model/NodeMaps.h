#pragma once
// The node maps of one drawing: seven ordered maps from an id to its nodes, and the connections.

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "model/Connections.h"
#include "model/FrontList.h"
#include "model/Nodes.h"

namespace bp {

/// An ordered map from an id to the nodes stored under it, the one stored last first.
/// Keys are in code-point order, a proper prefix first.
template <class T>
using NodeMap = std::map<std::string, FrontList<T>, std::less<>>;

/// Everything read from one drawing.
struct MeaningfullNodes {
  NodeMap<BNode> _bnodes;
  NodeMap<Goto> _goto;
  NodeMap<TextFillIn> _textFillIn;
  NodeMap<DisplayOnNewPageNode> _propDisplayOnNewPage;
  NodeMap<AltContent> _altContent;
  NodeMap<RandomNext> _randomNext;
  NodeMap<AutoContinue> _autoContinue;
  ConnectionList _connections;
};

/// The first node maps of a run: seven empty maps and the drawing's connections.
inline MeaningfullNodes firstNodeMaps(ConnectionList connections) {
  MeaningfullNodes first;
  first._connections = std::move(connections);
  return first;
}

/// The processing node maps: the inserted node maps with the goto map, the fill-in map and the
/// connections replaced by those the goto stage and the fill-in loading made of them.
inline MeaningfullNodes processingNodeMaps(MeaningfullNodes inserted, NodeMap<Goto> gotos, NodeMap<TextFillIn> fillIns,
                                           ConnectionList connections) {
  inserted._goto = std::move(gotos);
  inserted._textFillIn = std::move(fillIns);
  inserted._connections = std::move(connections);
  return inserted;
}

/// The nested pair view of the eight fields: ((1, 2), (3, 4)), ((5, 6), (7, 8)).
using MeaningfullNodesGeneric =
    std::pair<std::pair<std::pair<NodeMap<BNode>, NodeMap<Goto>>, std::pair<NodeMap<TextFillIn>, NodeMap<DisplayOnNewPageNode>>>,
              std::pair<std::pair<NodeMap<AltContent>, NodeMap<RandomNext>>, std::pair<NodeMap<AutoContinue>, ConnectionList>>>;

/// The node maps as their nested pair view.
inline MeaningfullNodesGeneric toGeneric(MeaningfullNodes n) {
  return {{{std::move(n._bnodes), std::move(n._goto)}, {std::move(n._textFillIn), std::move(n._propDisplayOnNewPage)}},
          {{std::move(n._altContent), std::move(n._randomNext)}, {std::move(n._autoContinue), std::move(n._connections)}}};
}
/// The node maps back from their nested pair view.
inline MeaningfullNodes fromGeneric(MeaningfullNodesGeneric g) {
  return {std::move(g.first.first.first),   std::move(g.first.first.second),  std::move(g.first.second.first),
          std::move(g.first.second.second), std::move(g.second.first.first),  std::move(g.second.first.second),
          std::move(g.second.second.first), std::move(g.second.second.second)};
}

}  // namespace bp
