#pragma once
// The orders of connections, points and gotos, with their equalities and the relations derived
// from them. Coordinates are read when a comparison needs them; a coordinate that cannot be read
// fails right there.

#include <compare>

#include "model/Connections.h"
#include "model/Nodes.h"

namespace bp {

/// Direct connections first (by target id), then connections over a goto (by target id, then goto
/// id), then hanging connections (by goto id).
std::strong_ordering compareConnection(const ConnectionOverSomething& a, const ConnectionOverSomething& b);
/// Same alternative with equal reference ids.
bool connectionEquals(const ConnectionOverSomething& a, const ConnectionOverSomething& b);

/// By `_pt_y`, then by `_pt_x`. A coordinate that is not a number makes the answer greater.
std::strong_ordering comparePoint(const Point& p, const Point& q);
/// Equal `_pt_x` and equal `_pt_y` as doubles (read in that order; a NaN equals nothing).
bool pointEquals(const Point& p, const Point& q);

/// Gotos without a position first, then by position; gotos at one position by id.
std::strong_ordering compareGoto(const Goto& g, const Goto& h);
/// All five fields equal; fill-in references by their ids, positions by `pointEquals`.
bool gotoEquals(const Goto& g, const Goto& h);

/// The three orders as one overload set, for the derived relations below.
inline std::strong_ordering compareBy(const ConnectionOverSomething& a, const ConnectionOverSomething& b) {
  return compareConnection(a, b);
}
inline std::strong_ordering compareBy(const Point& a, const Point& b) { return comparePoint(a, b); }
inline std::strong_ordering compareBy(const Goto& a, const Goto& b) { return compareGoto(a, b); }

/// Whether `a` comes before `b`.
template <class T>
bool before(const T& a, const T& b) {
  return compareBy(a, b) < 0;
}
/// Whether `a` comes before `b` or equals it.
template <class T>
bool beforeOrEqual(const T& a, const T& b) {
  return compareBy(a, b) <= 0;
}
/// Whether `a` comes after `b`.
template <class T>
bool after(const T& a, const T& b) {
  return compareBy(a, b) > 0;
}
/// Whether `a` comes after `b` or equals it.
template <class T>
bool afterOrEqual(const T& a, const T& b) {
  return compareBy(a, b) >= 0;
}
/// `b` when `a` comes before or equals it, else `a`.
template <class T>
const T& maximum(const T& a, const T& b) {
  return beforeOrEqual(a, b) ? b : a;
}
/// `a` when `a` comes before or equals `b`, else `b`.
template <class T>
const T& minimum(const T& a, const T& b) {
  return beforeOrEqual(a, b) ? a : b;
}

/// `compareConnection` as the comparator of an ordered set of connections.
struct ConnectionOrder {
  bool operator()(const ConnectionOverSomething& a, const ConnectionOverSomething& b) const {
    return compareConnection(a, b) < 0;
  }
};
/// `compareGoto` as the comparator of a sort of gotos.
struct GotoOrder {
  bool operator()(const Goto& a, const Goto& b) const { return compareGoto(a, b) < 0; }
};

}  // namespace bp
