#pragma once
// Small steps the graph stages are built from.

#include <exception>
#include <vector>

#include "model/NodeStructure.h"

namespace bp {

/// The empty log.
inline const Log emptyLog{};

/// The step that yields nothing.
inline NodeStructure<Unit> returnUnit() { return pureResult(Unit{}); }

/// Runs the steps in order, each on the node maps the one before left; yields their results in
/// order and their logs joined. Runs as one loop, however long the list. When a result failed,
/// the list fails with it when read; the node maps and the logs are handed on as they are.
template <class T>
NodeStructure<std::vector<T>> sequenceActions(std::vector<NodeStructure<T>> steps) {
  return NodeStructure<std::vector<T>>([steps = std::move(steps)](const TolvarConfig& s, MeaningfullNodes c) {
    std::vector<T> results;
    results.reserve(steps.size());
    std::exception_ptr failure;
    DeferredNodes nodes = std::move(c);
    Log log;
    for (const auto& step : steps) {
      Outcome<T> o = step.run(s, std::move(nodes));
      try {
        results.push_back(std::move(o.result).take());
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
      nodes = std::move(o.nodes);
      log += o.log;
    }
    DeferredInPlace<std::vector<T>> all =
        failure ? DeferredInPlace<std::vector<T>>::failed(failure) : DeferredInPlace<std::vector<T>>(std::move(results));
    return Outcome<std::vector<T>>{std::move(all), std::move(nodes), std::move(log)};
  });
}

}  // namespace bp
