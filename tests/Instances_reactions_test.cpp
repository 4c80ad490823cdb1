// How a node reacts to the nodes at the other ends of its connectors, by kind and by side, and how
// a branch node finds where a connected goto leads.

#include <gtest/gtest.h>

#include "assembly/Linking.h"
#include "Instances_support.h"
#include "textform/Nodes.h"

namespace bp {
namespace {

using namespace bp::test;

using Lines = std::vector<std::string>;

// Wraps the connected node for a connector that starts at the node under test and ends at this
// one. The from() helper stands for the opposite direction.
DirectionAware<Meaningfull> to(Meaningfull m) { return ToA<Meaningfull>{std::move(m)}; }
DirectionAware<Meaningfull> from(Meaningfull m) { return FromA<Meaningfull>{std::move(m)}; }

/// One node of every kind, under ids of their own; the goto G1 leads to the branch node B3.
std::vector<Meaningfull> everyKind() {
  // The row order of the expected table in BranchNodeByKindAndSide follows this list by index. It
  // is not the order of the alternatives in the node sum, so new kinds must be added in both
  // places together.
  return {IsBNode(bnode("B2")),
          IsGoto(gotoNode("G1")),
          IsTextFillIn(fillIn("T1", "n", "c")),
          IsDisplayOnNewPageNode({"D1"}),
          IsAltContentNode(altContent("A1")),
          IsRandomNext({"R1"}),
          IsAutoContinue(AUC("U1", 7))};
}
// The goto case needs both additions: the branch node B3 and the connector from G1 to it. Without
// either of them, a meeting with G1 would leave no connection.
MeaningfullNodes everyKindStore() {
  std::vector<Meaningfull> nodes = everyKind();
  nodes.push_back(IsBNode(bnode("B3")));
  return storeOf(nodes, {Cn("G1", "B3")});
}

struct Reaction {
  Meaningfull node;      // the node being linked
  std::string toSide;    // its description after reacting to each of everyKind() on the ToA side
  std::string fromSide;  // ... and on the FromA side
};

/// The node after reacting to `connected` alone, with the check that the node maps stay as they were.
std::string reactOnce(const Meaningfull& node, DirectionAware<Meaningfull> connected) {
  // The run starts from this store and hands its resulting maps back in the outcome, so the
  // original remains available for comparison.
  const MeaningfullNodes store = everyKindStore();
  Ran<Meaningfull> o = runStep(addConnectedNode(std::move(connected), pureResult(node)), store);
  // Reacting may read the maps but must not add the connected node again; a second copy would show
  // in this comparison.
  EXPECT_EQ(describeStore(o.nodes), describeStore(store));
  EXPECT_TRUE(o.log.isEmpty());
  EXPECT_EQ(o.result.index(), node.index());
  return describe(o.result);
}

// Direction matters for one kind only. B2 becomes a connection when the connector leads to it, and
// is ignored when the connector comes from it. The other six kinds give the same result from
// either side.
TEST(Reactions, BranchNodeByKindAndSide) {
  const Meaningfull b1 = IsBNode(bnode("B1"));
  const std::string plain = "BNode B1 content '' text [] branch []";
  // One row per kind of everyKind(): the branch node after meeting it on the ToA and on the FromA side.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"BNode B1 content '' text [] branch [direct B2]", plain},
      {"BNode B1 content '' text [] branch [over G1 to B3]", "BNode B1 content '' text [] branch [over G1 to B3]"},
      {"BNode B1 content '' text [T1] branch []", "BNode B1 content '' text [T1] branch []"},
      {plain + " newPage", plain + " newPage"},
      {plain + " alt A1", plain + " alt A1"},
      {plain + " random", plain + " random"},
      {plain + " auto U1", plain + " auto U1"},
  };
  const std::vector<Meaningfull> kinds = everyKind();
  // The index pairs each kind with its expected row, so both lists must keep the same length and
  // order.
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(describe(kinds[i]));
    EXPECT_EQ(reactOnce(b1, to(kinds[i])), expected[i].first);
    EXPECT_EQ(reactOnce(b1, from(kinds[i])), expected[i].second);
  }
}

