#pragma once
// The text forms of connections, points, the seven node records, the node sum and direction marks.
// Every record is a record form: "Name {", the fields as "_label = value" separated by ", ", "}",
// in parentheses at precedence 11 or more.
//
// A goto's position and a point's coordinates are read only when the output reaches them: when
// reading one fails, the failure leaves `out` holding the text in front of that value.

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "model/Connections.h"
#include "model/Nodes.h"
#include "textform/Primitives.h"
#include "textform/References.h"

namespace bp {

/// `Cn {_cn_start = "a", _cn_end = "b"}`.
void showsPrecConnection(std::string& out, int prec, const Connection& c);
/// `Point {_pt_x = 1.5, _pt_y = 20.0}`; reads each coordinate after its label.
void showsPrecPoint(std::string& out, int prec, const Point& p);
/// `BN {_bn_name = ..., _bn_autoContinue = ...}`.
void showsPrecBNode(std::string& out, int prec, const BNode& n);
/// `G {_g_option = ..., _g_position = ...}`; reads the position after its label.
void showsPrecGoto(std::string& out, int prec, const Goto& g);
/// `Tx {_tx_content = ..., _tx_link = ...}`.
void showsPrecTextFillIn(std::string& out, int prec, const TextFillIn& t);
/// `AC {_ac_id = ..., _ac_timeout = ...}`.
void showsPrecAltContent(std::string& out, int prec, const AltContent& a);
/// `AUC {_auc_id = ..., _auc_timeout = ...}`.
void showsPrecAutoContinue(std::string& out, int prec, const AutoContinue& a);
/// `DisplayOnNewPageNode {_donp_id = ...}`.
void showsPrecDisplayOnNewPageNode(std::string& out, int prec, const DisplayOnNewPageNode& d);
/// `RandomNext {_rndnxt_id = ...}`.
void showsPrecRandomNext(std::string& out, int prec, const RandomNext& r);
/// The alternative's name ("IsBNode ", ...) and the node at precedence 11.
void showsPrecMeaningfull(std::string& out, int prec, const Meaningfull& m);

/// The outermost form of a connection, as the connection-list dump prints it.
std::string showConnection(const Connection& c);
/// The outermost form of a point.
std::string showPoint(const Point& p);
/// The outermost form of a branch node.
std::string showBNode(const BNode& n);
/// The outermost form of a goto, as the goto dump prints it.
std::string showGoto(const Goto& g);
/// The outermost form of a text fill-in.
std::string showTextFillIn(const TextFillIn& t);
/// The outermost form of an alternative-content node.
std::string showAltContent(const AltContent& a);
/// The outermost form of an auto-continue node.
std::string showAutoContinue(const AutoContinue& a);
/// The outermost form of a display-on-new-page node.
std::string showDisplayOnNewPageNode(const DisplayOnNewPageNode& d);
/// The outermost form of a random-next node, as the random-next dump prints it.
std::string showRandomNext(const RandomNext& r);
/// The outermost form of a node sum.
std::string showMeaningfull(const Meaningfull& m);

/// The list form of connections.
template <RangeOf<Connection> R>
void showListConnection(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const Connection& c) { showsPrecConnection(o, 0, c); });
}
/// The list form of points.
template <RangeOf<Point> R>
void showListPoint(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const Point& p) { showsPrecPoint(o, 0, p); });
}
/// The list form of branch nodes.
template <RangeOf<BNode> R>
void showListBNode(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const BNode& n) { showsPrecBNode(o, 0, n); });
}
/// The list form of gotos.
template <RangeOf<Goto> R>
void showListGoto(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const Goto& g) { showsPrecGoto(o, 0, g); });
}
/// The list form of text fill-ins.
template <RangeOf<TextFillIn> R>
void showListTextFillIn(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const TextFillIn& t) { showsPrecTextFillIn(o, 0, t); });
}
/// The list form of alternative-content nodes.
template <RangeOf<AltContent> R>
void showListAltContent(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const AltContent& a) { showsPrecAltContent(o, 0, a); });
}
/// The list form of auto-continue nodes.
template <RangeOf<AutoContinue> R>
void showListAutoContinue(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const AutoContinue& a) { showsPrecAutoContinue(o, 0, a); });
}
/// The list form of display-on-new-page nodes.
template <RangeOf<DisplayOnNewPageNode> R>
void showListDisplayOnNewPageNode(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const DisplayOnNewPageNode& d) { showsPrecDisplayOnNewPageNode(o, 0, d); });
}
/// The list form of random-next nodes.
template <RangeOf<RandomNext> R>
void showListRandomNext(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const RandomNext& r) { showsPrecRandomNext(o, 0, r); });
}
/// The list form of node sums.
template <RangeOf<Meaningfull> R>
void showListMeaningfull(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const Meaningfull& m) { showsPrecMeaningfull(o, 0, m); });
}

