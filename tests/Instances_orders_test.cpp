// The orders of connections, points and gotos, and their equalities.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "Instances_support.h"

namespace bp {
namespace {

using namespace bp::test;

ConnectionOverSomething direct(std::string b) { return DirectConnection{BNR(std::move(b))}; }
// The goto comes first in the arguments, as in the printed form "over G1 to B1", although the
// comparison looks at the branch node's id first.
ConnectionOverSomething over(std::string g, std::string b) {
  return ConnectionOverGoto{GR(std::move(g)), BNR(std::move(b))};
}
ConnectionOverSomething hanging(std::string g) { return HangingConnection{GR(std::move(g))}; }

// Turns the ordering into a word, so that tables can hold plain strings and a failed expectation
// prints something readable.
std::string orderName(std::strong_ordering o) { return o < 0 ? "less" : o > 0 ? "greater" : "equal"; }

struct ConnectionCase {
  ConnectionOverSomething a, b;
  std::string expected;
};

TEST(Orders, CompareConnectionTable) {
  // The kind is compared first: direct, then over a goto, then hanging. Ids matter only within one
  // kind and go character by character, so "B2" comes after "B10" because '2' is greater than '1'.
  const std::vector<ConnectionCase> cases = {
      {direct("B1"), direct("B1"), "equal"},
      {direct("B1"), direct("B2"), "less"},
      {direct("B2"), direct("B10"), "greater"},
      {direct("Z"), over("A", "A"), "less"},  // a direct connection comes first, whatever the ids
      {direct("Z"), hanging("A"), "less"},
      {over("A", "A"), direct("Z"), "greater"},
      {hanging("A"), over("Z", "Z"), "greater"},
      {over("Z", "Z"), hanging("A"), "less"},
      {over("a", "z"), over("z", "a"), "greater"},  // the branch-node ids decide first
      {over("G1", "B"), over("G2", "B"), "less"},
      {over("G1", "B"), over("G1", "B"), "equal"},
      {hanging("G1"), hanging("G2"), "less"},
      {hanging("G1"), hanging("G1"), "equal"},
      {direct("b1"), direct("B1"), "greater"},  // code-point order, case kept
      {direct("B1"), direct("B1 "), "less"},    // a proper prefix first
  };
  for (const ConnectionCase& c : cases) {
    SCOPED_TRACE(describe(c.a) + " vs " + describe(c.b));
    EXPECT_EQ(orderName(compareConnection(c.a, c.b)), c.expected);
    // Comparing 0 with an ordering reverses it, so "less" becomes "greater" and "equal" stays.
    // This checks that swapping the arguments gives the opposite answer in each row.
    EXPECT_EQ(orderName(compareConnection(c.b, c.a)), orderName(0 <=> compareConnection(c.a, c.b)));
    EXPECT_EQ(connectionEquals(c.a, c.b), c.expected == "equal");
  }
  // The same id on both sides does not make connections of different kinds equal.
  EXPECT_FALSE(connectionEquals(direct("G1"), hanging("G1")));
}

TEST(Orders, OrderedSetOfConnections) {
  // Seven connections go in and six remain, since the second "direct B9" compares equal to the
  // first. "over G2 to B1" precedes "over G1 to B2" because B1 is less than B2.
  std::set<ConnectionOverSomething, ConnectionOrder> set = {
      hanging("H"), over("G2", "B1"), direct("B9"), over("G1", "B2"), direct("B9"), over("G1", "B1"), direct("A")};
  std::vector<std::string> listed;
  for (const auto& c : set) listed.push_back(describe(c));
  EXPECT_EQ(listed, (std::vector<std::string>{"direct A", "direct B9", "over G1 to B1", "over G2 to B1",
                                              "over G1 to B2", "hanging H"}));
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct PointCase {
  double px, py, qx, qy;
  std::string expected;
  bool equal;
};

TEST(Orders, ComparePointTable) {
  // The comparison tries less and equal, and everything else is greater. With a NaN neither holds,
  // so the answer is greater in both directions; that is why this table has no check with the
  // arguments swapped.
  const std::vector<PointCase> cases = {
      {1, 2, 5, 1, "greater", false},  // the vertical coordinate decides first
      {1, 2, 5, 2, "less", false},
      {5, 1, 1, 2, "less", false},
      {3, 3, 3, 3, "equal", true},
      {-0.0, 0, 0, -0.0, "equal", true},  // negative zero equals zero
      {0, inf, 100, 1e300, "greater", false},
      {0, 1e300, 0, inf, "less", false},
      {0, nan, 0, 1, "greater", false},  // not a number: greater, whichever point holds it
      {0, 1, 0, nan, "greater", false},
      {nan, 1, 0, 1, "greater", false},
      {0, 1, nan, 1, "greater", false},
      {nan, nan, nan, nan, "greater", false},  // a NaN equals nothing, itself included
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.px << "," << c.py << ") vs (" << c.qx << "," << c.qy << ")");
    const Point p{c.px, c.py}, q{c.qx, c.qy};
    EXPECT_EQ(orderName(comparePoint(p, q)), c.expected);
    EXPECT_EQ(pointEquals(p, q), c.equal);
  }
}

// Fills the three fields that ordering ignores and equality reads, keeping the id and position of
// the goto passed in.
Goto withMarkAndOption(Goto g, std::string option, std::string mark, std::string related) {
  g._g_option = std::move(option);
  g._g_mark = std::move(mark);
  g._g_related = {TxR(std::move(related))};
  return g;
}

struct GotoCase {
  Goto g, h;
  std::string expected;
};

TEST(Orders, CompareGotoTable) {
  // Three stages decide: gotos without a position come first, then positions are compared as
  // points, and the id is consulted only if both lack a position or the positions are equal.
  const std::vector<GotoCase> cases = {
      {gotoNode("G2"), gotoNode("G1"), "greater"},  // no positions: by id
      {gotoNode("Z"), gotoAt("A", 0, 0), "less"},   // without a position first, whatever the ids
      {gotoAt("A", 0, 0), gotoNode("Z"), "greater"},
      {gotoAt("A", 5, 1), gotoAt("B", 1, 2), "less"},     // y before x
      {gotoAt("B", 0, 1), gotoAt("A", 5, 1), "less"},     // on one height, left to right
      {gotoAt("B", 3, 3), gotoAt("A", 3, 3), "greater"},  // one position: by id
      {gotoAt("A", 3, 3), withMarkAndOption(gotoAt("A", 3, 3), "x", "m", "T"), "equal"},  // the rest is not read
      {gotoAt("B", nan, 0), gotoAt("A", nan, 0), "greater"},  // a NaN position equals none: by point, greater
      {gotoAt("A", nan, 0), gotoAt("B", nan, 0), "greater"},  // both ways
  };
  for (const GotoCase& c : cases) {
    SCOPED_TRACE(c.g._g_id + " vs " + c.h._g_id);
    EXPECT_EQ(orderName(compareGoto(c.g, c.h)), c.expected);
  }
}

TEST(Orders, SortingGotos) {
  std::vector<Goto> gotos = {gotoAt("g1", 1, 2), gotoAt("g2", 0, 1), gotoNode("g4"), gotoAt("g3", 5, 1),
                             gotoNode("g0")};
  // Without positions, g0 and g4 lead in id order. At height 1, g2 (x 0) precedes g3 (x 5), and g1
  // at height 2 comes last although its x is smaller than that of g3.
  std::ranges::stable_sort(gotos, GotoOrder{});
  std::vector<std::string> ids;
  for (const Goto& g : gotos) ids.push_back(g._g_id);
  EXPECT_EQ(ids, (std::vector<std::string>{"g0", "g4", "g2", "g3", "g1"}));
}

TEST(Orders, GotoEqualityReadsEveryField) {
  const Goto g = withMarkAndOption(gotoAt("A", 3, 3), "x", "m", "T");
  EXPECT_TRUE(gotoEquals(g, withMarkAndOption(gotoAt("A", 3, 3), "x", "m", "T")));
  // From here each line departs from g in a single respect: option, mark, related text, the y
  // coordinate, and finally the presence of a position.
  EXPECT_FALSE(gotoEquals(g, withMarkAndOption(gotoAt("A", 3, 3), "y", "m", "T")));
  EXPECT_FALSE(gotoEquals(g, withMarkAndOption(gotoAt("A", 3, 3), "x", "n", "T")));
  EXPECT_FALSE(gotoEquals(g, withMarkAndOption(gotoAt("A", 3, 3), "x", "m", "U")));
  EXPECT_FALSE(gotoEquals(g, withMarkAndOption(gotoAt("A", 3, 4), "x", "m", "T")));
  EXPECT_FALSE(gotoEquals(g, withMarkAndOption(gotoNode("A"), "x", "m", "T")));
  EXPECT_TRUE(gotoEquals(gotoNode("A"), gotoNode("A")));
}

/// A goto whose coordinate `bad` fails when it is read, and whose other coordinate is 0.
Goto gotoFailingAt(std::string id, const std::string& bad) {
  auto coordinate = [&bad](const std::string& which) {
    if (which != bad) return Deferred<double>(0.0);
    // The inner lambda copies the name because it runs when the coordinate is read, after this
    // function has returned. The outer lambda may hold a reference, since it is used up before the
    // return.
    return Deferred<double>::later([which]() -> double { throw Failure("cannot read " + which); });
  };
  return G("", {}, std::move(id), std::nullopt, std::optional<Point>{Point{coordinate("x"), coordinate("y")}});
}

TEST(Orders, AnUnreadableCoordinateFailsWhenTheComparisonReadsIt) {
  // Both heights are 0, so the comparison has to go on to x, and reading it throws. With different
  // heights x would not decide anything.
  EXPECT_THROW(compareGoto(gotoFailingAt("A", "x"), gotoAt("B", 0, 0)), Failure);
  EXPECT_THROW(compareGoto(gotoAt("B", 1, 0), gotoFailingAt("A", "y")), Failure);
  // The ids match on purpose. Equality reaches the position only when the fields before it are
  // equal.
  EXPECT_THROW(gotoEquals(gotoFailingAt("A", "y"), gotoAt("A", 0, 0)), Failure);
  // Equality stops at the first unequal field and then reads no position.
  EXPECT_NO_THROW(gotoEquals(gotoFailingAt("A", "x"), gotoAt("B", 0, 0)));
  // Without a position on the other side nothing is read.
  EXPECT_NO_THROW(compareGoto(gotoFailingAt("A", "x"), gotoNode("B")));
}

TEST(Orders, DerivedRelations) {
  const ConnectionOverSomething a = direct("B1"), b = over("G", "A");
  EXPECT_TRUE(before(a, b));
  EXPECT_TRUE(beforeOrEqual(a, a));
  EXPECT_TRUE(after(b, a));
  EXPECT_TRUE(afterOrEqual(b, b));
  EXPECT_EQ(describe(maximum(a, b)), "over G to A");
  EXPECT_EQ(describe(minimum(b, a)), "direct B1");
  // With equal arguments the maximum is the second and the minimum the first.
  const Goto g1 = gotoAt("A", 1, 1), g2 = withMarkAndOption(gotoAt("A", 1, 1), "second", "m", "T");
  // Addresses are compared because both gotos rank as equal while their options differ. The
  // functions return references to their arguments, so named objects are needed here rather than
  // temporaries.
  EXPECT_EQ(&maximum(g1, g2), &g2);
  EXPECT_EQ(&minimum(g1, g2), &g1);
  EXPECT_TRUE(before(Point{0, 0}, Point{0, 1}));
}

}  // namespace
}  // namespace bp

namespace bp {
namespace {

// An entry of another kind gives a fixed text instead of throwing, so a wrong result appears as an
// ordinary mismatch.
std::string dumpMessage(const ApplicationLog& e) {
  const Dump* d = std::get_if<Dump>(&e);
  return d ? d->message : "not a dump";
}

TEST(LogMonoid, ConcatLogJoinsTheTextFormsOfTheEntries) {
  // No entries still produce a dump, with an empty message. Each entry contributes its own closing
  // newline, which is why one empty entry gives "ApplicationLogEmpty\n".
  EXPECT_EQ(dumpMessage(concatLog({})), "");
  EXPECT_EQ(dumpMessage(concatLog({emptyLogEntry()})), "ApplicationLogEmpty\n");
  // Quotes and newlines inside a message are escaped, so each entry takes one line. A dump among
  // the entries is written like the others, name first and text quoted; its message is not spliced
  // in raw.
  EXPECT_EQ(dumpMessage(concatLog({Note{"a \"b\""}, Dump{"x\ny"}, OtherError{""}, ApplicationLogEmpty{}})),
            "Note \"a \\\"b\\\"\"\nDump \"x\\ny\"\nOtherError \"\"\nApplicationLogEmpty\n");
}

}  // namespace
}  // namespace bp
