/*
 * Runs the assembly stages one at a time on small hand-built node maps and compares their results
 * and log notes with literal expectations or with a plain reference model. The stages appear in
 * the order data would pass through them: collected sets of connections, the collection over all
 * branch nodes, goto unification by mark, branch building from a collected set, and the text
 * dumps. A stage is a value that does its work when run with a config and maps, and the outcome
 * carries both a result and a log. The config decides whether notes appear in that log, so several
 * tests run a stage under both configs. Connections are mostly compared through their text forms,
 * which makes order and repetition visible in a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "Instances/Orders.h"
#include "assembly/BranchBuilding.h"
#include "assembly/CollectedSet.h"
#include "assembly/Collection.h"
#include "assembly/Dumps.h"
#include "assembly/GotoUnification.h"
#include "assembly/Linking.h"
#include "test_support.h"
#include "textform/Nodes.h"
#include "textform/Primitives.h"
#include "textform/References.h"

using namespace bp;
using bp::test::bnode;
using bp::test::logLines;

namespace {

// The third field decides about the log: with "all" in it the collection and dump stages write
// their notes, with an empty one the same stages leave the log empty.
const TolvarConfig verbose{"in.fodg", "t.html", {"all"}};
const TolvarConfig quiet{"in.fodg", "t.html", {}};

// D is a connection straight to node n; O leads over the goto g to node n, with the goto id first.
ConnectionOverSomething D(std::string n) { return DirectConnection{BNR(std::move(n))}; }
ConnectionOverSomething O(std::string g, std::string n) { return ConnectionOverGoto{GR(std::move(g)), BNR(std::move(n))}; }

// Keeps the order in which the set visits its connections and repeats equal ones, so comparing two
// listings checks order and multiplicity as well as membership.
std::vector<std::string> listing(const CollectedSet& s) {
  std::vector<std::string> out;
  s.forEach([&out](const ConnectionOverSomething& c) { out.push_back(showConnectionOverSomething(c)); });
  return out;
}
std::vector<std::string> forms(const std::vector<ConnectionOverSomething>& cs) {
  std::vector<std::string> out;
  for (const auto& c : cs) out.push_back(showConnectionOverSomething(c));
  return out;
}

// Without `at` the position is a deferred value that reads as "no position". That is a valid state
// which sorts first in the orderings below, unlike a position whose reading throws.
Goto gotoAt(std::string id, std::string option, std::optional<std::pair<double, double>> at,
            std::optional<std::string> mark = std::nullopt) {
  Deferred<std::optional<Point>> pos = std::optional<Point>{};
  if (at) pos = std::optional<Point>(Point{at->first, at->second});
  return Goto{std::move(option), {}, std::move(id), std::move(mark), pos};
}

// The position throws as soon as it is read, which turns it into a probe: a test using this goto
// passes or fails depending on whether a stage touches the coordinate at all.
Goto unreadableGoto(std::string id) {
  return Goto{"", {}, std::move(id), std::nullopt, Deferred<std::optional<Point>>::later([]() -> std::optional<Point> {
                throw Failure("coordinate cannot be read");
              })};
}

}  // namespace

// Direct connections are appended while the contribution still ascends and put in front once it
// has stopped, and a direct connection sorts before one over a goto. In the row a, O2, O1, b, c
// the run ends at O2 because O1 is smaller, so a is appended, then b and c each go to the front,
// giving c, b, a. The connections over gotos follow, sorted and without duplicates.
TEST(CollectedSet, KeyOwnDirectBlockFollowsTheAscendingRun) {
  struct Row {
    std::vector<ConnectionOverSomething> contribution;
    std::vector<ConnectionOverSomething> expected;
  };
  const auto O1 = O("g", "a"), O2 = O("g", "b");
  const std::vector<Row> rows = {
      {{D("a"), D("b")}, {D("a"), D("b")}},
      {{D("a"), O1, D("b")}, {D("b"), D("a"), O1}},
      {{O1, D("a"), D("b")}, {D("b"), D("a"), O1}},
      {{D("a"), O2, O1, D("b"), D("c")}, {D("c"), D("b"), D("a"), O1, O2}},
      {{O1, O2, D("a")}, {D("a"), O1, O2}},
      {{D("a"), O1, O2}, {D("a"), O1, O2}},
      {{O1, O1, D("a")}, {D("a"), O1}},  // an equal connection ends the run too
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(forms(r.contribution)));
    EXPECT_EQ(listing(CollectedSet::ofContribution(BranchConnectionList::fromRange(r.contribution))), forms(r.expected));
  }
}

// A key with exactly one direct connection puts it in front of the earlier ones, unless the key
// also brings an over-goto connection smaller than every over-goto connection already held; then
// it goes behind. With g/z held and g/a brought, y lands after x; with g/a held and g/b brought, y
// lands before x. Two or more direct connections are appended as a block.
TEST(CollectedSet, JoinPlacesDirectConnectionsByWhatTheKeyBrings) {
  auto set = [](const std::vector<ConnectionOverSomething>& cs) {
    return CollectedSet::ofContribution(BranchConnectionList::fromRange(cs));
  };
  struct Row {
    const char* name;
    std::vector<ConnectionOverSomething> before, key, expected;
  };
  const std::vector<Row> rows = {
      {"no direct", {D("x"), O("g", "m")}, {O("h", "a")}, {D("x"), O("h", "a"), O("g", "m")}},
      {"lone direct goes in front", {D("x"), D("y")}, {D("z")}, {D("z"), D("x"), D("y")}},
      {"two directs follow", {D("x")}, {D("y"), D("z")}, {D("x"), D("y"), D("z")}},
      {"direct and over-goto, nothing earlier", {D("x"), O("g", "z")}, {D("y"), O("g", "a")},
       {D("x"), D("y"), O("g", "a"), O("g", "z")}},
      // The earlier set holds a connection before the key's first over-goto connection: the lone
      // direct connection goes to the front of the earlier direct block.
      {"direct and over-goto, something earlier", {D("x"), O("g", "a")}, {D("y"), O("g", "b")},
       {D("y"), D("x"), O("g", "a"), O("g", "b")}},
      {"equal over-goto stands once", {O("g", "a")}, {O("g", "a")}, {O("g", "a")}},
      {"equal directs stand twice", {D("n")}, {D("n")}, {D("n"), D("n")}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CollectedSet s = set(r.before);
    s.join(set(r.key));
    EXPECT_EQ(listing(s), forms(r.expected));
  }
}

// A key writes its node list, then "s-" for each connection held before it, "c-" for each it
// contributes and "s'-" for each held after joining. Key a gives 1+0+1+1 = 3 notes, b gives
// 1+1+1+2 = 5 and c gives 1+2+0+2 = 5, thirteen in all. The result lists c before b because a lone
// direct connection joins at the front.
TEST(Collection, ThirteenNotesForAChainOfThree) {
  MeaningfullNodes maps;
  // After the second insertion each key holds the processed node, then the raw one.
  maps._bnodes["a"] = FrontList<BNode>{bnode("a", "", {D("b")}), bnode("a")};
  maps._bnodes["b"] = FrontList<BNode>{bnode("b", "", {D("c")}), bnode("b")};
  maps._bnodes["c"] = FrontList<BNode>{bnode("c"), bnode("c")};
  auto o = collectBranchConnections().run(verbose, maps);
  EXPECT_EQ(listing(o.result.get()), forms({D("c"), D("b")}));

  // The backslashes are part of the expected text: a note is the quoted form of what it says, so
  // quotes inside a node's text appear escaped.
  const std::string raw = R"(BN {_bn_name = \"X\", _bn_textRelated = [], _bn_branchRelated = [], _bn_content = \"\", _bn_displayOnNewPage = False, _bn_altContent = Nothing, _bn_randomNext = False, _bn_autoContinue = Nothing})";
  auto node = [&](const std::string& name, const std::string& related) {
    std::string s = raw;
    s.replace(s.find("X"), 1, name);
    // Searching for the brackets together with the field name after them picks the branch list;
    // the empty text list earlier in the string is followed by another field and stays as it is.
    if (!related.empty()) s.replace(s.find("[], _bn_content"), 2, "[" + related + "]");
    return s;
  };
  auto list = [&](const std::string& name, const std::string& related) {
    return "\"[" + node(name, related) + "," + node(name, "") + "]\"";
  };
  const std::string db = R"(DirectConnection (BNR \"b\"))", dc = R"(DirectConnection (BNR \"c\"))";
  const std::vector<std::string> expected = {
      list("a", db),      "\"c-DirectConnection (BNR \\\"b\\\")\"", "\"s'-DirectConnection (BNR \\\"b\\\")\"",
      list("b", dc),      "\"s-DirectConnection (BNR \\\"b\\\")\"",  "\"c-DirectConnection (BNR \\\"c\\\")\"",
      "\"s'-DirectConnection (BNR \\\"c\\\")\"", "\"s'-DirectConnection (BNR \\\"b\\\")\"",
      list("c", ""),      "\"s-DirectConnection (BNR \\\"c\\\")\"",  "\"s-DirectConnection (BNR \\\"b\\\")\"",
      "\"s'-DirectConnection (BNR \\\"c\\\")\"", "\"s'-DirectConnection (BNR \\\"b\\\")\"",
  };
  EXPECT_EQ(logLines(o.log), expected);
  // The notes are produced afresh on every reading.
  EXPECT_EQ(logLines(o.log), expected);
  EXPECT_TRUE(logLines(collectBranchConnections().run(quiet, maps).log).empty());
}

TEST(Collection, RepeatedNotesQuoteIdsThatNeedEscapes) {
  // Ids whose text forms hold escapes, one of them a decimal escape before a digit, noted again
  // and again as the set is written for every key.
  const ConnectionOverSomething odd = O("g\"1\\", "\xC3\xA9" "1"), plain = D("\x0Eh");
  MeaningfullNodes maps;
  maps._bnodes["k1"] = FrontList<BNode>{bnode("k1", "", {odd, plain})};
  maps._bnodes["k2"] = FrontList<BNode>{bnode("k2", "", {odd})};
  maps._bnodes["k3"] = FrontList<BNode>{bnode("k3")};
  auto note = [](const std::string& prefix, const ConnectionOverSomething& c) {
    std::string text = prefix, quoted;
    showsPrecConnectionOverSomething(text, 0, c);
    quotedForm(quoted, text);
    return quoted;
  };
  std::vector<std::string> notes;
  // Node-list notes start with a quoted bracket and are dropped here, leaving the notes about
  // single connections.
  for (const std::string& m : logLines(collectBranchConnections().run(verbose, maps).log))
    if (!m.starts_with("\"[")) notes.push_back(m);
  const std::vector<std::string> expected = {
      note("c-", odd),  note("c-", plain), note("s'-", plain), note("s'-", odd),                    // k1
      note("s-", plain), note("s-", odd), note("c-", odd),    note("s'-", plain), note("s'-", odd),  // k2
      note("s-", plain), note("s-", odd), note("s'-", plain), note("s'-", odd)};                     // k3
  EXPECT_EQ(notes, expected);
  // The two UTF-8 bytes are the character 233. Its decimal escape stands before the digit 1, so
  // the text form separates them with \& to keep the number from reading as 2331, and quoting the
  // note then doubles both backslashes.
  EXPECT_NE(expected[0].find("\\\\233\\\\&1"), std::string::npos) << expected[0];
}

namespace {

/// The collected set as the collection is specified, one element at a time: a key's own set from
/// its contribution, joined to the set of the earlier keys; listed as it lists.
struct SetOneByOne {
  // Equal direct connections are kept as often as they come, and both ends grow, hence a deque.
  std::deque<ConnectionOverSomething> direct;
  std::vector<ConnectionOverSomething> others;  // ascending, each once

  // The lower bound is either an equal connection, in which case nothing is inserted, or the place
  // that keeps the vector ascending.
  void insertOther(const ConnectionOverSomething& c) {
    auto at = std::ranges::lower_bound(others, c, [](const auto& a, const auto& b) { return compareConnection(a, b) < 0; });
    if (at == others.end() || compareConnection(*at, c) != 0) others.insert(at, c);
  }
  static SetOneByOne ofContribution(const std::vector<ConnectionOverSomething>& l) {
    SetOneByOne own;
    bool ended = false;
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (std::holds_alternative<DirectConnection>(l[i])) {
        if (ended) own.direct.push_front(l[i]);
        else own.direct.push_back(l[i]);
        continue;
      }
      own.insertOther(l[i]);
      // Only an over-goto element can end the run, by not being smaller than its successor. The
      // flag is set after the element itself is handled, so it affects the direct connections from
      // the next position on; for O1, a, b the result is b, a.
      if (i + 1 < l.size() && compareConnection(l[i], l[i + 1]) >= 0) ended = true;
    }
    return own;
  }
  void join(const SetOneByOne& own) {
    if (own.direct.size() == 1) {
      // True when the key brings over-goto connections and none held so far is smaller than or
      // equal to its first. Both vectors ascend, so comparing their fronts is enough.
      const bool behind =
          !own.others.empty() && (others.empty() || compareConnection(others.front(), own.others.front()) > 0);
      if (behind) direct.push_back(own.direct.front());
      else direct.push_front(own.direct.front());
    } else {
      direct.insert(direct.end(), own.direct.begin(), own.direct.end());
    }
    // This has to come after the placement above. Once the key's own connections were merged, the
    // front of `others` could no longer be greater than the key's front, and a lone direct
    // connection would never go behind.
    for (const auto& c : own.others) insertOther(c);
  }
  std::vector<std::string> listing() const {
    std::vector<std::string> out;
    for (const auto& c : direct) out.push_back(showConnectionOverSomething(c));
    for (const auto& c : others) out.push_back(showConnectionOverSomething(c));
    return out;
  }
};

/// The quoted note of `prefix` followed by the text form of the connection `form`.
std::string noteOf(const std::string& prefix, const std::string& form) {
  std::string quoted;
  quotedForm(quoted, prefix + form);
  return quoted;
}

}  // namespace

TEST(Collection, NodesHoldingRowsGiveTheSetAndNotesOfTheirConnectionsOneByOne) {
  // Random keys whose nodes hold rows of equal connections, direct and over gotos, put in front as
  // rows; collected as a node holding each connection on its own is.
  std::mt19937 random(20270103);
  // Gives 0 to n-1. The fixed seed repeats the same drawings on every run of a build, so a round
  // number from a failure trace can be reproduced.
  auto pick = [&random](int n) { return int(random() % unsigned(n)); };
  const std::vector<ConnectionOverSomething> pool = {D("a"), D("b"), O("g", "a"), O("h", "a"), O("g", "b")};
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    MeaningfullNodes maps;
    // Zero keys is a possible draw and checks that empty maps give an empty set and no notes.
    // Nodes may also get no rows, and the same connection may be drawn for several rows of one
    // node.
    for (int key = pick(5); key > 0; --key) {
      const std::string id = "k" + std::to_string(key);
      FrontList<BNode>& nodes = maps._bnodes[id];
      for (int n = 1 + pick(3); n > 0; --n) {
        BNode b = bnode(id);
        for (int r = pick(5); r > 0; --r) b._bn_branchRelated.pushFront(pool[pick(int(pool.size()))], 1 + pick(4));
        nodes.pushFront(std::move(b));
      }
    }
    // The expected notes are gathered while the reference set is built, key by key in map order.
    // The "s-" notes must be taken before the join and the "s'-" notes after it, since both read
    // the same set.
    SetOneByOne expectedSet;
    std::vector<std::string> expectedNotes;
    for (const auto& [id, nodes] : maps._bnodes) {
      std::vector<ConnectionOverSomething> contribution;
      std::string list = "[";
      for (const BNode& b : nodes) {
        list += (list.size() > 1 ? "," : "") + showBNode(b);
        contribution.insert(contribution.end(), b._bn_branchRelated.begin(), b._bn_branchRelated.end());
      }
      std::string quotedList;
      quotedForm(quotedList, list + "]");
      expectedNotes.push_back(quotedList);
      for (const std::string& form : expectedSet.listing()) expectedNotes.push_back(noteOf("s-", form));
      for (const auto& c : contribution) expectedNotes.push_back(noteOf("c-", showConnectionOverSomething(c)));
      expectedSet.join(SetOneByOne::ofContribution(contribution));
      for (const std::string& form : expectedSet.listing()) expectedNotes.push_back(noteOf("s'-", form));
    }
    auto loud = collectBranchConnections().run(verbose, maps);
    ASSERT_EQ(listing(loud.result.get()), expectedSet.listing());
    // The size counts each repetition of a connection held as a row, not the number of rows.
    ASSERT_EQ(loud.result.get().size(), expectedSet.listing().size());
    ASSERT_EQ(logLines(loud.log), expectedNotes);
    // The result must not depend on whether notes are written.
    ASSERT_EQ(listing(collectBranchConnections().run(quiet, maps).result.get()), expectedSet.listing());
  }
}

// Gotos sharing a mark all take the id of the group's first member, here a, and connector ends
// naming b or c are rewritten to match. The connector from b to c therefore becomes one from a to
// itself and is kept.
TEST(GotoUnification, MarkGroupsTakeTheFirstIdAndMergeUnderIt) {
  std::vector<Meaningfull> shapes = {
      IsGoto(gotoAt("a", "A", std::pair{1.0, 1.0}, "m")), IsBNode(bnode("n")),
      IsGoto(gotoAt("b", "B", std::pair{2.0, 2.0}, "m")), IsGoto(gotoAt("c", "C", std::pair{3.0, 3.0}, "m")),
      IsGoto(gotoAt("u", "U", std::nullopt)),
  };
  MeaningfullNodes inserted;
  inserted._connections = ConnectionList{Cn("n", "b"), Cn("c", "n"), Cn("b", "c"), Cn("u", "n")};
  auto [unified, connections] = gotoStage(shapes, inserted);

  std::vector<std::string> ids;
  for (const Goto& g : unified) ids.push_back(g._g_id + ":" + g._g_option);
  EXPECT_EQ(ids, (std::vector<std::string>{"u:U", "a:A", "a:B", "a:C"}));  // unmarked first
  EXPECT_EQ(connections, (std::vector<Connection>{Cn("n", "a"), Cn("a", "n"), Cn("a", "a"), Cn("u", "n")}));

  // Merging puts each later goto in front: the options A, B, C join to "CBA", and the position is
  // that of the last member, c, with x = 3.
  NodeMap<Goto> merged = mergedGotoMap(unified);
  ASSERT_EQ(merged.size(), 2u);
  ASSERT_EQ(merged["a"].size(), 1u);
  const Goto& m = merged["a"].front();
  EXPECT_EQ(m._g_option, "CBA");
  EXPECT_EQ(m._g_mark, std::optional<std::string>("m"));
  EXPECT_EQ(m._g_position.get()->_pt_x.get(), 3.0);
}

TEST(GotoUnification, RenamesChainAcrossGroupsInMarkOrder) {
  // Group "m1" renames b to a; group "m2" then renames a (a later member there) to z.
  std::vector<Meaningfull> shapes = {
      IsGoto(gotoAt("z", "", std::nullopt, "m2")), IsGoto(gotoAt("a", "", std::nullopt, "m1")),
      IsGoto(gotoAt("b", "", std::nullopt, "m1")), IsGoto(gotoAt("a", "", std::nullopt, "m2")),
  };
  MeaningfullNodes inserted;
  inserted._connections = ConnectionList{Cn("b", "x"), Cn("a", "x"), Cn("x", "z")};
  auto [unified, connections] = gotoStage(shapes, inserted);
  // The connector from b goes to a under m1 and on to z under m2, so it ends up equal to the one
  // drawn from a, and both are kept. Applying m2 first would leave it at a. The m2 goto comes
  // first among the shapes, which shows that mark order decides.
  EXPECT_EQ(connections, (std::vector<Connection>{Cn("z", "x"), Cn("z", "x"), Cn("x", "z")}));
  auto noGotos = gotoStage({IsBNode(bnode("n"))}, inserted);
  EXPECT_TRUE(noGotos.first.empty());
  EXPECT_EQ(noGotos.second, inserted._connections.items());
}

// A branch is named by goto id plus target id, or by the target id alone when direct. The next
// list of n2 leaves out the direct connection to n9, the one over gx back to n2 itself, and the
// one over gnone, which has no stored goto. The rest is ordered by position: unplaced g2 first,
// then by y and then x, so g0 (0,1), g1 (5,1), g5 (1,2).
TEST(BranchBuilding, NamesOptionsAndNextOrder) {
  MeaningfullNodes maps;
  BNode target = bnode("n2", "Hello",
                       {O("g5", "n3"), O("g1", "n3"), O("g0", "n3"), D("n9"), O("gx", "n2"), O("gnone", "n3"), O("g2", "n4")});
  target._bn_displayOnNewPage = true;
  target._bn_altContent = ACR("ac");
  target._bn_autoContinue = AUCR("au");
  maps._bnodes["n2"] = FrontList<BNode>{target};
  maps._goto["g1"] = FrontList<Goto>{gotoAt("g1", "Go one", std::pair{5.0, 1.0})};
  maps._goto["g5"] = FrontList<Goto>{gotoAt("g5", "Go five", std::pair{1.0, 2.0})};
  maps._goto["g0"] = FrontList<Goto>{gotoAt("g0", "Go zero", std::pair{0.0, 1.0})};
  maps._goto["gx"] = FrontList<Goto>{gotoAt("gx", "Back", std::nullopt)};
  maps._goto["g2"] = FrontList<Goto>{gotoAt("g2", "Unplaced", std::nullopt)};
  maps._altContent["ac"] = FrontList<AltContent>{AltContent{"ac", {}, "Later", 30}};
  maps._autoContinue["au"] = FrontList<AutoContinue>{AutoContinue{"au", std::nullopt}};

  CollectedSet set = CollectedSet::ofContribution({D("n2"), D("missing"), O("g1", "n2"), O("nogoto", "n2")});
  auto o = buildBranchesStage(set).run(quiet, maps);
  const std::vector<std::optional<Branch>>& built = o.result.get();
  ASSERT_EQ(built.size(), 4u);
  const Branch& direct = *built[0];
  EXPECT_EQ(direct._b_name, "n2");
  EXPECT_EQ(direct._b_option, "n2");
  EXPECT_EQ(direct._b_content, "Hello");
  EXPECT_EQ(direct._b_next.get(), (std::vector<std::string>{"g2n4", "g0n3", "g1n3", "g5n3"}));
  EXPECT_TRUE(direct._b_displayOnNewPage);
  EXPECT_EQ(direct._b_altContent, std::optional<std::string>("Later"));
  EXPECT_EQ(direct._b_altContentTimeout, std::optional<Word>(30));
  // The auto-continue node exists but holds no time, so the branch has none either.
  EXPECT_EQ(direct._b_autoContinue, std::nullopt);

  // A target without a stored node still yields a branch, with its name and empty data.
  const Branch& missing = *built[1];
  EXPECT_EQ(missing._b_name, "missing");
  EXPECT_EQ(missing._b_content, "");
  EXPECT_TRUE(missing._b_next.get().empty());
  EXPECT_FALSE(missing._b_displayOnNewPage);

  EXPECT_EQ(built[2]->_b_name, "g1n2");
  EXPECT_EQ(built[2]->_b_option, "Go one");
  // Every branch into one target carries the target's data, and one next list, ordered once.
  for (std::size_t i : {2u, 3u}) {
    EXPECT_EQ(&built[i]->_b_next.get(), &direct._b_next.get());
    EXPECT_EQ(built[i]->_b_content, "Hello");
    EXPECT_EQ(built[i]->_b_altContentTimeout, std::optional<Word>(30));
  }
  // An unknown goto keeps its id in the branch name and leaves the option empty.
  EXPECT_EQ(built[3]->_b_name, "nogoton2");
  EXPECT_EQ(built[3]->_b_option, "");
  EXPECT_TRUE(logLines(o.log).empty());
}

// A single entry needs no ordering, so the goto whose position throws is never asked for it.
TEST(BranchBuilding, NextListReadsPositionsOnlyToOrderTwoOrMore) {
  MeaningfullNodes maps;
  maps._bnodes["n"] = FrontList<BNode>{bnode("n", "", {O("bad", "m")})};
  maps._goto["bad"] = FrontList<Goto>{unreadableGoto("bad")};
  auto one = buildBranchesStage(CollectedSet::ofContribution({D("n")})).run(quiet, maps);
  EXPECT_EQ(one.result.get()[0]->_b_next.get(), (std::vector<std::string>{"badm"}));

  // Two entries are ordered when the list is first read, not while the branches are built.
  maps._bnodes["n"] = FrontList<BNode>{bnode("n", "", {O("bad", "m"), O("ok", "m")})};
  maps._goto["ok"] = FrontList<Goto>{gotoAt("ok", "", std::pair{1.0, 1.0})};
  auto two = buildBranchesStage(CollectedSet::ofContribution({D("n"), O("ok", "n")})).run(quiet, maps);
  const std::vector<std::optional<Branch>>& built = two.result.get();
  ASSERT_EQ(built.size(), 2u);
  // The list is shared by both branches, and the second read has to fail like the first; a failed
  // ordering must not leave a usable list behind.
  for (const std::optional<Branch>& b : built) EXPECT_THROW(b->_b_next.get(), Failure) << b->_b_name;
}

// Rows are counted, not collapsed: a row of four direct connections gives four branches, and the
// row of three over g gives "gm" three times. "hm" comes first because h lies at x = 0 and g at x
// = 1 on the same y.
TEST(BranchBuilding, ARowOfEqualConnectionsGivesItsBranchAndNextNameAsOftenAsItStands) {
  MeaningfullNodes maps;
  BNode target = bnode("n", "Hi");
  target._bn_branchRelated.pushFront(O("g", "m"), 3);
  target._bn_branchRelated.pushFront(O("h", "m"), 1);
  maps._bnodes["n"] = FrontList<BNode>{target};
  maps._goto["g"] = FrontList<Goto>{gotoAt("g", "", std::pair{1.0, 1.0})};
  maps._goto["h"] = FrontList<Goto>{gotoAt("h", "", std::pair{0.0, 1.0})};
  BranchConnectionList contribution;
  contribution.pushFront(D("n"), 4);
  auto o = buildBranchesStage(CollectedSet::ofContribution(contribution)).run(quiet, maps);
  const std::vector<std::optional<Branch>>& built = o.result.get();
  ASSERT_EQ(built.size(), 4u);
  for (const std::optional<Branch>& b : built) {
    EXPECT_EQ(b->_b_name, "n");
    EXPECT_EQ(b->_b_content, "Hi");
    EXPECT_EQ(b->_b_next.get(), (std::vector<std::string>{"hm", "gm", "gm", "gm"}));
  }
}

TEST(Dumps, LinesAsPrinted) {
  MeaningfullNodes maps;
  maps._bnodes["n1"] = FrontList<BNode>{bnode("n1", "Hi", {D("n2")})};
  maps._randomNext["r1"] = FrontList<RandomNext>{RandomNext{"r1"}};
  maps._goto["g2"] = FrontList<Goto>{gotoAt("g2", "", std::nullopt)};
  maps._goto["g1"] = FrontList<Goto>{gotoAt("g1", "Go on", std::pair{5.0, 1.0})};
  maps._goto["g0"] = FrontList<Goto>{gotoAt("g0", "", std::pair{1.0, 2.0})};
  maps._goto["g3"] = FrontList<Goto>{gotoAt("g3", "", std::pair{0.0, 1.0})};
  maps._connections = ConnectionList{Cn("a", "b")};

  // Captures the maps by reference, so changes made to them further down show up in later dumps.
  auto line = [&](NodeStructure<Unit> stage) { return logLines(stage.run(verbose, maps).log); };
  EXPECT_EQ(line(dumpBNodes()),
            std::vector<std::string>{R"("\n - BN {_bn_name = \"n1\", _bn_textRelated = [], _bn_branchRelated = [DirectConnection (BNR \"n2\")], _bn_content = \"Hi\", _bn_displayOnNewPage = False, _bn_altContent = Nothing, _bn_randomNext = False, _bn_autoContinue = Nothing}\n\n")"});
  EXPECT_EQ(line(dumpRandomNext()), std::vector<std::string>{R"("\n - RandomNext {_rndnxt_id = \"r1\"}\n\n")"});
  EXPECT_EQ(line(dumpConnections()), std::vector<std::string>{R"("Cn {_cn_start = \"a\", _cn_end = \"b\"}\n")"});
  const auto gotos = line(dumpGotos());
  ASSERT_EQ(gotos.size(), 1u);
  std::vector<std::size_t> at;
  // The gotos are dumped by position, not by id: g2 has none and leads, then g3 (0,1), g1 (5,1)
  // and g0 (1,2), by y before x. Rising offsets of the ids in the one note prove that order.
  for (const char* id : {"g2", "g3", "g1", "g0"}) at.push_back(gotos[0].find(std::string("_g_id = \\\"") + id));
  EXPECT_TRUE(std::ranges::is_sorted(at)) << gotos[0];
  EXPECT_NE(gotos[0].find(R"(_g_option = \"Go on\", _g_related = [], _g_id = \"g1\", _g_mark = Nothing, _g_position = Just (Point {_pt_x = 5.0, _pt_y = 1.0})}\n)"),
            std::string::npos);
  EXPECT_EQ(line(dumpCollectedConnections(CollectedSet::ofContribution({D("n2")}))),
            std::vector<std::string>{R"("DirectConnection (BNR \"n2\")\n")"});

  MeaningfullNodes empty;
  // With notes switched on, an empty map still gives one note, holding the empty string; the quiet
  // run gives no note at all.
  EXPECT_EQ(logLines(dumpRandomNext().run(verbose, empty).log), std::vector<std::string>{"\"\""});
  EXPECT_TRUE(logLines(dumpBNodes().run(quiet, maps).log).empty());

  // Two nodes under one key, then a second key: two escaped line breaks inside a key, three between.
  maps._bnodes["n1"] = FrontList<BNode>{bnode("n1"), bnode("n1")};
  maps._bnodes["n2"] = FrontList<BNode>{bnode("n2")};
  const std::string text = line(dumpBNodes())[0];
  // The dump opens with a single break, so the first double break before a dash is the one between
  // the two nodes of n1. Adding 1 skips the closing brace that the second search also matches.
  EXPECT_EQ(text.find("\\n\\n - "), text.find("}\\n\\n - BN") + 1);
  EXPECT_NE(text.find("}\\n\\n\\n - BN {_bn_name = \\\"n2\\\""), std::string::npos);
}

// The failure stays confined to the dump that prints the coordinate: the branch-node dump on the
// same maps succeeds, and so does a quiet goto dump, which does not read it.
TEST(Dumps, UnreadableCoordinateFailsTheGotoDump) {
  MeaningfullNodes maps;
  maps._goto["g"] = FrontList<Goto>{unreadableGoto("g")};
  EXPECT_NO_THROW(logLines(dumpBNodes().run(verbose, maps).log));
  EXPECT_THROW(logLines(dumpGotos().run(verbose, maps).log), Failure);
  EXPECT_NO_THROW(logLines(dumpGotos().run(quiet, maps).log));
}
