#pragma once
// The twenty capability interfaces through which node kinds, references, the node maps and steps are
// treated alike. Each is a concept over the implementing type that names its operations in order;
// the implementations live in src/Instances/ and are found by argument-dependent lookup.
//
// Value interfaces take a type T (a node record, Meaningfull, a reference, MeaningfullNodes or a step
// NodeStructure<X>). Step interfaces take the kind of step M (only NodeStructure) and, where the
// interface places a requirement on the value type of the steps, that value type A.

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Connections.h"
#include "model/FrontList.h"
#include "model/NodeMaps.h"
#include "model/NodeStructure.h"
#include "model/Nodes.h"
#include "model/References.h"

namespace bp {

/// Whether T is a step of the processing context.
template <class T>
concept Step = IsNodeStructure<T>::value;

/// The node that a step yields, or the type itself for a plain value.
template <class T>
struct NodeOf {
  using type = T;
};
template <class T>
struct NodeOf<NodeStructure<T>> {
  using type = T;
};

/// What `addConnection` may be given to find the node stored under an id: an optional function
/// from the id to an optional node of the implementing type (of the value type, for a step).
template <class T>
using ConnectionLookup = std::optional<std::function<std::optional<typename NodeOf<T>::type>(const std::string&)>>;

/// 1. The node reacts to the node at the other end of one of its connectors.
template <class T>
concept AwareOfConnected = requires(const DirectionAware<Meaningfull>& connected, T x) {
  { addConnected(connected, x) } -> std::same_as<T>;
};

/// 2. A typed reference: its id, and the way into and out of the reference sum.
template <class R>
concept ReferenceToMeaningfull = requires(const R& r, const MeaningfullReferences& m) {
  { getReferenceId(r) } -> std::same_as<std::string>;
  { toMeaningfullReference(r) } -> std::same_as<MeaningfullReferences>;
  { fromMeaningfullReference<R>(m) } -> std::same_as<std::optional<R>>;
};

/// 3. A container of nodes: insertion, lookup by reference, lookup by id.
template <class C>
concept MeaningfullNodesContainer =
    requires(const Meaningfull& n, C c, const MeaningfullReferences& r, std::string_view id) {
      { insertMeaningfull(n, c) } -> std::same_as<C>;
      { lookupByReference(r, c) } -> std::same_as<std::vector<Meaningfull>>;
      { lookupById(id, c) } -> std::same_as<std::vector<Meaningfull>>;
    };

/// 4. A node type with the way into and out of the node sum.
template <class T>
concept OneOfMeaningfull = requires(const T& n, const Meaningfull& m) {
  { toMeaningfull(n) } -> std::same_as<Meaningfull>;
  { fromMeaningfull<T>(m) } -> std::same_as<std::optional<T>>;
};

/// 5. A node with a displayable text.
template <class T>
concept PosessingContent = requires(const T& n, std::string t) {
  { getContent(n) } -> std::same_as<std::string>;
  { setContent(t, n) } -> std::same_as<T>;
};

/// 6. A node with an id.
template <class T>
concept HasId = requires(const T& n) {
  { getId(n) } -> std::same_as<std::string>;
};

/// 7. Steps that can find the text fill-in stored under an id.
template <template <class> class M>
concept ContainingTextFillins = requires(M<std::string> s) {
  { findTextFillin(s) } -> std::same_as<M<std::optional<TextFillIn>>>;
};

/// 8. A node with a list of fill-in references.
template <class T>
concept ContainingTextFillinReferences = requires(const T& n, const TextFillInReference& r) {
  { getTextFillinReferences(n) } -> std::same_as<const TextFillInReferences&>;
  { addTextFillinReference(r, n) } -> std::same_as<T>;
};

/// 9. A node with an optional alternative-content reference.
template <class T>
concept ContainingAltContentReference = requires(const T& n, const AltContentReference& r) {
  { getAltContentReference(n) } -> std::same_as<std::optional<AltContentReference>>;
  { setAltContentReference(r, n) } -> std::same_as<T>;
};

/// 10. A node with an optional auto-continue reference.
template <class T>
concept ContainingAutoContinueReference = requires(const T& n, const AutoContinueReference& r) {
  { getAutoContinueReference(n) } -> std::same_as<std::optional<AutoContinueReference>>;
  { setAutoContinueReference(r, n) } -> std::same_as<T>;
};

/// 11. Steps whose node's displayable text can be filled; A is the node type of the steps.
template <template <class> class M, class A>
concept TemplateApplicable = PosessingContent<A> && OneOfMeaningfull<A> && requires(M<A> s) {
  { applyTemplate(s) } -> std::same_as<M<A>>;
  { templatedContent(s) } -> std::same_as<M<std::string>>;
};

/// 12. A node with the display-on-new-page flag. Steps provide only the setter.
template <class T>
concept PosessingPropertyDisplayOnNewPage =
    (Step<T> || requires(const T& n) {
      { ifDisplayOnNewPage(n) } -> std::same_as<bool>;
    }) && requires(const Meaningfull& connected, const T& n) {
      { setDisplayOnNewPage(connected, n) } -> std::same_as<T>;
    };

/// The third operation of interface 12, the flag given as a value: declared only. No type provides
/// it and nothing calls it, so a call finds no definition.
template <class T>
T setDisplayOnNewPagePrime(bool flag, T n);

/// 13. A node with the random-next flag. Steps provide only the setter.
template <class T>
concept PosessingPropertyRandomNext =
    (Step<T> || requires(const T& n) {
      { ifRandomNext(n) } -> std::same_as<bool>;
    }) && requires(const Meaningfull& connected, const T& n) {
      { setRandomNext(connected, n) } -> std::same_as<T>;
    };

/// The third operation of interface 13, the flag given as a value: declared only, as
/// `setDisplayOnNewPagePrime` is.
template <class T>
T setRandomNextPrime(bool flag, T n);

/// 14. Steps whose node can be given an alternative content. `attachAltContentPrime` takes the
/// record itself.
template <template <class> class M, class A>
concept PosessingAltContentMa =
    ContainingAltContentReference<A> && requires(M<A> s, const Meaningfull& connected, const AltContent& a) {
      { altContentOf(s) } -> std::same_as<M<std::vector<AltContent>>>;
      { attachAltContent(connected, s) } -> std::same_as<M<A>>;
      { attachAltContentPrime(a, s) } -> std::same_as<M<A>>;
    };

/// 15. Steps whose node can be given an auto-continue node. `attachAutoContinuePrime` takes the
/// record itself.
template <template <class> class M, class A>
concept PosessingAutoContinueMa =
    ContainingAutoContinueReference<A> && requires(M<A> s, const Meaningfull& connected, const AutoContinue& u) {
      { autoContinueOf(s) } -> std::same_as<M<std::vector<AutoContinue>>>;
      { attachAutoContinue(connected, s) } -> std::same_as<M<A>>;
      { attachAutoContinuePrime(u, s) } -> std::same_as<M<A>>;
    };

/// 16. A value that may be a text fill-in.
template <class T>
concept TextFillInLike = requires(const T& n) {
  { asTextFillIn(n) } -> std::same_as<std::optional<TextFillIn>>;
};

/// 17. A node that records a candidate C as one of its fill-ins when it is one.
template <class T, class C>
concept AcceptingTextRelated = TextFillInLike<C> && requires(const C& candidate, T x) {
  { acceptTextRelated(candidate, x) } -> std::same_as<T>;
};

/// 18. A node that knows its fill-ins themselves. No type implements it.
template <class T>
concept PosessingTextRelated = requires(const T& n) {
  { getTextRelated(n) } -> std::same_as<std::vector<TextFillIn>>;
};

/// 19. Steps whose node's fill-ins can be found in the node maps.
template <template <class> class M, class A>
concept PosessingTextRelatedMa = ContainingTextFillinReferences<A> && requires(M<A> s) {
  { getTextRelatedMa(s) } -> std::same_as<M<std::vector<TextFillIn>>>;
};

/// 20. A node that records how it leads on to other branch nodes. Steps provide only `addConnection`.
template <class T>
concept PosessingConnectionToOtherBrach =
    (Step<T> || requires(const T& n) {
      { getConnections(n) } -> std::same_as<BranchConnectionList>;
    }) && requires(const Meaningfull& connected, const ConnectionLookup<T>& lookup, const T& n) {
      { addConnection(connected, lookup, n) } -> std::same_as<T>;
    };

}  // namespace bp