TEST(Reactions, GotoAndAltContentReactToTextFillInsOnly) {
  const std::vector<std::pair<Meaningfull, std::string>> linked = {
      {IsGoto(gotoNode("G9", "opt")), "Goto G9 option 'opt' text "},
      {IsAltContentNode(altContent("A9", "alt")), "AltContent A9 content 'alt' text "},
  };
  // Branch nodes and other gotos leave these two kinds unchanged. A goto's onward connector is
  // read when a branch node meets that goto, and is not stored in the goto itself.
  for (const auto& [node, prefix] : linked) {
    for (const Meaningfull& kind : everyKind()) {
      SCOPED_TRACE(describe(node) + " meets " + describe(kind));
      const std::string expected = prefix + (std::holds_alternative<TextFillIn>(kind) ? "[T1]" : "[]");
      EXPECT_EQ(reactOnce(node, to(kind)), expected);
      EXPECT_EQ(reactOnce(node, from(kind)), expected);
    }
  }
}

TEST(Reactions, KindsThatAreNeverLinkedComeOutAsTheirStepGaveThem) {
  const std::vector<Meaningfull> never = {IsTextFillIn(fillIn("T5", "n", "c")), IsDisplayOnNewPageNode({"D5"}),
                                          IsRandomNext({"R5"}), IsAutoContinue(AUC("U5", 1))};
  for (const Meaningfull& node : never)
    for (const Meaningfull& kind : everyKind()) {
      SCOPED_TRACE(describe(node) + " meets " + describe(kind));
      // Only the outgoing side is tried here. The incoming side of these kinds is covered by the
      // total in the agreement test below, which leaves no room for a change in them.
      EXPECT_EQ(reactOnce(node, to(kind)), describe(node));
    }
}

TEST(Reactions, TheStepRunsOnceAndItsLogComesThroughUnchanged) {
  auto runs = std::make_shared<int>(0);
  // The log lines come from the step being wrapped. Finding them once and in order shows that the
  // reaction adds no entry and does not run the step again.
  Ran<Meaningfull> o = runStep(
      addConnectedNode(to(IsTextFillIn(fillIn("T1", "n", "c"))), countedStep(IsBNode(bnode("B1")), {"x", "y"}, runs)),
      everyKindStore());
  EXPECT_EQ(*runs, 1);
  EXPECT_EQ(logLines(o.log), (Lines{"x", "y"}));
  EXPECT_EQ(describe(o.result), "BNode B1 content '' text [T1] branch []");

  // A RandomNext node has no reaction to a branch node, yet its step still runs, so its log line
  // arrives and the shared counter moves to 2.
  o = runStep(addConnectedNode(to(IsBNode(bnode("B2"))), countedStep(IsRandomNext({"R1"}), {"z"}, runs)));
  EXPECT_EQ(*runs, 2);
  EXPECT_EQ(logLines(o.log), (Lines{"z"}));
}

TEST(Reactions, LaterReactionsReplaceReferencesAndStandInFront) {
  // Each pass wraps the step built so far, so the first node in the list is the first to take
  // effect when the whole is run at the end.
  NodeStructure<Meaningfull> step = pureResult(IsBNode(bnode("B1")));
  for (const Meaningfull& m : {IsAltContentNode(altContent("A1")), IsAltContentNode(altContent("A2")),
                               IsAutoContinue(AUC("U1", 1)), IsBNode(bnode("B2")), IsBNode(bnode("B2")),
                               IsDisplayOnNewPageNode({"D1"}), IsDisplayOnNewPageNode({"D1"}), IsGoto(gotoNode("G1"))})
    step = addConnectedNode(to(m), std::move(step));
  // A2 replaces A1 because there is one slot. Connections pile up with the newest in front, B2
  // twice, and the new-page flag is merely set again by the second D1.
  EXPECT_EQ(describe(runStep(step, everyKindStore()).result),
            "BNode B1 content '' text [] branch [over G1 to B3, direct B2, direct B2] newPage alt A2 auto U1");
}

