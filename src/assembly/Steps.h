#pragma once
// Small steps the graph stages are built from.

#include <vector>

#include "model/NodeStructure.h"

namespace bp {

/// The empty log.
inline const Log emptyLog{};

/// The step that yields nothing.
inline NodeStructure<Unit> returnUnit() { return pureResult(Unit{}); }

/// Runs the steps in order, each on the node maps the one before left; yields their results in
/// order and their logs joined. Runs as one loop, however long the list.
template <class T>
NodeStructure<std::vector<T>> sequenceActions(std::vector<NodeStructure<T>> steps) {
  return NodeStructure<std::vector<T>>([steps = std::move(steps)](const TolvarConfig& s, MeaningfullNodes c) {
    Outcome<std::vector<T>> out{{}, std::move(c), Log{}};
    out.result.reserve(steps.size());
    for (const auto& step : steps) {
      Outcome<T> o = step.run(s, std::move(out.nodes));
      out.result.push_back(std::move(o.result));
      out.nodes = std::move(o.nodes);
      out.log += o.log;
    }
    return out;
  });
}

}  // namespace bp
