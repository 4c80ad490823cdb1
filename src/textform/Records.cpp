#include "textform/Records.h"

#include <string_view>
#include <variant>

#include "textform/Nodes.h"

namespace bp {

namespace {

/// A positional form of one text field: the label and the quoted text, in parentheses at 11 or more.
void oneTextForm(std::string& out, int prec, std::string_view label, std::string_view text) {
  const bool wrap = openParen(out, prec >= argPrec);
  out += label;
  quotedForm(out, text);
  closeParen(out, wrap);
}

// The alternatives of a template and of a log entry.
void alternative(std::string& out, int prec, const TplData& t) { oneTextForm(out, prec, "TplData ", t.text); }
void alternative(std::string& out, int prec, const TplCache& t) { oneTextForm(out, prec, "TplCache ", t.text); }
void alternative(std::string& out, int prec, const OtherError& e) { oneTextForm(out, prec, "OtherError ", e.message); }
void alternative(std::string& out, int prec, const Note& e) { oneTextForm(out, prec, "Note ", e.message); }
void alternative(std::string& out, int prec, const Dump& e) { oneTextForm(out, prec, "Dump ", e.message); }
void alternative(std::string& out, int, const ApplicationLogEmpty&) { out += "ApplicationLogEmpty"; }

/// A node map: "fromList " and its entries in key order, each key quoted and its nodes by `nodes`.
template <class T, class NodesForm>
void nodeMapForm(std::string& out, const NodeMap<T>& map, const NodesForm& nodes) {
  orderedMapForm(out, 0, map, quotedForm, nodes);
}

}  // namespace

void showsPrecBranch(std::string& out, int prec, const Branch& b) {
  const bool wrap = openParen(out, prec >= argPrec);
  out += "B {_b_name = ";
  quotedForm(out, b._b_name);
  out += ", _b_option = ";
  quotedForm(out, b._b_option);
  out += ", _b_content = ";
  quotedForm(out, b._b_content);
  out += ", _b_next = ";
  listForm(out, b._b_next, quotedForm);
  out += ", _b_displayOnNewPage = ";
  boolForm(out, b._b_displayOnNewPage);
  out += ", _b_altContent = ";
  optionalForm(out, 0, b._b_altContent, quotedFormAt);
  out += ", _b_altContentTimeout = ";
  optionalForm(out, 0, b._b_altContentTimeout, wordFormAt);
  out += ", _b_autoContinue = ";
  optionalForm(out, 0, b._b_autoContinue, wordFormAt);
  out += ", _b_randomNext = ";
  boolForm(out, b._b_randomNext);
  out += ", _b_buildFromTamplate = ";
  showListTemplate(out, b._b_buildFromTamplate);
  out += ", _b_overrideNext = ";
  optionalForm(out, 0, b._b_overrideNext, quotedFormAt);
  out += '}';
  closeParen(out, wrap);
}

void showsPrecTemplate(std::string& out, int prec, const Template& t) {
  std::visit([&](const auto& a) { alternative(out, prec, a); }, t);
}

void showsPrecApplicationLog(std::string& out, int prec, const ApplicationLog& entry) {
  std::visit([&](const auto& a) { alternative(out, prec, a); }, entry);
}

void showsPrecMeaningfullNodes(std::string& out, int prec, const MeaningfullNodes& n) {
  const bool wrap = openParen(out, prec >= argPrec);
  out += "MeaningfullNodes {_bnodes = ";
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
  out += '}';
  closeParen(out, wrap);
}

std::string showBranch(const Branch& b) { return outermostForm(showsPrecBranch, b); }
std::string showTemplate(const Template& t) { return outermostForm(showsPrecTemplate, t); }
std::string showApplicationLog(const ApplicationLog& entry) { return outermostForm(showsPrecApplicationLog, entry); }
std::string showMeaningfullNodes(const MeaningfullNodes& nodes) { return outermostForm(showsPrecMeaningfullNodes, nodes); }

}  // namespace bp