// ---- one reaction behind every entry point ----

/// The node `node` after the named operation that its reaction to `connected` on `side` names (the
/// step left as it was where the node does not react), run on `maps`, which it may change.
Meaningfull throughNamedOperation(const Meaningfull& node, const Meaningfull& connected, Side side, MeaningfullNodes& maps) {
  // Works for a step of whatever record type the chosen operation returns. It stores the resulting
  // maps back into the caller's variable, so that changes made by the operation can be compared,
  // and lifts the record into the sum.
  auto run = [&maps]<class N>(NodeStructure<N> step) {
    Ran<N> o = runStep(step, maps);
    maps = std::move(o.nodes);
    return toMeaningfull(o.result);
  };
  if (const BNode* b = std::get_if<BNode>(&node)) {
    const NodeStructure<BNode> step = pureResult(*b);
    // The case numbers are positions in the node sum: branch node, fill-in, goto, new page,
    // alternative content, random next, and auto-continue as the default. Reordering the sum would
    // silently send nodes to the wrong operation.
    switch (connected.index()) {
      // This is the one case where the side counts. At the start side the step is left alone; at
      // the end side connectOverGoto handles a branch node as well and records a direct
      // connection.
      case 0: return run(side == Side::AtEnd ? connectOverGoto(connected, step) : step);
      case 1: return run(attachTextFillIn(connected, step));
      case 2: return run(connectOverGoto(connected, step));
      case 3: return run(setDisplayOnNewPage(connected, step));
      case 4: return run(attachAltContentToBranch(connected, step));
      case 5: return run(setRandomNext(connected, step));
      default: return run(attachAutoContinueToBranch(connected, step));
    }
  }
  // No test of the connected kind is needed here, since attachTextFillIn leaves the step as it was
  // for anything that is not a fill-in.
  if (const Goto* g = std::get_if<Goto>(&node)) return run(attachTextFillIn(connected, pureResult(*g)));
  if (const AltContent* a = std::get_if<AltContent>(&node)) return run(attachTextFillIn(connected, pureResult(*a)));
  return run(pureResult(node));
}

