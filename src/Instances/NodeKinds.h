#pragma once
// What each node kind carries: its id field, its map in the node maps, its reference type, and the
// optional fields that the capability operations read and write. A kind that lacks a field has no
// such member here, and the operations answer the empty value for it.

#include <concepts>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "model/NodeMaps.h"
#include "model/Nodes.h"
#include "model/References.h"

namespace bp {

/// The fields of the node kind N; specialised for each of the seven records.
template <class N>
struct NodeKind;

template <>
struct NodeKind<BNode> {
  using Reference = BNodeReference;
  static constexpr auto id = &BNode::_bn_name;
  static constexpr auto map = &MeaningfullNodes::_bnodes;
  static constexpr auto content = &BNode::_bn_content;
  static constexpr auto textRelated = &BNode::_bn_textRelated;
  static constexpr auto branchRelated = &BNode::_bn_branchRelated;
  static constexpr auto altContent = &BNode::_bn_altContent;
  static constexpr auto autoContinue = &BNode::_bn_autoContinue;
  static constexpr auto displayOnNewPage = &BNode::_bn_displayOnNewPage;
  static constexpr auto randomNext = &BNode::_bn_randomNext;
};
template <>
struct NodeKind<TextFillIn> {
  using Reference = TextFillInReference;
  static constexpr auto id = &TextFillIn::_tx_id;
  static constexpr auto map = &MeaningfullNodes::_textFillIn;
};
template <>
struct NodeKind<Goto> {
  using Reference = GotoReference;
  static constexpr auto id = &Goto::_g_id;
  static constexpr auto map = &MeaningfullNodes::_goto;
  static constexpr auto content = &Goto::_g_option;
  static constexpr auto textRelated = &Goto::_g_related;
};
template <>
struct NodeKind<DisplayOnNewPageNode> {
  using Reference = DisplayOnNewPageNodeReference;
  static constexpr auto id = &DisplayOnNewPageNode::_donp_id;
  static constexpr auto map = &MeaningfullNodes::_propDisplayOnNewPage;
};
template <>
struct NodeKind<AltContent> {
  using Reference = AltContentReference;
  static constexpr auto id = &AltContent::_ac_id;
  static constexpr auto map = &MeaningfullNodes::_altContent;
  static constexpr auto content = &AltContent::_ac_content;
  static constexpr auto textRelated = &AltContent::_ac_textRelated;
};
template <>
struct NodeKind<RandomNext> {
  using Reference = RandomNextReference;
  static constexpr auto id = &RandomNext::_rndnxt_id;
  static constexpr auto map = &MeaningfullNodes::_randomNext;
};
template <>
struct NodeKind<AutoContinue> {
  using Reference = AutoContinueReference;
  static constexpr auto id = &AutoContinue::_auc_id;
  static constexpr auto map = &MeaningfullNodes::_autoContinue;
};

/// One of the seven node records.
template <class N>
concept StoryNode = requires { NodeKind<N>::id; };
/// A node record or the node sum: the value types of the steps that the reactions work on.
template <class N>
concept NodeValue = StoryNode<N> || std::same_as<N, Meaningfull>;

// The kinds that carry a field of the kind table.
template <class N>
concept WithContent = StoryNode<N> && requires { NodeKind<N>::content; };
template <class N>
concept WithTextRelated = StoryNode<N> && requires { NodeKind<N>::textRelated; };
template <class N>
concept WithBranchRelated = StoryNode<N> && requires { NodeKind<N>::branchRelated; };
template <class N>
concept WithAltContent = StoryNode<N> && requires { NodeKind<N>::altContent; };
template <class N>
concept WithAutoContinue = StoryNode<N> && requires { NodeKind<N>::autoContinue; };
template <class N>
concept WithDisplayOnNewPage = StoryNode<N> && requires { NodeKind<N>::displayOnNewPage; };
template <class N>
concept WithRandomNext = StoryNode<N> && requires { NodeKind<N>::randomNext; };

/// The position of T among the alternatives of the variant V.
template <class T, class V>
struct AlternativeIndex;
template <class T, class... Ts>
struct AlternativeIndex<T, std::variant<Ts...>> {
  static constexpr std::size_t value = [] {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
      if (same[i]) return i;
    return sizeof...(Ts);
  }();
};

/// One of the seven reference types.
template <class R>
concept StoryReference = AlternativeIndex<R, MeaningfullReferences>::value < std::variant_size_v<MeaningfullReferences>;

/// The node record that a reference type names; the two sums list the kinds in one order.
template <StoryReference R>
using NodeOfReference = std::variant_alternative_t<AlternativeIndex<R, MeaningfullReferences>::value, Meaningfull>;

// The reference sum and the node sum list the kinds in one order, so a reference names its kind by
// its position.
static_assert(
    []<std::size_t... I>(std::index_sequence<I...>) {
      return (std::is_same_v<typename NodeKind<std::variant_alternative_t<I, Meaningfull>>::Reference,
                             std::variant_alternative_t<I, MeaningfullReferences>> && ...);
    }(std::make_index_sequence<std::variant_size_v<Meaningfull>>{}),
    "the node sum and the reference sum list the kinds in one order");

/// The id of a node record.
template <StoryNode N>
const std::string& idOf(const N& n) {
  return n.*NodeKind<N>::id;
}

}  // namespace bp
