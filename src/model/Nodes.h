#pragma once
// The seven node records, the position of a goto, and the node sum.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "model/Connections.h"
#include "model/Deferred.h"
#include "model/FrontList.h"
#include "model/References.h"
#include "model/RunList.h"
#include "model/SharedText.h"

namespace bp {

/// An unsigned 32-bit number.
using Word = std::uint32_t;

/// A node's fill-in references, newest first. A node linked to an id that holds many fill-ins
/// gains the same reference once for each; such a row is held once, with its length.
using TextFillInReferences = RunList<TextFillInReference>;

/// How a branch node leads on, newest first. A node linked over many connectors to one id, or to
/// an id that holds many branch nodes or gotos, gains the same connection once for each; such a
/// row is held once, with its length.
using BranchConnectionList = RunList<ConnectionOverSomething>;

/// A goto's position; each coordinate may fail when first read.
struct Point {
  Deferred<double> _pt_x;
  Deferred<double> _pt_y;
};

/// A branch node.
struct BNode {
  std::string _bn_name;
  TextFillInReferences _bn_textRelated;
  BranchConnectionList _bn_branchRelated;
  std::string _bn_content;
  bool _bn_displayOnNewPage = false;
  std::optional<AltContentReference> _bn_altContent;
  bool _bn_randomNext = false;
  std::optional<AutoContinueReference> _bn_autoContinue;
};

/// A goto: a way from branch node to branch node with an option text. Its position is deferred.
struct Goto {
  std::string _g_option;
  TextFillInReferences _g_related;
  std::string _g_id;
  std::optional<std::string> _g_mark;
  Deferred<std::optional<Point>> _g_position = std::optional<Point>{};
};

/// A text fill-in: the replacement of the placeholder "${" name "}". Its content may be the body
/// of a linked file, shared by every fill-in that links it.
struct TextFillIn {
  SharedText _tx_content;
  std::string _tx_name;
  std::string _tx_id;
  std::optional<std::string> _tx_link;
};

/// An alternative content with an optional timeout.
struct AltContent {
  std::string _ac_id;
  TextFillInReferences _ac_textRelated;
  std::string _ac_content;
  std::optional<Word> _ac_timeout;
};

/// An auto-continue node with an optional timeout.
struct AutoContinue {
  std::string _auc_id;
  std::optional<Word> _auc_timeout;
};

/// A marker node: its branch node is shown on a new page.
struct DisplayOnNewPageNode {
  std::string _donp_id;
};

/// A marker node: its branch node continues at random.
struct RandomNext {
  std::string _rndnxt_id;
};

inline BNode BN(std::string name, TextFillInReferences textRelated,
                BranchConnectionList branchRelated, std::string content, bool displayOnNewPage,
                std::optional<AltContentReference> altContent, bool randomNext,
                std::optional<AutoContinueReference> autoContinue) {
  return {std::move(name), std::move(textRelated), std::move(branchRelated), std::move(content),
          displayOnNewPage, std::move(altContent), randomNext, std::move(autoContinue)};
}
inline Goto G(std::string option, TextFillInReferences related, std::string id,
              std::optional<std::string> mark, Deferred<std::optional<Point>> position) {
  return {std::move(option), std::move(related), std::move(id), std::move(mark), std::move(position)};
}
inline TextFillIn Tx(SharedText content, std::string name, std::string id, std::optional<std::string> link) {
  return {std::move(content), std::move(name), std::move(id), std::move(link)};
}
inline AltContent AC(std::string id, TextFillInReferences textRelated, std::string content,
                     std::optional<Word> timeout) {
  return {std::move(id), std::move(textRelated), std::move(content), timeout};
}
inline AutoContinue AUC(std::string id, std::optional<Word> timeout) { return {std::move(id), timeout}; }

/// One node of any kind. The alternative index is the kind's tag.
using Meaningfull =
    std::variant<BNode, TextFillIn, Goto, DisplayOnNewPageNode, AltContent, RandomNext, AutoContinue>;

inline Meaningfull IsBNode(BNode n) { return Meaningfull{std::in_place_index<0>, std::move(n)}; }
inline Meaningfull IsTextFillIn(TextFillIn n) { return Meaningfull{std::in_place_index<1>, std::move(n)}; }
inline Meaningfull IsGoto(Goto n) { return Meaningfull{std::in_place_index<2>, std::move(n)}; }
inline Meaningfull IsDisplayOnNewPageNode(DisplayOnNewPageNode n) { return Meaningfull{std::in_place_index<3>, std::move(n)}; }
inline Meaningfull IsAltContentNode(AltContent n) { return Meaningfull{std::in_place_index<4>, std::move(n)}; }
inline Meaningfull IsRandomNext(RandomNext n) { return Meaningfull{std::in_place_index<5>, std::move(n)}; }
inline Meaningfull IsAutoContinue(AutoContinue n) { return Meaningfull{std::in_place_index<6>, std::move(n)}; }

/// The payload of a variant's first alternative, when the value holds it.
// Only the large sums (nodes, references, log entries) have it; a two-way sum is matched on instead.
template <class... Ts>
  requires(sizeof...(Ts) >= 4)
std::optional<std::variant_alternative_t<0, std::variant<Ts...>>> firstAlternativeOf(const std::variant<Ts...>& v) {
  if (v.index() == 0) return std::get<0>(v);
  return std::nullopt;
}

}  // namespace bp
