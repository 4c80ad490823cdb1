/*
 * Appends a text form of connections, points and node records to a string the caller owns, each as
 * a label followed by its named fields in braces. The record writers share one pattern: openRecord
 * writes the label with the first field's name and returns a flag, the fields follow in the order
 * the struct declares them, and closeRecord takes that flag back. A value of the node sum goes
 * through std::visit to the overload for its kind, which writes the kind's label and then calls
 * the record writer. The show functions hand these writers to outermostForm and return a string of
 * their own.
 */
#include "textform/Nodes.h"

namespace bp {

namespace {

// The alternatives of the node sum: the label and the node at precedence 11.
void alternative(std::string& out, const BNode& n) {
  // The trailing space parts the label from its argument; the record writer adds none in front.
  out += "IsBNode ";
  showsPrecBNode(out, argPrec, n);
}
void alternative(std::string& out, const TextFillIn& t) {
  out += "IsTextFillIn ";
  showsPrecTextFillIn(out, argPrec, t);
}
void alternative(std::string& out, const Goto& g) {
  out += "IsGoto ";
  showsPrecGoto(out, argPrec, g);
}
void alternative(std::string& out, const DisplayOnNewPageNode& d) {
  out += "IsDisplayOnNewPageNode ";
  showsPrecDisplayOnNewPageNode(out, argPrec, d);
}
void alternative(std::string& out, const AltContent& a) {
  // This label follows the builder IsAltContentNode, not the type name AltContent, so it can't be
  // derived from the type.
  out += "IsAltContentNode ";
  showsPrecAltContent(out, argPrec, a);
}
void alternative(std::string& out, const RandomNext& r) {
  out += "IsRandomNext ";
  showsPrecRandomNext(out, argPrec, r);
}
void alternative(std::string& out, const AutoContinue& a) {
  out += "IsAutoContinue ";
  showsPrecAutoContinue(out, argPrec, a);
}

}  // namespace

void showsPrecConnection(std::string& out, int prec, const Connection& c) {
  const bool wrap = openRecord(out, prec, "Cn {_cn_start = ");
  quotedForm(out, c._cn_start);
  out += ", _cn_end = ";
  quotedForm(out, c._cn_end);
  closeRecord(out, wrap);
}

void showsPrecPoint(std::string& out, int prec, const Point& p) {
  const bool wrap = openRecord(out, prec, "Point {_pt_x = ");
  // Reading a deferred coordinate can throw. If y fails, the label and x are already in `out` and
  // stay there.
  doubleForm(out, 0, p._pt_x.get());
  out += ", _pt_y = ";
  doubleForm(out, 0, p._pt_y.get());
  closeRecord(out, wrap);
}

void showsPrecBNode(std::string& out, int prec, const BNode& n) {
  // The label is the short builder name BN, not the struct's name; G, Tx, AC and AUC below do the
  // same.
  const bool wrap = openRecord(out, prec, "BN {_bn_name = ");
  quotedForm(out, n._bn_name);
  out += ", _bn_textRelated = ";
  showListTextFillInReference(out, n._bn_textRelated);
  out += ", _bn_branchRelated = ";
  showListConnectionOverSomething(out, n._bn_branchRelated);
  out += ", _bn_content = ";
  quotedForm(out, n._bn_content);
  out += ", _bn_displayOnNewPage = ";
  boolForm(out, n._bn_displayOnNewPage);
  out += ", _bn_altContent = ";
  // An optional field takes its element's writer as an argument. Precedence 0 is enough here
  // because " = " and the comma already delimit the field, whereas a sum label's argument gets
  // argPrec.
  optionalForm(out, 0, n._bn_altContent, showsPrecAltContentReference);
  out += ", _bn_randomNext = ";
  boolForm(out, n._bn_randomNext);
  out += ", _bn_autoContinue = ";
  optionalForm(out, 0, n._bn_autoContinue, showsPrecAutoContinueReference);
  closeRecord(out, wrap);
}

void showsPrecGoto(std::string& out, int prec, const Goto& g) {
  const bool wrap = openRecord(out, prec, "G {_g_option = ");
  quotedForm(out, g._g_option);
  out += ", _g_related = ";
  showListTextFillInReference(out, g._g_related);
  out += ", _g_id = ";
  quotedForm(out, g._g_id);
  out += ", _g_mark = ";
  optionalForm(out, 0, g._g_mark, quotedFormAt);
  out += ", _g_position = ";
  // The deferred position is read before optionalForm starts, so a failed position throws with the
  // four earlier fields already written. A position that is present can still fail later, at its
  // coordinates.
  optionalForm(out, 0, g._g_position.get(), showsPrecPoint);
  closeRecord(out, wrap);
}

void showsPrecTextFillIn(std::string& out, int prec, const TextFillIn& t) {
  const bool wrap = openRecord(out, prec, "Tx {_tx_content = ");
  quotedForm(out, t._tx_content);
  out += ", _tx_name = ";
  quotedForm(out, t._tx_name);
  out += ", _tx_id = ";
  quotedForm(out, t._tx_id);
  out += ", _tx_link = ";
  optionalForm(out, 0, t._tx_link, quotedFormAt);
  closeRecord(out, wrap);
}

void showsPrecAltContent(std::string& out, int prec, const AltContent& a) {
  const bool wrap = openRecord(out, prec, "AC {_ac_id = ");
  quotedForm(out, a._ac_id);
  out += ", _ac_textRelated = ";
  showListTextFillInReference(out, a._ac_textRelated);
  out += ", _ac_content = ";
  quotedForm(out, a._ac_content);
  out += ", _ac_timeout = ";
  optionalForm(out, 0, a._ac_timeout, wordFormAt);
  closeRecord(out, wrap);
}

void showsPrecAutoContinue(std::string& out, int prec, const AutoContinue& a) {
  const bool wrap = openRecord(out, prec, "AUC {_auc_id = ");
  quotedForm(out, a._auc_id);
  out += ", _auc_timeout = ";
  optionalForm(out, 0, a._auc_timeout, wordFormAt);
  closeRecord(out, wrap);
}

void showsPrecDisplayOnNewPageNode(std::string& out, int prec, const DisplayOnNewPageNode& d) {
  // Unlike the short labels above, this record and RandomNext are written under their full type
  // names.
  const bool wrap = openRecord(out, prec, "DisplayOnNewPageNode {_donp_id = ");
  quotedForm(out, d._donp_id);
  closeRecord(out, wrap);
}

void showsPrecRandomNext(std::string& out, int prec, const RandomNext& r) {
  const bool wrap = openRecord(out, prec, "RandomNext {_rndnxt_id = ");
  quotedForm(out, r._rndnxt_id);
  closeRecord(out, wrap);
}

void showsPrecMeaningfull(std::string& out, int prec, const Meaningfull& m) {
  // With argPrec at 11, precedence 0 gives no parentheses and 11 does.
  const bool wrap = openParen(out, prec >= argPrec);
  // Overload resolution picks the label, so a new kind in the sum needs its own `alternative`
  // overload or this line won't compile.
  std::visit([&out](const auto& node) { alternative(out, node); }, m);
  closeParen(out, wrap);
}

std::string showConnection(const Connection& c) { return outermostForm(showsPrecConnection, c); }
std::string showPoint(const Point& p) { return outermostForm(showsPrecPoint, p); }
std::string showBNode(const BNode& n) { return outermostForm(showsPrecBNode, n); }
// Throws when the goto's position or one of its coordinates fails on reading.
std::string showGoto(const Goto& g) { return outermostForm(showsPrecGoto, g); }
std::string showTextFillIn(const TextFillIn& t) { return outermostForm(showsPrecTextFillIn, t); }
std::string showAltContent(const AltContent& a) { return outermostForm(showsPrecAltContent, a); }
std::string showAutoContinue(const AutoContinue& a) { return outermostForm(showsPrecAutoContinue, a); }
std::string showDisplayOnNewPageNode(const DisplayOnNewPageNode& d) {
  return outermostForm(showsPrecDisplayOnNewPageNode, d);
}
std::string showRandomNext(const RandomNext& r) { return outermostForm(showsPrecRandomNext, r); }
std::string showMeaningfull(const Meaningfull& m) { return outermostForm(showsPrecMeaningfull, m); }

}  // namespace bp
