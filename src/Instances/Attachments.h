#pragma once
// Attaching a connected alternative-content, auto-continue or text fill-in node to the node of a
// step: the reaction of Reactions.h to that one kind. The node gains the reference; the connected
// node is already stored under its id (the lookup found it there), so the node maps are handed on
// unchanged. Recording it once more would double the copies under that id with every node linked
// to it.

#include <concepts>
#include <utility>
#include <variant>
#include <vector>

#include "Instances/NodeInstances.h"
#include "Instances/NodeStore.h"
#include "Instances/Reactions.h"
#include "Instances/Steps.h"
#include "capabilities/Capabilities.h"
#include "model/NodeStructure.h"
#include "model/Nodes.h"

namespace bp {

// ---- PosessingAltContentMa ----

/// Runs `step` once; yields the alternative-content nodes stored under its node's reference, newest first.
template <ContainingAltContentReference A>
NodeStructure<std::vector<AltContent>> altContentOf(NodeStructure<A> step) {
  return mapResultWithNodes(
      [](const A& v, const MeaningfullNodes& c) {
        std::optional<AltContentReference> r = getAltContentReference(v);
        return r ? storedUnder(c._altContent, r->id) : std::vector<AltContent>{};
      },
      std::move(step));
}
/// For an alternative-content node: the step that runs `step` once and sets its node's reference to
/// it. For any other kind: `step` itself.
template <ContainingAltContentReference A>
NodeStructure<A> attachAltContent(const Meaningfull& connected, NodeStructure<A> step) {
  if (!std::holds_alternative<AltContent>(connected)) return step;
  return reactingStep(Side::AtEnd, connected, std::move(step));
}
/// `attachAltContent` for the record itself.
template <ContainingAltContentReference A>
NodeStructure<A> attachAltContentPrime(const AltContent& a, NodeStructure<A> step) {
  return attachAltContent(IsAltContentNode(a), std::move(step));
}
/// `attachAltContent` for the step of a branch node.
inline NodeStructure<BNode> attachAltContentToBranch(const Meaningfull& connected, NodeStructure<BNode> step) {
  return attachAltContent(connected, std::move(step));
}

// ---- PosessingAutoContinueMa ----

/// Runs `step` once; yields the auto-continue nodes stored under its node's reference, newest first.
template <ContainingAutoContinueReference A>
NodeStructure<std::vector<AutoContinue>> autoContinueOf(NodeStructure<A> step) {
  return mapResultWithNodes(
      [](const A& v, const MeaningfullNodes& c) {
        std::optional<AutoContinueReference> r = getAutoContinueReference(v);
        return r ? storedUnder(c._autoContinue, r->id) : std::vector<AutoContinue>{};
      },
      std::move(step));
}
/// For an auto-continue node: the step that runs `step` once and sets its node's reference to it.
/// For any other kind: `step` itself.
template <ContainingAutoContinueReference A>
NodeStructure<A> attachAutoContinue(const Meaningfull& connected, NodeStructure<A> step) {
  if (!std::holds_alternative<AutoContinue>(connected)) return step;
  return reactingStep(Side::AtEnd, connected, std::move(step));
}
/// `attachAutoContinue` for the record itself.
template <ContainingAutoContinueReference A>
NodeStructure<A> attachAutoContinuePrime(const AutoContinue& u, NodeStructure<A> step) {
  return attachAutoContinue(IsAutoContinue(u), std::move(step));
}
/// `attachAutoContinue` for the step of a branch node.
inline NodeStructure<BNode> attachAutoContinueToBranch(const Meaningfull& connected, NodeStructure<BNode> step) {
  return attachAutoContinue(connected, std::move(step));
}

// ---- AcceptingTextRelated ----

/// The node types whose steps accept text fill-ins.
template <class N>
concept AcceptsTextRelated =
    std::same_as<N, BNode> || std::same_as<N, Goto> || std::same_as<N, AltContent> || std::same_as<N, Meaningfull>;

/// For a connected text fill-in: the step that runs `step` once and puts a reference to the fill-in
/// in front of its node's fill-in references. For any other kind: `step` itself.
template <AcceptsTextRelated N>
NodeStructure<N> attachTextFillIn(const Meaningfull& connected, NodeStructure<N> step) {
  if (!std::holds_alternative<TextFillIn>(connected)) return step;
  return reactingStep(Side::AtEnd, connected, std::move(step));
}
/// `attachTextFillIn` for a candidate that is a text fill-in; `step` itself for any other.
template <AcceptsTextRelated N, TextFillInLike C>
NodeStructure<N> acceptTextRelated(const C& candidate, NodeStructure<N> step) {
  std::optional<TextFillIn> t = asTextFillIn(candidate);
  if (!t) return step;
  return attachTextFillIn(IsTextFillIn(std::move(*t)), std::move(step));
}

}  // namespace bp
