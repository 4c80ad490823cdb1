/*
 * Compares connections, points and gotos key by key, stopping at the first key that decides. Gotos
 * build on points: their positions are compared first, and their ids decide only between equal
 * positions. Coordinates and positions are fetched with `get()` at the moment they are needed, so
 * the order of the statements also settles which failing value is met first and which is never
 * read.
 */
#include "Instances/Orders.h"

#include <algorithm>
#include <optional>
#include <variant>

namespace bp {

namespace {

/// The rank of an alternative in the order of connections: direct, over a goto, hanging.
int rank(const ConnectionOverSomething& c) {
  // std::visit needs a call for each alternative, so a new kind of connection does not compile
  // here until it has a rank.
  struct Rank {
    int operator()(const DirectConnection&) const { return 1; }
    int operator()(const ConnectionOverGoto&) const { return 2; }
    int operator()(const HangingConnection&) const { return 3; }
  };
  return std::visit(Rank{}, c);
}

/// less, equal or greater for two doubles, greater when either is not a number.
std::strong_ordering compareCoordinate(double a, double b) {
  if (a < b) return std::strong_ordering::less;
  if (a == b) return std::strong_ordering::equal;
  return std::strong_ordering::greater;
}

}  // namespace

std::strong_ordering compareConnection(const ConnectionOverSomething& a, const ConnectionOverSomething& b) {
  // Past this line both sides hold the same alternative, which is what lets the std::get calls on
  // `b` below succeed without throwing.
  if (auto ra = rank(a), rb = rank(b); ra != rb) return ra <=> rb;
  if (const auto* x = std::get_if<DirectConnection>(&a)) return x->target <=> std::get<DirectConnection>(b).target;
  if (const auto* x = std::get_if<HangingConnection>(&a)) return x->gotoRef <=> std::get<HangingConnection>(b).gotoRef;
  const auto& x = std::get<ConnectionOverGoto>(a);
  const auto& y = std::get<ConnectionOverGoto>(b);
  if (auto c = x.target <=> y.target; c != 0) return c;
  return x.gotoRef <=> y.gotoRef;
}

bool connectionEquals(const ConnectionOverSomething& a, const ConnectionOverSomething& b) { return a == b; }

std::strong_ordering comparePoint(const Point& p, const Point& q) {
  const double py = p._pt_y.get(), qy = q._pt_y.get();
  if (py < qy) return std::strong_ordering::less;
  // Written as a negated equality so that a NaN ends here too, before any x is read.
  if (!(py == qy)) return std::strong_ordering::greater;
  const double px = p._pt_x.get(), qx = q._pt_x.get();
  return compareCoordinate(px, qx);
}

bool pointEquals(const Point& p, const Point& q) {
  const double px = p._pt_x.get(), qx = q._pt_x.get();
  // Differing x values settle the answer, so a y that cannot be read does no harm then.
  if (!(px == qx)) return false;
  const double py = p._pt_y.get(), qy = q._pt_y.get();
  return py == qy;
}

namespace {

/// Both positions absent, or both present and equal points.
bool positionsEqual(const std::optional<Point>& a, const std::optional<Point>& b) {
  if (!a || !b) return !a && !b;
  return pointEquals(*a, *b);
}

}  // namespace

std::strong_ordering compareGoto(const Goto& g, const Goto& h) {
  const std::optional<Point>& pg = g._g_position.get();  // g's position is worked out first
  const std::optional<Point>& ph = h._g_position.get();
  // Takes the case of two absent positions as well, so below at most one is absent and both may be
  // dereferenced at the end.
  if (positionsEqual(pg, ph)) return g._g_id <=> h._g_id;
  if (!pg) return std::strong_ordering::less;
  if (!ph) return std::strong_ordering::greater;
  return comparePoint(*pg, *ph);
}

bool gotoEquals(const Goto& g, const Goto& h) {
  // The plain fields are compared first; the positions are fetched only when all of these agree.
  if (!(g._g_option == h._g_option && std::ranges::equal(g._g_related, h._g_related) && g._g_id == h._g_id &&
        g._g_mark == h._g_mark))
    return false;
  const std::optional<Point>& pg = g._g_position.get();
  const std::optional<Point>& ph = h._g_position.get();
  return positionsEqual(pg, ph);
}

}  // namespace bp
