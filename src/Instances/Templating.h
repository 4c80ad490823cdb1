#pragma once
// Filling a node's displayable text: "&gt;" and "&lt;" restored, then every placeholder "${name}"
// replaced by the content of the connected text fill-in of that name.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Instances/FillInSequence.h"
#include "Instances/Filling.h"
#include "Instances/NodeInstances.h"
#include "Instances/NodeStore.h"
#include "Instances/Steps.h"
#include "Instances/TextSearch.h"
#include "capabilities/Capabilities.h"
#include "model/NodeMaps.h"
#include "model/NodeStructure.h"
#include "model/Nodes.h"

namespace bp {

/// The node's displayable text with "&gt;" and "&lt;" restored and its placeholders filled from
/// `fills` by `filler`.
std::string unescapeAndFill(const Meaningfull& node, const FillInSequence& fills, TextFiller& filler);
/// Fills the displayable text of each of `processed`, in order, from the fill-ins its references
/// name in `nodes`, by one filler within `budget`, telling `watch` when it begins and ends.
void fillTexts(std::vector<Meaningfull>& processed, const MeaningfullNodes& nodes, FillBudget budget,
               const FillingWatch& watch = {});
/// The node's displayable text with "&gt;" and "&lt;" restored.
std::string unescapedContent(const Meaningfull& node);
/// The fill-ins stored under each reference's id in `_textFillIn`, reference by reference, each
/// list newest first.
std::vector<TextFillIn> fillInsFor(const TextFillInReferences& references, const MeaningfullNodes& nodes);

// ---- PosessingTextRelatedMa ----

/// Runs `step` once; yields the fill-ins that its node's references name in the node maps it left.
template <ContainingTextFillinReferences A>
NodeStructure<std::vector<TextFillIn>> getTextRelatedMa(NodeStructure<A> step) {
  return mapResultWithNodes(
      [](const A& v, const MeaningfullNodes& nodes) { return fillInsFor(getTextFillinReferences(v), nodes); },
      std::move(step));
}
/// `getTextRelatedMa` for a step of a node of any kind.
inline NodeStructure<std::vector<TextFillIn>> resolveTextRelated(NodeStructure<Meaningfull> step) {
  return getTextRelatedMa(std::move(step));
}

/// The node's displayable text filled from the fill-ins its references name in `nodes`.
inline std::string filledContent(const Meaningfull& node, const MeaningfullNodes& nodes) {
  TextFiller unlimited(unlimitedFillBudget());
  return unescapeAndFill(node, fillInSequenceFor(getTextFillinReferences(node), nodes), unlimited);
}

// ---- TemplateApplicable ----

/// Runs `step` once; yields its node's filled text, from the fill-ins in the node maps it left.
template <class T>
requires requires(const T& v) {
  { toMeaningfull(v) } -> std::same_as<Meaningfull>;
}
NodeStructure<std::string> templatedContentOf(NodeStructure<T> step) {
  return mapResultWithNodes(
      [](const T& v, const MeaningfullNodes& nodes) { return filledContent(toMeaningfull(v), nodes); },
      std::move(step));
}
/// `templatedContentOf`.
template <class A>
requires PosessingContent<A> && OneOfMeaningfull<A> NodeStructure<std::string> templatedContent(NodeStructure<A> step) {
  return templatedContentOf(std::move(step));
}
/// Runs `step` once; yields its node with the displayable text replaced by the filled text.
template <class A>
requires PosessingContent<A> && OneOfMeaningfull<A> NodeStructure<A> applyTemplate(NodeStructure<A> step) {
  return mapResultWithNodes(
      [](A v, const MeaningfullNodes& nodes) {
        std::string filled = filledContent(toMeaningfull(v), nodes);
        return setContent(std::move(filled), std::move(v));
      },
      std::move(step));
}

// ---- ContainingTextFillins ----

/// Runs `step` once; yields the newest fill-in stored under the id it yields, absent when there is none.
inline NodeStructure<std::optional<TextFillIn>> findTextFillin(NodeStructure<std::string> step) {
  return mapResultWithNodes(
      [](const std::string& id, const MeaningfullNodes& nodes) -> std::optional<TextFillIn> {
        if (const TextFillIn* t = newestUnder(nodes._textFillIn, id)) return *t;
        return std::nullopt;
      },
      std::move(step));
}

}  // namespace bp
