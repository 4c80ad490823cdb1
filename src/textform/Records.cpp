/*
 * Builds the text of branches, templates, log entries and node maps by appending to one output
 * string in a single pass. A record opens with its first label, writes its fields in a fixed order
 * and closes with the flag that the opening returned. Templates and log entries are visited, and
 * the overload for the held type decides on its own parentheses.
 */
#include "textform/Records.h"

#include <string_view>
#include <variant>

#include "textform/Nodes.h"

namespace bp {

namespace {

// The alternatives of a template and of a log entry.
void alternative(std::string& out, int prec, const TplData& t) { labelledTextForm(out, prec, "TplData ", t.text); }
void alternative(std::string& out, int prec, const TplCache& t) { labelledTextForm(out, prec, "TplCache ", t.text); }
void alternative(std::string& out, int prec, const OtherError& e) { labelledTextForm(out, prec, "OtherError ", e.message); }
void alternative(std::string& out, int prec, const Note& e) { labelledTextForm(out, prec, "Note ", e.message); }
void alternative(std::string& out, int prec, const Dump& e) { labelledTextForm(out, prec, "Dump ", e.message); }
// With no field to set apart, the precedence is ignored: the word stays bare even at 11, where a
// note becomes `(Note "x")`.
void alternative(std::string& out, int, const ApplicationLogEmpty&) { out += "ApplicationLogEmpty"; }

/// A node map: "fromList " and its entries in key order, each key quoted and its nodes by `nodes`.
template <class T, class NodesForm>
void nodeMapForm(std::string& out, const NodeMap<T>& map, const NodesForm& nodes) {
  // The map follows a record label, hence precedence 0 and no parentheses; an empty map gives
  // `fromList []`. Nothing is sorted here: the entries come out in the order in which the map
  // iterates.
  orderedMapForm(out, 0, map, quotedForm, nodes);
}

}  // namespace

void showsPrecBranch(std::string& out, int prec, const Branch& b) {
  const bool wrap = openRecord(out, prec, "B {_b_name = ");
  quotedForm(out, b._b_name);
  out += ", _b_option = ";
  quotedForm(out, b._b_option);
  out += ", _b_content = ";
  quotedForm(out, b._b_content);
  out += ", _b_next = ";
  // List elements are separated by a bare comma, unlike the fields around them: `["a","b"]`.
  listForm(out, b._b_next.get(), quotedForm);
  out += ", _b_displayOnNewPage = ";
  boolForm(out, b._b_displayOnNewPage);
  out += ", _b_altContent = ";
  optionalForm(out, 0, b._b_altContent, quotedFormAt);
  out += ", _b_altContentTimeout = ";
  // Precedence 0 keeps `Just` bare after the label: a timeout of 30 gives `Just 30`, an absent one
  // `Nothing`.
  optionalForm(out, 0, b._b_altContentTimeout, wordFormAt);
  out += ", _b_autoContinue = ";
  optionalForm(out, 0, b._b_autoContinue, wordFormAt);
  out += ", _b_randomNext = ";
  boolForm(out, b._b_randomNext);
  out += ", _b_buildFromTamplate = ";
  showListTemplate(out, b._b_buildFromTamplate);
  out += ", _b_overrideNext = ";
  optionalForm(out, 0, b._b_overrideNext, quotedFormAt);
  closeRecord(out, wrap);
}

void showsPrecTemplate(std::string& out, int prec, const Template& t) {
  // The precedence is handed on, not used here, so parentheses are written once, by the chosen
  // overload.
  std::visit([&](const auto& a) { alternative(out, prec, a); }, t);
}

void showsPrecApplicationLog(std::string& out, int prec, const ApplicationLog& entry) {
  std::visit([&](const auto& a) { alternative(out, prec, a); }, entry);
}

void showsPrecMeaningfullNodes(std::string& out, int prec, const MeaningfullNodes& n) {
  const bool wrap = openRecord(out, prec, "MeaningfullNodes {_bnodes = ");
  // The lambda fixes the list type, since the name of a function template alone cannot be deduced
  // as a callable argument.
  nodeMapForm(out, n._bnodes, [](std::string& o, const FrontList<BNode>& l) { showListBNode(o, l); });
  out += ", _goto = ";
  nodeMapForm(out, n._goto, [](std::string& o, const FrontList<Goto>& l) { showListGoto(o, l); });
  out += ", _textFillIn = ";
  nodeMapForm(out, n._textFillIn, [](std::string& o, const FrontList<TextFillIn>& l) { showListTextFillIn(o, l); });
  out += ", _propDisplayOnNewPage = ";
  nodeMapForm(out, n._propDisplayOnNewPage,
              [](std::string& o, const FrontList<DisplayOnNewPageNode>& l) { showListDisplayOnNewPageNode(o, l); });
  out += ", _altContent = ";
  nodeMapForm(out, n._altContent, [](std::string& o, const FrontList<AltContent>& l) { showListAltContent(o, l); });
  out += ", _randomNext = ";
  nodeMapForm(out, n._randomNext, [](std::string& o, const FrontList<RandomNext>& l) { showListRandomNext(o, l); });
  out += ", _autoContinue = ";
  nodeMapForm(out, n._autoContinue,
              [](std::string& o, const FrontList<AutoContinue>& l) { showListAutoContinue(o, l); });
  out += ", _connections = ";
  showListConnection(out, n._connections);
  closeRecord(out, wrap);
}

std::string showBranch(const Branch& b) { return outermostForm(showsPrecBranch, b); }
std::string showTemplate(const Template& t) { return outermostForm(showsPrecTemplate, t); }
std::string showApplicationLog(const ApplicationLog& entry) { return outermostForm(showsPrecApplicationLog, entry); }
// The string is local to `outermostForm`, so an exception while a goto's position is read loses
// the partial text; `showsPrecMeaningfullNodes` leaves it in the caller's string.
std::string showMeaningfullNodes(const MeaningfullNodes& nodes) { return outermostForm(showsPrecMeaningfullNodes, nodes); }

}  // namespace bp