TEST(Reactions, TheRunsLinkingTheReactionStepAndTheNamedOperationsAgreeForEveryKindAndSide) {
  // The node x of one kind and the node y of another, joined by one connector either way round; y
  // also leads to the branch node z, so that a goto y leads somewhere.
  auto ofKind = [](std::size_t kind, const std::string& id) {
    // One node of each kind is built and one is picked by index, so this order has to match the
    // alternatives of the sum. It differs from the order in everyKind().
    const std::vector<Meaningfull> kinds = {IsBNode(bnode(id, "${n}")),
                                            IsTextFillIn(fillIn(id, "n", "c")),
                                            IsGoto(gotoNode(id, "${n}")),
                                            IsDisplayOnNewPageNode({id}),
                                            IsAltContentNode(altContent(id, "${n}")),
                                            IsRandomNext({id}),
                                            IsAutoContinue(AUC(id, 3))};
    return kinds[kind];  // in the tag order of the node sum
  };
  // Counts the combinations in which x really changed. Without it the test would also pass if all
  // the routes agreed on doing nothing.
  std::size_t changed = 0;
  for (std::size_t nodeKind = 0; nodeKind < std::variant_size_v<Meaningfull>; ++nodeKind)
    for (std::size_t otherKind = 0; otherKind < std::variant_size_v<Meaningfull>; ++otherKind)
      for (Side side : {Side::AtEnd, Side::AtStart}) {
        // Seven kinds for x, seven for y and two sides make 98 combinations.
        const Meaningfull x = ofKind(nodeKind, "x"), y = ofKind(otherKind, "y");
        SCOPED_TRACE(describe(x) + (side == Side::AtEnd ? " -> " : " <- ") + describe(y));
        const Connection joining = side == Side::AtEnd ? Cn("x", "y") : Cn("y", "x");
        // The joining connector stands first. If y is a goto at the start side and x a branch
        // node, the first way out of y is x itself, so x gains "over y to x" and not z.
        const MeaningfullNodes maps = storeOf({x, y, IsBNode(bnode("z"))}, {joining, Cn("y", "z")});

        Ran<Meaningfull> linked = runStep(linkNodeByConnectors(maps._connections, x), maps);
        DirectionAware<Meaningfull> marked = side == Side::AtEnd ? DirectionAware<Meaningfull>{ToA<Meaningfull>{y}}
                                                                 : DirectionAware<Meaningfull>{FromA<Meaningfull>{y}};
        Ran<Meaningfull> reacted = runStep(addConnectedNode(marked, pureResult(x)), maps);
        // The named operation writes to the maps it is given, so it works on a copy and the common
        // starting point stays intact for the final comparison.
        MeaningfullNodes namedMaps = maps;
        const Meaningfull named = throughNamedOperation(x, y, side, namedMaps);

        EXPECT_EQ(describe(reacted.result), describe(linked.result));
        EXPECT_EQ(describe(named), describe(linked.result));
        EXPECT_EQ(describeStore(reacted.nodes), describeStore(linked.nodes));
        EXPECT_EQ(describeStore(namedMaps), describeStore(linked.nodes));
        EXPECT_EQ(describeStore(linked.nodes), describeStore(maps));
        EXPECT_EQ(namedMaps._connections, linked.nodes._connections);
        if (describe(linked.result) != describe(x)) ++changed;
      }
  // A branch node reacts to every kind on both sides but to a branch node only at the end side; a
  // goto and an alternative-content node react to a text fill-in on both sides.
  EXPECT_EQ(changed, 13u + 2u + 2u);
}

// ---- connections over gotos ----

/// The connections that B1 gains from meeting the goto G1 with the given connectors and branch nodes.
std::string overGoto(std::vector<Connection> connections, std::vector<std::string> branchNodes) {
  // T1 is stored in every run so that connectors to a known node that is no branch node can be
  // tried. B1 is not stored unless the caller lists it.
  std::vector<Meaningfull> nodes = {IsGoto(gotoNode("G1")), IsTextFillIn(fillIn("T1", "n", "c"))};
  for (std::string& b : branchNodes) nodes.push_back(IsBNode(bnode(std::move(b))));
  Ran<BNode> o =
      runStep(connectOverGoto(IsGoto(gotoNode("G1")), pureResult(bnode("B1"))), storeOf(nodes, std::move(connections)));
  return describeList(o.result._bn_branchRelated);
}

TEST(ConnectOverGoto, TakesTheFirstConnectorLeavingTheGotoForABranchNode) {
  // The connectors are tried in order: the first returns to the goto, the second reaches a
  // fill-in, and the third points the wrong way. The fourth leads to B2 and is taken, so B3 is
  // never considered.
  EXPECT_EQ(overGoto({Cn("G1", "G1"), Cn("G1", "T1"), Cn("B2", "G1"), Cn("G1", "B2"), Cn("G1", "B3")}, {"B2", "B3"}),
            "[over G1 to B2]");
  // The order of the connectors decides, not the order of the ids or of the stored nodes.
  EXPECT_EQ(overGoto({Cn("G1", "B3"), Cn("G1", "B2")}, {"B2", "B3"}), "[over G1 to B3]");
  // An end that names no stored node is passed over, and the search goes on to the next connector.
  EXPECT_EQ(overGoto({Cn("G1", "nowhere"), Cn("G1", "B2")}, {"B2"}), "[over G1 to B2]");
  // A connector from the goto to itself never counts, not even when a branch node shares the goto's id.
  EXPECT_EQ(overGoto({Cn("G1", "G1"), Cn("G1", "B2")}, {"G1", "B2"}), "[over G1 to B2]");
}

