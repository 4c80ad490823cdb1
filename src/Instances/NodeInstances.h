#pragma once
// The pure capability operations of the node records, the node sum and the references. Each
// operation is written once over the kind table of NodeKinds.h: a record form for the kinds that
// carry the field, and a node-sum form that answers the empty value (or returns the node unchanged)
// for the kinds that do not.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "Instances/NodeKinds.h"
#include "capabilities/Capabilities.h"
#include "model/Connections.h"
#include "model/Nodes.h"
#include "model/References.h"

namespace bp {

// ---- ReferenceToMeaningfull ----

/// The id that the reference wraps.
template <StoryReference R>
std::string getReferenceId(const R& r) {
  return r.id;
}
/// The reference wrapped in its alternative of the reference sum.
template <StoryReference R>
MeaningfullReferences toMeaningfullReference(const R& r) {
  return MeaningfullReferences{std::in_place_type<R>, r};
}
/// The reference when `m` holds one of type R, else absent.
template <StoryReference R>
std::optional<R> fromMeaningfullReference(const MeaningfullReferences& m) {
  if (const R* r = std::get_if<R>(&m)) return *r;
  return std::nullopt;
}

// ---- OneOfMeaningfull ----

/// The record wrapped in its alternative of the node sum.
template <StoryNode N>
Meaningfull toMeaningfull(const N& n) {
  return Meaningfull{std::in_place_type<N>, n};
}
/// The node sum itself.
inline Meaningfull toMeaningfull(const Meaningfull& n) { return n; }
/// The record when `m` holds one of type N (always present for the node sum itself), else absent.
template <NodeValue N>
std::optional<N> fromMeaningfull(const Meaningfull& m) {
  if constexpr (std::is_same_v<N, Meaningfull>) {
    return m;
  } else {
    if (const N* n = std::get_if<N>(&m)) return *n;
    return std::nullopt;
  }
}

// ---- PosessingContent ----

/// The displayable text of a record.
template <WithContent N>
std::string getContent(const N& n) {
  return n.*NodeKind<N>::content;
}
/// The record with its displayable text replaced by `t`.
template <WithContent N>
N setContent(std::string t, N n) {
  n.*NodeKind<N>::content = std::move(t);
  return n;
}
/// The displayable text of any node, where the node holds it; the empty text for the kinds without one.
inline std::string_view contentView(const Meaningfull& m) {
  return std::visit(
      []<class N>(const N& n) -> std::string_view {
        if constexpr (WithContent<N>)
          return n.*NodeKind<N>::content;
        else
          return {};
      },
      m);
}
/// The displayable text of any node; the empty text for the kinds without one.
inline std::string getContent(const Meaningfull& m) { return std::string(contentView(m)); }
/// Any node with its displayable text replaced; the kinds without one come back unchanged.
inline Meaningfull setContent(std::string t, Meaningfull m) {
  std::visit(
      [&t]<class N>(N& n) {
        if constexpr (WithContent<N>) n.*NodeKind<N>::content = std::move(t);
      },
      m);
  return m;
}

// ---- HasId ----

/// The id of a record.
template <StoryNode N>
std::string getId(const N& n) {
  return idOf(n);
}

// ---- ContainingTextFillinReferences ----

/// The fill-in references of a record, where the record holds them; the empty list for the kinds
/// without them.
template <StoryNode N>
const TextFillInReferences& getTextFillinReferences(const N& n) {
  if constexpr (WithTextRelated<N>) {
    return n.*NodeKind<N>::textRelated;
  } else {
    static const TextFillInReferences none;
    return none;
  }
}
/// The record with `r` in front of its fill-in references; the kinds without them unchanged.
template <StoryNode N>
N addTextFillinReference(TextFillInReference r, N n) {
  if constexpr (WithTextRelated<N>) (n.*NodeKind<N>::textRelated).pushFront(std::move(r));
  return n;
}
/// The fill-in references of any node, where the node holds them.
inline const TextFillInReferences& getTextFillinReferences(const Meaningfull& m) {
  return std::visit([](const auto& n) -> const TextFillInReferences& { return getTextFillinReferences(n); }, m);
}
/// Any node with `r` in front of its fill-in references.
inline Meaningfull addTextFillinReference(TextFillInReference r, Meaningfull m) {
  std::visit([&r]<class N>(N& n) { n = addTextFillinReference(std::move(r), std::move(n)); }, m);
  return m;
}

// ---- ContainingAltContentReference and ContainingAutoContinueReference ----

/// The alternative-content reference of a record.
template <WithAltContent N>
std::optional<AltContentReference> getAltContentReference(const N& n) {
  return n.*NodeKind<N>::altContent;
}
/// The record with its alternative-content reference replaced by `r`.
template <WithAltContent N>
N setAltContentReference(AltContentReference r, N n) {
  n.*NodeKind<N>::altContent = std::move(r);
  return n;
}
/// The auto-continue reference of a record.
template <WithAutoContinue N>
std::optional<AutoContinueReference> getAutoContinueReference(const N& n) {
  return n.*NodeKind<N>::autoContinue;
}
/// The record with its auto-continue reference replaced by `r`.
template <WithAutoContinue N>
N setAutoContinueReference(AutoContinueReference r, N n) {
  n.*NodeKind<N>::autoContinue = std::move(r);
  return n;
}
/// The alternative-content reference of any node; absent for the kinds without one.
inline std::optional<AltContentReference> getAltContentReference(const Meaningfull& m) {
  return std::visit(
      []<class N>(const N& n) -> std::optional<AltContentReference> {
        if constexpr (WithAltContent<N>)
          return getAltContentReference(n);
        else
          return std::nullopt;
      },
      m);
}
/// Any node with its alternative-content reference replaced; the kinds without one unchanged.
inline Meaningfull setAltContentReference(AltContentReference r, Meaningfull m) {
  std::visit(
      [&r]<class N>(N& n) {
        if constexpr (WithAltContent<N>) n = setAltContentReference(std::move(r), std::move(n));
      },
      m);
  return m;
}
/// The auto-continue reference of any node; absent for the kinds without one.
inline std::optional<AutoContinueReference> getAutoContinueReference(const Meaningfull& m) {
  return std::visit(
      []<class N>(const N& n) -> std::optional<AutoContinueReference> {
        if constexpr (WithAutoContinue<N>)
          return getAutoContinueReference(n);
        else
          return std::nullopt;
      },
      m);
}
/// Any node with its auto-continue reference replaced; the kinds without one unchanged.
inline Meaningfull setAutoContinueReference(AutoContinueReference r, Meaningfull m) {
  std::visit(
      [&r]<class N>(N& n) {
        if constexpr (WithAutoContinue<N>) n = setAutoContinueReference(std::move(r), std::move(n));
      },
      m);
  return m;
}

// ---- PosessingPropertyDisplayOnNewPage and PosessingPropertyRandomNext ----

/// The display-on-new-page flag of a record.
template <WithDisplayOnNewPage N>
bool ifDisplayOnNewPage(const N& n) {
  return n.*NodeKind<N>::displayOnNewPage;
}
/// The record with the display-on-new-page flag set when `connected` is a display-on-new-page node.
template <WithDisplayOnNewPage N>
N setDisplayOnNewPage(const Meaningfull& connected, N n) {
  if (std::holds_alternative<DisplayOnNewPageNode>(connected)) n.*NodeKind<N>::displayOnNewPage = true;
  return n;
}
/// The random-next flag of a record.
template <WithRandomNext N>
bool ifRandomNext(const N& n) {
  return n.*NodeKind<N>::randomNext;
}
/// The record with the random-next flag set when `connected` is a random-next node.
template <WithRandomNext N>
N setRandomNext(const Meaningfull& connected, N n) {
  if (std::holds_alternative<RandomNext>(connected)) n.*NodeKind<N>::randomNext = true;
  return n;
}
/// The display-on-new-page flag of any node; false for the kinds without one.
inline bool ifDisplayOnNewPage(const Meaningfull& m) {
  return std::visit(
      []<class N>(const N& n) {
        if constexpr (WithDisplayOnNewPage<N>)
          return ifDisplayOnNewPage(n);
        else
          return false;
      },
      m);
}
/// Any node given the record form of `setDisplayOnNewPage`; the kinds without the flag unchanged.
inline Meaningfull setDisplayOnNewPage(const Meaningfull& connected, Meaningfull m) {
  std::visit(
      [&connected]<class N>(N& n) {
        if constexpr (WithDisplayOnNewPage<N>) n = setDisplayOnNewPage(connected, std::move(n));
      },
      m);
  return m;
}
/// The random-next flag of any node; false for the kinds without one.
inline bool ifRandomNext(const Meaningfull& m) {
  return std::visit(
      []<class N>(const N& n) {
        if constexpr (WithRandomNext<N>)
          return ifRandomNext(n);
        else
          return false;
      },
      m);
}
/// Any node given the record form of `setRandomNext`; the kinds without the flag unchanged.
inline Meaningfull setRandomNext(const Meaningfull& connected, Meaningfull m) {
  std::visit(
      [&connected]<class N>(N& n) {
        if constexpr (WithRandomNext<N>) n = setRandomNext(connected, std::move(n));
      },
      m);
  return m;
}
/// The step that runs `step` once and gives its node the flag when `connected` is a display-on-new-page node.
template <NodeValue N>
requires PosessingPropertyDisplayOnNewPage<N> NodeStructure<N> setDisplayOnNewPage(const Meaningfull& connected,
                                                                                   NodeStructure<N> step) {
  return mapResult([connected](N n) { return setDisplayOnNewPage(connected, std::move(n)); }, std::move(step));
}
/// The step that runs `step` once and gives its node the flag when `connected` is a random-next node.
template <NodeValue N>
requires PosessingPropertyRandomNext<N> NodeStructure<N> setRandomNext(const Meaningfull& connected,
                                                                       NodeStructure<N> step) {
  return mapResult([connected](N n) { return setRandomNext(connected, std::move(n)); }, std::move(step));
}

// ---- TextFillInLike ----

/// The fill-in itself.
inline std::optional<TextFillIn> asTextFillIn(const TextFillIn& t) { return t; }
/// The fill-in that the node holds, absent for the other kinds. Only the sum itself is taken, so a
/// record of another kind does not pass for a possible fill-in by its conversion to the sum.
template <std::same_as<Meaningfull> M>
std::optional<TextFillIn> asTextFillIn(const M& m) {
  if (const TextFillIn* t = std::get_if<TextFillIn>(&m)) return *t;
  return std::nullopt;
}

}  // namespace bp
