#pragma once
// Filling a node's displayable text: "&gt;" and "&lt;" restored, then every placeholder "${name}"
// replaced by the content of the connected text fill-in of that name.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Instances/NodeInstances.h"
#include "Instances/NodeStore.h"
#include "Instances/Steps.h"
#include "capabilities/Capabilities.h"
#include "model/NodeMaps.h"
#include "model/NodeStructure.h"
#include "model/Nodes.h"

namespace bp {

/// What the filled texts of one drawing may hold together. A fill-in's content is searched again
/// for the placeholders of the fill-ins after it, so texts can multiply; the budget stops that
/// long before memory or time run out.
struct FillBudget {
  std::size_t total;    // bytes all filled texts may hold
  std::size_t left;     // bytes the texts still to be filled may hold
  std::string drawing;  // named by the failure
};

/// The budget of a drawing whose texts to fill and the contents of their fill-ins add up to
/// `ingredients` bytes: four times that and a megabyte, as the XML reader bounds entity expansion.
FillBudget fillBudget(std::size_t ingredients, std::string drawing);
/// A budget that never runs out.
FillBudget unlimitedFillBudget();

/// `text` with every occurrence of the non-empty `needle` replaced by `replacement`, occurrences
/// found left to right without overlap before any is replaced; nothing when the result would be
/// longer than `limit` bytes, which is known before more than `limit` bytes are built.
std::optional<std::string> replaceAllWithin(std::size_t limit, std::string_view needle, std::string_view replacement,
                                            std::string_view text);
/// `text` with every occurrence of the non-empty `needle` replaced by `replacement`, occurrences
/// found left to right without overlap before any is replaced.
std::string replaceAll(std::string_view needle, std::string_view replacement, std::string_view text);
/// `text` with the placeholder of each fill-in, front to back, replaced by its content; the filled
/// text is taken from `budget`. Throws Failure naming the drawing and the fill-in whose content
/// would make the text larger than what is left.
std::string substituteFillIns(const std::vector<TextFillIn>& fills, std::string text, FillBudget& budget);
/// The node's displayable text with "&gt;" and "&lt;" restored and its placeholders filled from
/// `fills`, taken from `budget` as `substituteFillIns` does.
std::string unescapeAndFill(const Meaningfull& node, const std::vector<TextFillIn>& fills, FillBudget& budget);
/// The node's displayable text with "&gt;" and "&lt;" restored.
std::string unescapedContent(const Meaningfull& node);
/// How many times the non-empty `needle` stands in `text`, counted left to right without overlap.
std::size_t occurrences(std::string_view needle, std::string_view text);
/// The bytes a node's filling starts from: its displayable text, and the content of each fill-in
/// its references name as often as its placeholder stands in that text (at least once), so that a
/// text filled without searching inserted contents again always fits.
std::size_t fillIngredients(const Meaningfull& node, const MeaningfullNodes& nodes);
/// `fillIngredients` of a node whose unescaped text is `text` and whose references name `fills`.
std::size_t fillIngredients(std::string_view text, const std::vector<TextFillIn>& fills);
/// The fill-ins stored under each reference's id in `_textFillIn`, reference by reference, each
/// list newest first.
std::vector<TextFillIn> fillInsFor(const FrontList<TextFillInReference>& references, const MeaningfullNodes& nodes);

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
  FillBudget unlimited = unlimitedFillBudget();
  return unescapeAndFill(node, fillInsFor(getTextFillinReferences(node), nodes), unlimited);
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
