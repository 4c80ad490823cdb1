#pragma once
// References: a node named by its id, one distinct type per node kind.

#include <compare>
#include <string>
#include <variant>

namespace bp {

/// A reference to a node of the kind that `Tag` names. Ids compare by code point, a proper prefix
/// first; for UTF-8 text that is the byte order that std::string compares by.
template <class Tag>
struct Reference {
  std::string id;
  friend bool operator==(const Reference&, const Reference&) = default;
  friend std::strong_ordering operator<=>(const Reference& a, const Reference& b) { return a.id <=> b.id; }
};

using TextFillInReference = Reference<struct TextFillInTag>;
using GotoReference = Reference<struct GotoTag>;
using BNodeReference = Reference<struct BNodeTag>;
using DisplayOnNewPageNodeReference = Reference<struct DisplayOnNewPageNodeTag>;
using AltContentReference = Reference<struct AltContentTag>;
using RandomNextReference = Reference<struct RandomNextTag>;
using AutoContinueReference = Reference<struct AutoContinueTag>;

inline TextFillInReference TxR(std::string id) { return {std::move(id)}; }
inline GotoReference GR(std::string id) { return {std::move(id)}; }
inline BNodeReference BNR(std::string id) { return {std::move(id)}; }
inline DisplayOnNewPageNodeReference DONPR(std::string id) { return {std::move(id)}; }
inline AltContentReference ACR(std::string id) { return {std::move(id)}; }
inline RandomNextReference RNR(std::string id) { return {std::move(id)}; }
inline AutoContinueReference AUCR(std::string id) { return {std::move(id)}; }

inline std::strong_ordering compareTextFillInReference(const TextFillInReference& a, const TextFillInReference& b) { return a <=> b; }
inline std::strong_ordering compareGotoReference(const GotoReference& a, const GotoReference& b) { return a <=> b; }
inline std::strong_ordering compareBNodeReference(const BNodeReference& a, const BNodeReference& b) { return a <=> b; }
inline std::strong_ordering compareDisplayOnNewPageNodeReference(const DisplayOnNewPageNodeReference& a,
                                                                 const DisplayOnNewPageNodeReference& b) {
  return a <=> b;
}
inline std::strong_ordering compareAltContentReference(const AltContentReference& a, const AltContentReference& b) { return a <=> b; }
inline std::strong_ordering compareRandomNextReference(const RandomNextReference& a, const RandomNextReference& b) { return a <=> b; }
inline std::strong_ordering compareAutoContinueReference(const AutoContinueReference& a, const AutoContinueReference& b) {
  return a <=> b;
}

/// The smaller of two references; the first when they are equal.
template <class Tag>
const Reference<Tag>& minReference(const Reference<Tag>& x, const Reference<Tag>& y) { return y < x ? y : x; }
/// The larger of two references; the second when they are equal.
template <class Tag>
const Reference<Tag>& maxReference(const Reference<Tag>& x, const Reference<Tag>& y) { return y < x ? x : y; }

/// One reference of any kind, in the tag order of the node sum.
using MeaningfullReferences = std::variant<BNodeReference, TextFillInReference, GotoReference,
                                           DisplayOnNewPageNodeReference, AltContentReference,
                                           RandomNextReference, AutoContinueReference>;

inline MeaningfullReferences IsBNodeReference(BNodeReference r) { return r; }
inline MeaningfullReferences IsTextFillInReference(TextFillInReference r) { return r; }
inline MeaningfullReferences IsGotoReference(GotoReference r) { return r; }
inline MeaningfullReferences IsDisplayOnNewPageNodeReference(DisplayOnNewPageNodeReference r) { return r; }
inline MeaningfullReferences IsAltContentNodeReference(AltContentReference r) { return r; }
inline MeaningfullReferences IsRandomNextReference(RandomNextReference r) { return r; }
inline MeaningfullReferences IsAutoContinueReference(AutoContinueReference r) { return r; }

}  // namespace bp