TEST(ConnectOverGoto, NothingWhenNoConnectorCounts) {
  EXPECT_EQ(overGoto({}, {"B2"}), "[]");
  EXPECT_EQ(overGoto({Cn("B2", "G1")}, {"B2"}), "[]");                  // ends at the goto
  EXPECT_EQ(overGoto({Cn("G1", "G1"), Cn("G1", "T1")}, {"B2"}), "[]");  // itself, or no branch node there
  // Ids are matched exactly: a different case, a trailing space or a longer id such as "G10" does
  // not count as G1 or B2.
  EXPECT_EQ(overGoto({Cn("g1", "B2"), Cn("G1 ", "B2"), Cn("G10", "B2"), Cn("G1", "b2"), Cn("G1", "B2 ")}, {"B2"}),
            "[]");
}

TEST(ConnectOverGoto, AGotoLeadingBackNamesTheBranchNodeItself) {
  // A loop back to the asking branch node is recorded like any other connection; the search does
  // not compare the end with the node that asks.
  EXPECT_EQ(overGoto({Cn("G1", "B1")}, {"B1"}), "[over G1 to B1]");
}

TEST(ConnectOverGoto, NamesTheNewestBranchNodeUnderTheEnd) {
  // A branch node stored under an id is found there by its name; the newest one is taken.
  MeaningfullNodes store = storeOf({IsBNode(bnode("B2", "old")), IsBNode(bnode("B2", "new"))}, {Cn("G1", "B2")});
  // The result points into the store, so the store must outlive it. A null result means that no
  // connector counted, which is why it is asserted before the content is read.
  const BNode* x = firstBranchNodeAfterGoto("G1", store);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->_bn_content, "new");
}

TEST(ConnectOverGoto, ReadsTheNodeMapsThatTheStepLeft) {
  const MeaningfullNodes later = storeOf({IsBNode(bnode("B2"))}, {Cn("G1", "B2")});
  // The step replaces the maps before it yields B1. The run starts with empty maps, so finding B2
  // proves that the search happens after the step has finished; an earlier search would give an
  // empty list.
  NodeStructure<BNode> step = thenStep(writeNodes(later), pureResult(bnode("B1")));
  Ran<BNode> o = runStep(connectOverGoto(IsGoto(gotoNode("G1")), step), MeaningfullNodes{});
  EXPECT_EQ(describeList(o.result._bn_branchRelated), "[over G1 to B2]");
  EXPECT_EQ(describeStore(o.nodes), describeStore(later));
}

TEST(ConnectOverGoto, OtherKindsReturnTheStepAsItWas) {
  for (const Meaningfull& m : everyKind()) {
    // Branch nodes and gotos are left out because connectOverGoto acts on them. The remaining five
    // kinds must pass through untouched.
    if (std::holds_alternative<BNode>(m) || std::holds_alternative<Goto>(m)) continue;
    SCOPED_TRACE(describe(m));
    EXPECT_EQ(describe(runStep(connectOverGoto(m, pureResult(bnode("B1"))), everyKindStore()).result),
              "BNode B1 content '' text [] branch []");
  }
}

