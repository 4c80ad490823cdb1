#pragma once
// Step forms shared by the capability operations over the processing context.

#include <type_traits>
#include <utility>

#include "model/NodeStructure.h"

namespace bp {

/// The step that runs `step` once and yields `f` of its value and of the node maps it left; those
/// node maps and its log are handed on unchanged. When `step` failed, so do all its parts.
template <class F, class T>
auto mapResultWithNodes(F f, NodeStructure<T> step) {
  using U = std::decay_t<std::invoke_result_t<const F&, T, const MeaningfullNodes&>>;
  return NodeStructure<U>([f = std::move(f), step = std::move(step)](const TolvarConfig& s, MeaningfullNodes c) {
    Outcome<T> o = step.run(s, std::move(c));
    U u = f(std::move(o.result).take(), o.nodes.get());
    return Outcome<U>{std::move(u), std::move(o.nodes), std::move(o.log)};
  });
}

}  // namespace bp
