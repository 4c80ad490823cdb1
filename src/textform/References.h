#pragma once
// The text forms of the seven references, of the reference sum and of the connection kinds.
// A reference is a positional form: its label ("TxR ", "GR ", ...) and the quoted id.

#include <string>

#include "model/Connections.h"
#include "model/References.h"
#include "textform/Primitives.h"

namespace bp {

/// `TxR "id"`, in parentheses at precedence 11 or more.
void showsPrecTextFillInReference(std::string& out, int prec, const TextFillInReference& r);
/// `GR "id"`, in parentheses at precedence 11 or more.
void showsPrecGotoReference(std::string& out, int prec, const GotoReference& r);
/// `BNR "id"`, in parentheses at precedence 11 or more.
void showsPrecBNodeReference(std::string& out, int prec, const BNodeReference& r);
/// `DONPR "id"`, in parentheses at precedence 11 or more.
void showsPrecDisplayOnNewPageNodeReference(std::string& out, int prec, const DisplayOnNewPageNodeReference& r);
/// `ACR "id"`, in parentheses at precedence 11 or more.
void showsPrecAltContentReference(std::string& out, int prec, const AltContentReference& r);
/// `RNR "id"`, in parentheses at precedence 11 or more.
void showsPrecRandomNextReference(std::string& out, int prec, const RandomNextReference& r);
/// `AUCR "id"`, in parentheses at precedence 11 or more.
void showsPrecAutoContinueReference(std::string& out, int prec, const AutoContinueReference& r);
/// The alternative's name ("IsBNodeReference ", ...) and the reference at precedence 11.
void showsPrecMeaningfullReferences(std::string& out, int prec, const MeaningfullReferences& r);
/// "ConnectionOverGoto ", "DirectConnection " or "HangingConnection " and the references at precedence 11.
void showsPrecConnectionOverSomething(std::string& out, int prec, const ConnectionOverSomething& c);

/// The outermost form of a text fill-in reference.
std::string showTextFillInReference(const TextFillInReference& r);
/// The outermost form of a goto reference.
std::string showGotoReference(const GotoReference& r);
/// The outermost form of a branch-node reference.
std::string showBNodeReference(const BNodeReference& r);
/// The outermost form of a display-on-new-page reference.
std::string showDisplayOnNewPageNodeReference(const DisplayOnNewPageNodeReference& r);
/// The outermost form of an alternative-content reference.
std::string showAltContentReference(const AltContentReference& r);
/// The outermost form of a random-next reference.
std::string showRandomNextReference(const RandomNextReference& r);
/// The outermost form of an auto-continue reference.
std::string showAutoContinueReference(const AutoContinueReference& r);
/// The outermost form of a reference sum.
std::string showMeaningfullReferences(const MeaningfullReferences& r);
/// The outermost form of a connection kind, as the connection notes print it.
std::string showConnectionOverSomething(const ConnectionOverSomething& c);

/// The list form of text fill-in references.
template <RangeOf<TextFillInReference> R>
void showListTextFillInReference(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const TextFillInReference& r) { showsPrecTextFillInReference(o, 0, r); });
}
/// The list form of goto references.
template <RangeOf<GotoReference> R>
void showListGotoReference(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const GotoReference& r) { showsPrecGotoReference(o, 0, r); });
}
/// The list form of branch-node references.
template <RangeOf<BNodeReference> R>
void showListBNodeReference(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const BNodeReference& r) { showsPrecBNodeReference(o, 0, r); });
}
/// The list form of display-on-new-page references.
template <RangeOf<DisplayOnNewPageNodeReference> R>
void showListDisplayOnNewPageNodeReference(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const DisplayOnNewPageNodeReference& r) {
    showsPrecDisplayOnNewPageNodeReference(o, 0, r);
  });
}
/// The list form of alternative-content references.
template <RangeOf<AltContentReference> R>
void showListAltContentReference(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const AltContentReference& r) { showsPrecAltContentReference(o, 0, r); });
}
/// The list form of random-next references.
template <RangeOf<RandomNextReference> R>
void showListRandomNextReference(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const RandomNextReference& r) { showsPrecRandomNextReference(o, 0, r); });
}
/// The list form of auto-continue references.
template <RangeOf<AutoContinueReference> R>
void showListAutoContinueReference(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const AutoContinueReference& r) { showsPrecAutoContinueReference(o, 0, r); });
}
/// The list form of reference sums.
template <RangeOf<MeaningfullReferences> R>
void showListMeaningfullReferences(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const MeaningfullReferences& r) { showsPrecMeaningfullReferences(o, 0, r); });
}
/// The list form of connection kinds.
template <RangeOf<ConnectionOverSomething> R>
void showListConnectionOverSomething(std::string& out, const R& list) {
  listForm(out, list, [](std::string& o, const ConnectionOverSomething& c) { showsPrecConnectionOverSomething(o, 0, c); });
}

}  // namespace bp