// Direction marks over any marked type, whose form at a precedence `form(out, prec, value)` is passed in.

/// "ToA " for a value at the end of a connector.
template <class T>
std::string_view markLabel(const ToA<T>&) { return "ToA "; }
/// "FromA " for a value at the start of a connector.
template <class T>
std::string_view markLabel(const FromA<T>&) { return "FromA "; }

/// "ToA " or "FromA " and the marked value at precedence 11; in parentheses at precedence 11 or more.
template <class T, class Form>
void showsPrecDirectionAware(std::string& out, const Form& form, int prec, const DirectionAware<T>& v) {
  const bool wrap = openParen(out, prec >= argPrec);
  std::visit(
      [&](const auto& mark) {
        out += markLabel(mark);
        form(out, argPrec, mark.value);
      },
      v);
  closeParen(out, wrap);
}
/// The outermost form of a direction mark.
template <class T, class Form>
std::string showDirectionAware(const Form& form, const DirectionAware<T>& v) {
  std::string out;
  showsPrecDirectionAware(out, form, 0, v);
  return out;
}
/// The list form of direction marks.
template <class T, class Form, RangeOf<DirectionAware<T>> R>
void showListDirectionAware(std::string& out, const Form& form, const R& list) {
  listForm(out, list, [&form](std::string& o, const DirectionAware<T>& v) { showsPrecDirectionAware(o, form, 0, v); });
}

/// The three text operations of a type.
template <class T>
struct TextForm {
  std::function<void(std::string&, int, const T&)> showsPrec;
  std::function<std::string(const T&)> show;
  std::function<void(std::string&, const std::vector<T>&)> showList;
};

/// The text operations of direction marks over a type, from that type's form at a precedence.
template <class T>
TextForm<DirectionAware<T>> directionAwareTextForm(const TextForm<T>& marked) {
  auto form = marked.showsPrec;
  return {
      [form](std::string& out, int prec, const DirectionAware<T>& v) { showsPrecDirectionAware(out, form, prec, v); },
      [form](const DirectionAware<T>& v) { return showDirectionAware(form, v); },
      [form](std::string& out, const std::vector<DirectionAware<T>>& list) {
        showListDirectionAware<T>(out, form, list);
      },
  };
}

/// A direction mark over a node sum.
inline void showsPrecDirectionAware(std::string& out, int prec, const DirectionAware<Meaningfull>& v) {
  showsPrecDirectionAware(out, showsPrecMeaningfull, prec, v);
}
/// The outermost form of a direction mark over a node sum.
inline std::string showDirectionAware(const DirectionAware<Meaningfull>& v) { return showDirectionAware(showsPrecMeaningfull, v); }
/// The list form of direction marks over node sums.
template <RangeOf<DirectionAware<Meaningfull>> R>
void showListDirectionAware(std::string& out, const R& list) {
  showListDirectionAware<Meaningfull>(out, showsPrecMeaningfull, list);
}

}  // namespace bp