TEST(ConnectOverGoto, StepFormsOfAddConnection) {
  const MeaningfullNodes store = everyKindStore();
  // In the step form an absent lookup makes the search use the maps of the run, here the connector
  // from G1 to B3. The same call on a plain record would add nothing.
  Ran<BNode> b = runStep(addConnection(IsGoto(gotoNode("G1")), std::nullopt, pureResult(bnode("B1"))), store);
  EXPECT_EQ(describeList(b.result._bn_branchRelated), "[over G1 to B3]");
  Ran<Meaningfull> m =
      runStep(addConnection(IsBNode(bnode("B2")), std::nullopt, pureResult(IsBNode(bnode("B1")))), store);
  EXPECT_EQ(describe(m.result), "BNode B1 content '' text [] branch [direct B2]");
  // The receiver is a goto, so even a branch node as target adds nothing.
  m = runStep(addConnection(IsBNode(bnode("B2")), std::nullopt, pureResult(IsGoto(gotoNode("G5")))), store);
  EXPECT_EQ(describe(m.result), "Goto G5 option '' text []");
}

// ---- attachment without recording the connected node again ----

TEST(Attachment, TwoConnectorsToOneFillInGiveTwoReferencesAndLeaveTheMaps) {
  // The two connectors join the same pair in opposite directions. Each is met separately, so each
  // adds a reference to T1.
  MeaningfullNodes maps =
      storeOf({IsBNode(bnode("B1", "${n}")), IsTextFillIn(fillIn("T1", "n", "x"))}, {Cn("B1", "T1"), Cn("T1", "B1")});
  // Taken before linking, because linkNode works on these same maps and the test has to show that
  // it leaves them alone.
  const Lines before = describeStore(maps);
  Meaningfull linked = linkNode(IsBNode(bnode("B1", "${n}")), maps);
  EXPECT_EQ(describe(linked), "BNode B1 content '${n}' text [T1, T1] branch []");
  EXPECT_EQ(describeStore(maps), before);
  // The repeated reference does no harm to the replacement: ${n} takes the content of the fill-in
  // named n and becomes "x" once.
  EXPECT_EQ(runStep(templatedContentOf(pureResult(linked)), maps).result, "x");
}

TEST(Attachment, ASecondNodeConnectedToTheSameFillInGainsOneReference) {
  MeaningfullNodes maps = storeOf({IsBNode(bnode("B1")), IsBNode(bnode("B2")), IsTextFillIn(fillIn("T1", "n", "x"))},
                                  {Cn("B1", "T1"), Cn("B2", "T1")});
  // The result is dropped on purpose. What matters is that linking B1 stores no second T1, which
  // would make the size checked below 2.
  linkNode(IsBNode(bnode("B1")), maps);
  EXPECT_EQ(describe(linkNode(IsBNode(bnode("B2")), maps)), "BNode B2 content '' text [T1] branch []");
  EXPECT_EQ(maps._textFillIn.at("T1").size(), 1u);
}

TEST(Attachment, ManyNodesSharingOneFillInEachGainOneReference) {
  std::vector<Meaningfull> nodes = {IsTextFillIn(fillIn("T1", "n", "x"))};
  std::vector<Connection> connections;
  for (int i = 0; i < 40; ++i) {
    nodes.push_back(IsBNode(bnode("B" + std::to_string(i), "${n}")));
    // Odd numbers point to the fill-in and even ones come from it, so both directions are covered;
    // the outcome must not depend on the side.
    connections.push_back(i % 2 ? Cn("B" + std::to_string(i), "T1") : Cn("T1", "B" + std::to_string(i)));
  }
  nodes.push_back(IsAltContentNode(altContent("A1")));
  nodes.push_back(IsAutoContinue(AUC("U1", 1)));
  // B0 gets two more connectors, to an alternative content and from an auto-continue. They must
  // not add to its fill-in references, so it is held to a count of one like the others.
  connections.push_back(Cn("B0", "A1"));
  connections.push_back(Cn("U1", "B0"));
  MeaningfullNodes maps = storeOf(nodes, connections);
  const Lines before = describeStore(maps);
  // Index 0 is the fill-in and the last two entries are A1 and U1. Of the 43 nodes this leaves 1
  // to 40, the branch nodes.
  for (std::size_t i = 1; i < nodes.size() - 2; ++i) {
    Meaningfull linked = linkNode(nodes[i], maps);
    ASSERT_EQ(getTextFillinReferences(linked).size(), 1u) << describe(linked);
    EXPECT_EQ(runStep(templatedContentOf(pureResult(linked)), maps).result, "x");
  }
  // Compared after all forty links, so a change that adds even one entry per link would show here.
  EXPECT_EQ(describeStore(maps), before);
}

