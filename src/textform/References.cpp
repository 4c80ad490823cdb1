/*
 * Writes references and connection kinds as text in two layers. The inner layer is a short label
 * and the quoted id; the outer one is the name of the alternative followed by one or two inner
 * forms. `sumForm` adds the outer parentheses and visits the value, and the chosen overload calls
 * back into the inner layer at precedence 11, so a nested reference is parenthesised whatever the
 * outer precedence is.
 */
#include "textform/References.h"

#include <string_view>
#include <variant>

namespace bp {

namespace {

// The alternatives of the reference sum: the label and the reference at precedence 11.
void alternative(std::string& out, const BNodeReference& r) {
  // The outer precedence is not needed here, as `sumForm` has already dealt with it. Passing 11
  // makes the inner form wrap itself: `IsBNodeReference (BNR "a")`.
  out += "IsBNodeReference ";
  showsPrecBNodeReference(out, argPrec, r);
}
void alternative(std::string& out, const TextFillInReference& r) {
  out += "IsTextFillInReference ";
  showsPrecTextFillInReference(out, argPrec, r);
}
void alternative(std::string& out, const GotoReference& r) {
  out += "IsGotoReference ";
  showsPrecGotoReference(out, argPrec, r);
}
void alternative(std::string& out, const DisplayOnNewPageNodeReference& r) {
  out += "IsDisplayOnNewPageNodeReference ";
  showsPrecDisplayOnNewPageNodeReference(out, argPrec, r);
}
void alternative(std::string& out, const AltContentReference& r) {
  // The label is output text and independent of the C++ type name: it contains "Node" where the
  // type does not, so renaming the type must not alter it.
  out += "IsAltContentNodeReference ";
  showsPrecAltContentReference(out, argPrec, r);
}
void alternative(std::string& out, const RandomNextReference& r) {
  out += "IsRandomNextReference ";
  showsPrecRandomNextReference(out, argPrec, r);
}
void alternative(std::string& out, const AutoContinueReference& r) {
  out += "IsAutoContinueReference ";
  showsPrecAutoContinueReference(out, argPrec, r);
}

// The alternatives of the connection kind: the label and the references at precedence 11.
void alternative(std::string& out, const ConnectionOverGoto& c) {
  // The goto comes first and the target second, each in its own parentheses: `ConnectionOverGoto
  // (GR "g") (BNR "b")`. The label's trailing space separates only the first field, so the second
  // needs a space of its own.
  out += "ConnectionOverGoto ";
  showsPrecGotoReference(out, argPrec, c.gotoRef);
  out += ' ';
  showsPrecBNodeReference(out, argPrec, c.target);
}
void alternative(std::string& out, const DirectConnection& c) {
  out += "DirectConnection ";
  showsPrecBNodeReference(out, argPrec, c.target);
}
void alternative(std::string& out, const HangingConnection& c) {
  // Only the goto is written, as this kind has no target to show: `HangingConnection (GR "g")`.
  out += "HangingConnection ";
  showsPrecGotoReference(out, argPrec, c.gotoRef);
}

/// A sum whose every alternative has one field: in parentheses at precedence 11 or more.
template <class Variant>
void sumForm(std::string& out, int prec, const Variant& v) {
  const bool wrap = openParen(out, prec >= argPrec);
  // The overload is picked by the type held in the variant. Ordinary lookup from this template
  // sees only what is declared above it, and argument-dependent lookup does not search the unnamed
  // namespace, so the overload for a new alternative must stand above this point.
  std::visit([&out](const auto& a) { alternative(out, a); }, v);
  closeParen(out, wrap);
}

}  // namespace

void showsPrecTextFillInReference(std::string& out, int prec, const TextFillInReference& r) {
  // The id is quoted and escaped, and parentheses depend on the precedence alone: `TxR "a"` at 0,
  // `(TxR "a")` at 11. The other reference forms below differ only in their label.
  labelledTextForm(out, prec, "TxR ", r.id);
}
void showsPrecGotoReference(std::string& out, int prec, const GotoReference& r) { labelledTextForm(out, prec, "GR ", r.id); }
void showsPrecBNodeReference(std::string& out, int prec, const BNodeReference& r) { labelledTextForm(out, prec, "BNR ", r.id); }
void showsPrecDisplayOnNewPageNodeReference(std::string& out, int prec, const DisplayOnNewPageNodeReference& r) {
  labelledTextForm(out, prec, "DONPR ", r.id);
}
void showsPrecAltContentReference(std::string& out, int prec, const AltContentReference& r) {
  labelledTextForm(out, prec, "ACR ", r.id);
}
void showsPrecRandomNextReference(std::string& out, int prec, const RandomNextReference& r) {
  labelledTextForm(out, prec, "RNR ", r.id);
}
void showsPrecAutoContinueReference(std::string& out, int prec, const AutoContinueReference& r) {
  labelledTextForm(out, prec, "AUCR ", r.id);
}
// At precedence 11 both layers are wrapped: `(IsGotoReference (GR "g"))`.
void showsPrecMeaningfullReferences(std::string& out, int prec, const MeaningfullReferences& r) { sumForm(out, prec, r); }
void showsPrecConnectionOverSomething(std::string& out, int prec, const ConnectionOverSomething& c) {
  sumForm(out, prec, c);
}

std::string showTextFillInReference(const TextFillInReference& r) { return outermostForm(showsPrecTextFillInReference, r); }
std::string showGotoReference(const GotoReference& r) { return outermostForm(showsPrecGotoReference, r); }
std::string showBNodeReference(const BNodeReference& r) { return outermostForm(showsPrecBNodeReference, r); }
std::string showDisplayOnNewPageNodeReference(const DisplayOnNewPageNodeReference& r) {
  return outermostForm(showsPrecDisplayOnNewPageNodeReference, r);
}
std::string showAltContentReference(const AltContentReference& r) { return outermostForm(showsPrecAltContentReference, r); }
std::string showRandomNextReference(const RandomNextReference& r) { return outermostForm(showsPrecRandomNextReference, r); }
std::string showAutoContinueReference(const AutoContinueReference& r) {
  return outermostForm(showsPrecAutoContinueReference, r);
}
// Precedence 0 drops only the outer parentheses; the reference inside keeps its own, as in
// `IsGotoReference (GR "g")`.
std::string showMeaningfullReferences(const MeaningfullReferences& r) { return outermostForm(showsPrecMeaningfullReferences, r); }
std::string showConnectionOverSomething(const ConnectionOverSomething& c) {
  return outermostForm(showsPrecConnectionOverSomething, c);
}

}  // namespace bp
