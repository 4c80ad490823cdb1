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

/// The most bytes that the filled texts of one drawing may hold together (256 MiB), far above what
/// any story needs. A fill-in's content is searched again for the placeholders of the fill-ins
/// after it, so fill-ins that hold each other's placeholders multiply; the ceiling stops that long
/// before memory or time run out.
inline constexpr std::size_t maxFilledBytes = std::size_t{256} << 20;

/// What the filled texts of one drawing may still hold.
struct FillBudget {
  std::size_t total;    // bytes all filled texts may hold
  std::size_t left;     // bytes the texts still to be filled may hold
  std::string drawing;  // named by the failure
};

/// The budget of the filled texts of the drawing named `drawing`: `total` bytes.
FillBudget fillBudget(std::string drawing, std::size_t total = maxFilledBytes);
/// A budget that never runs out.
FillBudget unlimitedFillBudget();

/// `text` with every occurrence of the non-empty `needle` replaced by `replacement`, occurrences
/// found left to right without overlap before any is replaced; nothing, and nothing built, when the
/// result would be longer than `limit` bytes.
std::optional<std::string> replaceAllWithin(std::size_t limit, std::string_view needle, std::string_view replacement,
                                            std::string_view text);
/// `text` with every occurrence of the non-empty `needle` replaced by `replacement`, occurrences
/// found left to right without overlap before any is replaced.
std::string replaceAll(std::string_view needle, std::string_view replacement, std::string_view text);
/// `text` with the placeholder of each fill-in, front to back, replaced by its content, the text
/// each fill-in inserts searched for the placeholders of those after it. In one pass over the text
/// when no inserted content can make a placeholder of a fill-in, otherwise fill-in by fill-in. With
/// fill-ins, the filled text is taken from `budget`: throws Failure naming the drawing and the
/// fill-in whose content would make a text larger than what is left, before that text is built.
std::string substituteFillIns(const std::vector<TextFillIn>& fills, std::string text, FillBudget& budget);
/// The node's displayable text with "&gt;" and "&lt;" restored and its placeholders filled from
/// `fills`, taken from `budget` as `substituteFillIns` does.
std::string unescapeAndFill(const Meaningfull& node, const std::vector<TextFillIn>& fills, FillBudget& budget);
/// The node's displayable text with "&gt;" and "&lt;" restored.
std::string unescapedContent(const Meaningfull& node);
/// How many times the non-empty `needle` stands in `text`, counted left to right without overlap.
std::size_t occurrences(std::string_view needle, std::string_view text);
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