TEST(Attachment, TheFillInsOfOneIdGiveAReferenceForEachRecordInTurn) {
  // T1 holds three fill-ins and T2 one; each node meets T1, T2, T1 (and the marker D1 under T1's
  // id, which only a branch node reacts to). It gains the references that reacting to each stored
  // record in turn gives, and its text is filled by the fill-ins they name.
  const std::vector<Meaningfull> linkedNodes = {IsBNode(bnode("X", "${n}")), IsGoto(gotoNode("X", "${n}")),
                                                IsAltContentNode(altContent("X", "${n}"))};
  for (const Meaningfull& x : linkedNodes) {
    SCOPED_TRACE(describe(x));
    std::vector<Meaningfull> nodes = {x, IsTextFillIn(fillIn("T2", "n", "two")), IsDisplayOnNewPageNode({"T1"})};
    for (const char* c : {"c1", "c2", "c3"}) nodes.push_back(IsTextFillIn(fillIn("T1", "n", c)));
    MeaningfullNodes maps = storeOf(nodes, {Cn("T1", "X"), Cn("X", "T2"), Cn("T1", "X")});

    NodeStructure<Meaningfull> eachInTurn = pureResult(x);
    for (const auto& [id, onEnd] : {std::pair{"T1", false}, std::pair{"T2", true}, std::pair{"T1", false}})
      for (const Meaningfull& other : lookupById(id, maps))
        eachInTurn = addConnectedNode(onEnd ? to(other) : from(other), std::move(eachInTurn));
    const Meaningfull expected = runStep(eachInTurn, maps).result;

    const Meaningfull linked = linkNode(x, maps);
    EXPECT_EQ(describe(linked), describe(expected));
    EXPECT_EQ(showMeaningfull(linked), showMeaningfull(expected));
    const TextFillInReferences& references = getTextFillinReferences(linked);
    EXPECT_EQ(describeList(references), "[T1, T1, T1, T2, T1, T1, T1]");
    EXPECT_EQ(runStep(templatedContentOf(pureResult(linked)), maps).result, "c3");
    const Outcome<std::vector<Meaningfull>> processed =
        processShapes(std::vector<Meaningfull>{x}).run(TolvarConfig{}, maps);
    EXPECT_EQ(showMeaningfull(processed.result.get()[0]), showMeaningfull(setContent("c3", linked)));
  }
}

TEST(Attachment, AttachedAltContentAndAutoContinueAreFoundByReference) {
  // The store has no connectors at all: attaching works from the node handed over, and finding it
  // again works from the stored id.
  MeaningfullNodes maps = storeOf({IsAltContentNode(altContent("A1", "alt")), IsAutoContinue(AUC("U1", 5))});
  NodeStructure<BNode> step = attachAutoContinueToBranch(
      IsAutoContinue(AUC("U1", 5)),
      attachAltContentToBranch(IsAltContentNode(altContent("A1", "alt")), pureResult(bnode("B1"))));
  // Attaching puts only the id into the branch node. The record itself is looked up in the maps
  // during this run, so it must be stored there.
  EXPECT_EQ(runStep(altContentOf(step), maps).result.size(), 1u);
  EXPECT_EQ(runStep(autoContinueOf(step), maps).result.front()._auc_timeout, 5u);
  // A1 is in the maps, but this branch node holds no reference to it, so the answer is an empty
  // list and not an error.
  EXPECT_TRUE(runStep(altContentOf(pureResult(bnode("B1"))), maps).result.empty());
}

