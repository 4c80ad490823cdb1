#pragma once
// The text forms of branches, templates, log entries and the node maps.

#include <string>

#include "model/ApplicationLog.h"
#include "model/Branch.h"
#include "model/NodeMaps.h"
#include "textform/Primitives.h"

namespace bp {

/// `B {_b_name = ..., _b_overrideNext = ...}`, in parentheses at precedence 11 or more.
void showsPrecBranch(std::string& out, int prec, const Branch& b);
/// `TplData "..."` or `TplCache "..."`, in parentheses at precedence 11 or more.
void showsPrecTemplate(std::string& out, int prec, const Template& t);
/// `Note "..."` and its siblings, in parentheses at precedence 11 or more; "ApplicationLogEmpty" always bare.
void showsPrecApplicationLog(std::string& out, int prec, const ApplicationLog& entry);
/// `MeaningfullNodes {_bnodes = fromList [...], ..., _connections = [...]}`, in parentheses at 11 or more.
void showsPrecMeaningfullNodes(std::string& out, int prec, const MeaningfullNodes& nodes);

/// The outermost form of a branch.
std::string showBranch(const Branch& b);
/// The outermost form of a template.
std::string showTemplate(const Template& t);
/// The outermost form of a log entry, as entries are combined into one dump.
std::string showApplicationLog(const ApplicationLog& entry);
/// The outermost form of the node maps.
std::string showMeaningfullNodes(const MeaningfullNodes& nodes);

/// The list form of branches.
template <RangeOf<Branch> R>
void showListBranch(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const Branch& b) { showsPrecBranch(o, 0, b); });
}
/// The list form of templates.
template <RangeOf<Template> R>
void showListTemplate(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const Template& t) { showsPrecTemplate(o, 0, t); });
}
/// The list form of log entries.
template <RangeOf<ApplicationLog> R>
void showListApplicationLog(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const ApplicationLog& e) { showsPrecApplicationLog(o, 0, e); });
}
/// The list form of node maps.
template <RangeOf<MeaningfullNodes> R>
void showListMeaningfullNodes(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const MeaningfullNodes& n) { showsPrecMeaningfullNodes(o, 0, n); });
}

}  // namespace bp