TEST(Attachment, TheFormsThatTakeTheRecordAttachItAsTheNodeDoes) {
  const MeaningfullNodes maps = storeOf({IsAltContentNode(altContent("A1", "alt")), IsAutoContinue(AUC("U1", 5))});
  // On a step of any node, with a log of its own that comes through unchanged.
  auto counted = [](Meaningfull node) { return countedStep(std::move(node), {"n"}, std::make_shared<int>(0)); };
  const std::vector<Meaningfull> nodes = {IsBNode(bnode("B1")), IsGoto(gotoNode("G1")),
                                          IsAltContentNode(altContent("A2"))};
  for (const Meaningfull& node : nodes) {
    SCOPED_TRACE(describe(node));
    // The primed form takes the bare record and the other takes it wrapped in the sum. Both must
    // give the same node, maps and log.
    const Ran<Meaningfull> byRecord = runStep(attachAltContentPrime(altContent("A1"), counted(node)), maps);
    const Ran<Meaningfull> byNode = runStep(attachAltContent(IsAltContentNode(altContent("A1")), counted(node)), maps);
    EXPECT_EQ(describe(byRecord.result), describe(byNode.result));
    // Only the branch node ends up with a reference. The goto and the alternative content come
    // back without one, and their steps run all the same.
    EXPECT_EQ(getAltContentReference(byRecord.result),
              std::holds_alternative<BNode>(node) ? std::optional(ACR("A1")) : std::nullopt);
    EXPECT_EQ(describeStore(byRecord.nodes), describeStore(byNode.nodes));
    // Exactly one "n" shows that the step ran once and that attaching logs nothing of its own.
    EXPECT_EQ(logLines(byRecord.log), Lines{"n"});

    const Ran<Meaningfull> autoByRecord = runStep(attachAutoContinuePrime(AUC("U1", 5), counted(node)), maps);
    const Ran<Meaningfull> autoByNode = runStep(attachAutoContinue(IsAutoContinue(AUC("U1", 5)), counted(node)), maps);
    EXPECT_EQ(describe(autoByRecord.result), describe(autoByNode.result));
    EXPECT_EQ(getAutoContinueReference(autoByRecord.result),
              std::holds_alternative<BNode>(node) ? std::optional(AUCR("U1")) : std::nullopt);
    EXPECT_EQ(describeStore(autoByRecord.nodes), describeStore(autoByNode.nodes));
    EXPECT_EQ(logLines(autoByRecord.log), Lines{"n"});
  }
  // On the step of a branch node, both attached in turn.
  const NodeStructure<BNode> both =
      attachAutoContinuePrime(AUC("U1", 5), attachAltContentPrime(altContent("A1"), pureResult(bnode("B1"))));
  // The inner attachment runs first, but the order does not show: the two references have separate
  // slots and do not overwrite each other.
  const Ran<BNode> branch = runStep(both, maps);
  EXPECT_EQ(describe(branch.result), "BNode B1 content '' text [] branch [] alt A1 auto U1");
}

TEST(Attachment, AcceptTextRelatedTakesOnlyFillIns) {
  Ran<Meaningfull> m =
      runStep(acceptTextRelated(fillIn("T1", "n", "c"), pureResult(IsAltContentNode(altContent("A1")))));
  EXPECT_EQ(describe(m.result), "AltContent A1 content '' text [T1]");
  // The offered node has the id T1 but is a branch node, so it is refused; the id alone does not
  // make it text.
  m = runStep(acceptTextRelated(IsBNode(bnode("T1")), pureResult(IsAltContentNode(altContent("A1")))));
  EXPECT_EQ(describe(m.result), "AltContent A1 content '' text []");
  // A RandomNext node has nowhere to keep a text reference, so even a real fill-in leaves it
  // unchanged.
  m = runStep(acceptTextRelated(fillIn("T1", "n", "c"), pureResult(IsRandomNext({"R1"}))));
  EXPECT_EQ(describe(m.result), "RandomNext R1");
}

}  // namespace
}  // namespace bp
