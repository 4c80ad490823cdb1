#include <gtest/gtest.h>

#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "Instances_support.h"
#include "assembly/Linking.h"
#include "test_support.h"
#include "textform/Nodes.h"

using namespace bp;
using bp::test::bnode;
using bp::test::fillIn;

namespace {

const TolvarConfig settings{"in.fodg", "t.html", {}};

/// The first insertion, the per-shape processing and the second insertion, one on the node maps
/// the other left (without the fill-in loading and the goto stage that the run puts between the
/// first two).
struct Assembled {
  std::vector<Meaningfull> processed;
  MeaningfullNodes final;
};
// Each stage takes over the maps of the one before, so the order is fixed: processing looks up
// neighbours by id and needs every raw shape inserted first.
Assembled assemble(const std::vector<Meaningfull>& shapes, std::vector<Connection> connections) {
  MeaningfullNodes first;
  // The connectors are not part of the shapes, so they must be in the maps before the stages
  // start.
  first._connections = ConnectionList(std::move(connections));
  Outcome<Unit> inserted = insertAllShapes(shapes).run(settings, std::move(first));
  Outcome<std::vector<Meaningfull>> processed = processShapes(shapes).run(settings, std::move(inserted.nodes));
  // The processed shapes are only read here and moved out in the return, after their last use.
  Outcome<Unit> final = insertProcessedShapes(processed.result.get()).run(settings, std::move(processed.nodes));
  EXPECT_TRUE(final.log.entries().empty());
  return {std::move(processed.result).take(), std::move(final.nodes).take()};
}

// The index is the shape's position in the input list. std::get throws if that shape is not a
// branch node.
const BNode& processedBNode(const Assembled& a, std::size_t i) { return std::get<BNode>(a.processed[i]); }

std::vector<std::string> refs(const TextFillInReferences& l) {
  std::vector<std::string> out;
  for (const auto& r : l) out.push_back(r.id);
  return out;
}

}  // namespace

TEST(Linking, DirectionDecidesDirectConnectionsAndFillInsAreFilled) {
  auto a = assemble({IsBNode(bnode("b1", "Hi ${who} &lt;b&gt;")), IsBNode(bnode("b2")), IsTextFillIn(fillIn("t", "who", "Anna"))},
                    {Cn("b1", "b2"), Cn("t", "b1"), Cn("b2", "b1")});
  const BNode& b1 = processedBNode(a, 0);
  ASSERT_EQ(b1._bn_branchRelated.size(), 1u);  // the connection from b2 leaves b1 unchanged
  EXPECT_EQ(std::get<DirectConnection>(b1._bn_branchRelated.front()).target.id, "b2");
  // Two changes meet here: the placeholder who is replaced by Anna, and the escaped angle brackets
  // of the raw content become plain characters.
  EXPECT_EQ(b1._bn_content, "Hi Anna <b>");
  EXPECT_EQ(refs(b1._bn_textRelated), (std::vector<std::string>{"t"}));
  // After the second insertion the processed node stands in front of the raw one.
  EXPECT_EQ(a.final._bnodes.at("b1").size(), 2u);
  EXPECT_EQ(a.final._bnodes.at("b1").front()._bn_content, "Hi Anna <b>");
}

TEST(Linking, OneFillInAttachedOncePerConnector) {
  // Attaching records no extra copy of the fill-in, so references do not multiply.
  auto a = assemble({IsBNode(bnode("n1")), IsTextFillIn(fillIn("t", "x", "X")), IsBNode(bnode("n2"))},
                    {Cn("n1", "t"), Cn("t", "n1"), Cn("t", "n2")});
  // Fill-ins attach whichever end of the connector they stand on. Two connectors join n1 and t,
  // one in each direction, so t is listed twice; n2 has one connector and one reference.
  EXPECT_EQ(refs(processedBNode(a, 0)._bn_textRelated), (std::vector<std::string>{"t", "t"}));
  EXPECT_EQ(refs(processedBNode(a, 2)._bn_textRelated), (std::vector<std::string>{"t"}));
  EXPECT_EQ(a.final._textFillIn.at("t").size(), 2u);  // the raw fill-in and its processed copy
}

// The connector matches the node at both ends, yet it must be counted once, as leaving the node.
TEST(Linking, SelfLoopIsOneOutgoingConnection) {
  auto a = assemble({IsBNode(bnode("n"))}, {Cn("n", "n")});
  const BNode& n = processedBNode(a, 0);
  ASSERT_EQ(n._bn_branchRelated.size(), 1u);
  EXPECT_EQ(std::get<DirectConnection>(n._bn_branchRelated.front()).target.id, "n");
}

TEST(Linking, SharedIdsLinkEveryNodeUnderTheId) {
  // Two branch nodes named n: a connector to n reaches both stored nodes.
  auto a = assemble({IsBNode(bnode("s")), IsBNode(bnode("n", "A")), IsBNode(bnode("n", "B"))}, {Cn("s", "n")});
  EXPECT_EQ(processedBNode(a, 0)._bn_branchRelated.size(), 2u);
  std::vector<std::string> contents;
  for (const BNode& b : a.final._bnodes.at("n")) contents.push_back(b._bn_content);
  // Insertion puts a node at the front of its list. Inserting A then B gives B, A, and inserting
  // the processed pair in the same order puts another B, A before it.
  EXPECT_EQ(contents, (std::vector<std::string>{"B", "A", "B", "A"}));
}

TEST(Linking, OverGotoAndMarkersAndUnlinkedKinds) {
  Goto g{"Go ${who}", {}, "g", std::nullopt, std::optional<Point>{}};
  auto a = assemble({IsBNode(bnode("n1")), IsGoto(g), IsBNode(bnode("n2")), IsDisplayOnNewPageNode({"d"}), IsRandomNext({"r"}),
                     IsTextFillIn(fillIn("t", "who", "you")), IsAltContentNode(AltContent{"ac", {}, "${who} wait", 5}),
                     IsAutoContinue(AutoContinue{"au", 7})},
                    {Cn("n1", "g"), Cn("g", "n2"), Cn("d", "n1"), Cn("n1", "r"), Cn("t", "g"), Cn("ac", "n1"), Cn("t", "ac"),
                     Cn("n1", "au"), Cn("t", "d")});
  const BNode& n1 = processedBNode(a, 0);
  // Of the connectors touching n1, just the one to the goto yields a branch connection. Those to
  // d, r, ac and au set flags or references instead.
  ASSERT_EQ(n1._bn_branchRelated.size(), 1u);
  const auto& over = std::get<ConnectionOverGoto>(n1._bn_branchRelated.front());
  EXPECT_EQ(over.gotoRef.id + "/" + over.target.id, "g/n2");
  EXPECT_TRUE(n1._bn_displayOnNewPage);
  EXPECT_TRUE(n1._bn_randomNext);
  EXPECT_EQ(n1._bn_altContent, std::optional(ACR("ac")));
  EXPECT_EQ(n1._bn_autoContinue, std::optional(AUCR("au")));
  EXPECT_EQ(std::get<Goto>(a.processed[1])._g_option, "Go you");
  EXPECT_EQ(std::get<AltContent>(a.processed[6])._ac_content, "you wait");
  // A fill-in connected to this marker leaves it unchanged, as its text form shows.
  EXPECT_EQ(showMeaningfull(a.processed[3]), showMeaningfull(IsDisplayOnNewPageNode({"d"})));
  EXPECT_EQ(a.final._altContent.at("ac").size(), 2u);
}

TEST(Linking, OneConnectorAtATime) {
  MeaningfullNodes maps;
  maps._bnodes["b2"].pushFront(bnode("b2"));
  maps._textFillIn["t"].pushFront(fillIn("t", "x", "X"));
  maps._connections = ConnectionList{Cn("b1", "b2"), Cn("t", "b1"), Cn("c", "d")};
  Meaningfull b1 = IsBNode(bnode("b1"));
  // Each result is the input of the next step, so links gathered from earlier connectors must
  // survive later ones. The connector from c to d touches neither end of b1 and must change
  // nothing.
  for (const Connection& c : maps._connections) b1 = linkByConnector(c, b1).run(settings, maps).result.get();
  const BNode& byOne = std::get<BNode>(b1);
  const Meaningfull all = linkNodeByConnectors(maps._connections, IsBNode(bnode("b1"))).run(settings, maps).result.get();
  EXPECT_EQ(showBNode(byOne), showBNode(std::get<BNode>(all)));
  EXPECT_EQ(refs(byOne._bn_textRelated), (std::vector<std::string>{"t"}));
  EXPECT_EQ(byOne._bn_branchRelated.size(), 1u);
}

// ---- the nodes of one id, and rows of equal reactions, linked at once ----

namespace {

using bp::test::altContent;
using bp::test::describe;
using bp::test::gotoNode;

/// `shape` linked by reacting to each node that the lookup by id finds at the other end of each
/// connector touching it, one by one in connector order, as each reaction step is specified, and
/// its text then filled.
Meaningfull linkedOneByOne(const Meaningfull& shape, const MeaningfullNodes& maps) {
  const std::string* id = std::visit(
      []<class N>(const N& n) -> const std::string* {
        if constexpr (std::is_same_v<N, BNode> || std::is_same_v<N, Goto> || std::is_same_v<N, AltContent>)
          return &idOf(n);
        return nullptr;
      },
      shape);
  NodeStructure<Meaningfull> step = pureResult(shape);
  for (const Connection& c : maps._connections) {
    if (!id || (c._cn_start != *id && c._cn_end != *id)) continue;
    const bool outgoing = c._cn_start == *id;
    for (Meaningfull& other : lookupById(outgoing ? c._cn_end : c._cn_start, maps))
      step = addConnectedNode(outgoing ? DirectionAware<Meaningfull>{ToA<Meaningfull>{std::move(other)}}
                                       : DirectionAware<Meaningfull>{FromA<Meaningfull>{std::move(other)}},
                              std::move(step));
  }
  const Meaningfull linked = step.run(settings, maps).result.get();
  return setContent(templatedContentOf(pureResult(linked)).run(settings, maps).result.get(), linked);
}

/// The processed shapes, each against what reacting one by one gives it, as the dumps print them.
void expectEachLinkedAsOneByOne(const std::vector<Meaningfull>& shapes, const std::vector<Connection>& connections) {
  const MeaningfullNodes maps = bp::test::storeOf(shapes, connections);
  const std::vector<Meaningfull> processed = processShapes(shapes).run(settings, maps).result.get();
  ASSERT_EQ(processed.size(), shapes.size());
  for (std::size_t k = 0; k < shapes.size(); ++k) {
    const Meaningfull expected = linkedOneByOne(shapes[k], maps);
    ASSERT_EQ(describe(processed[k]), describe(expected)) << "shape " << k;
    ASSERT_EQ(showMeaningfull(processed[k]), showMeaningfull(expected)) << "shape " << k;
    ASSERT_TRUE(getConnections(processed[k]) == getConnections(expected)) << "shape " << k;  // held alike
  }
}

}  // namespace

TEST(Linking, NodesSharingAnIdGainWhatReactingToEachNodeInTurnGives) {
  // Three scenes under s and a goto and an alternative-content node under s as well; under the ids
  // at the other ends: several alternative-content nodes (a1 met last, so its reference stands),
  // auto-continue nodes, markers, fill-ins, a goto leading to b, and b itself. Every connector is
  // drawn more than once, in both directions, interleaved.
  std::vector<Meaningfull> shapes = {IsBNode(bnode("s", "one ${n}")), IsGoto(gotoNode("s", "go ${n}")),
                                     IsBNode(bnode("s", "two")), IsAltContentNode(altContent("s", "wait ${n}")),
                                     IsBNode(bnode("s", "three")), IsBNode(bnode("b", "bee"))};
  for (int i = 0; i < 3; ++i) {
    shapes.push_back(IsAltContentNode(altContent("a1", "first " + std::to_string(i))));
    shapes.push_back(IsAltContentNode(altContent("a2", "second " + std::to_string(i))));
    shapes.push_back(IsAutoContinue(AUC("u", 5)));
    shapes.push_back(IsTextFillIn(fillIn("t", "n", "v" + std::to_string(i))));
    shapes.push_back(IsDisplayOnNewPageNode({"d"}));
    shapes.push_back(IsRandomNext({"t"}));  // shares the fill-ins' id
  }
  shapes.push_back(IsGoto(gotoNode("g", "on")));
  const std::vector<Connection> connections = {
      Cn("a2", "s"), Cn("s", "a1"), Cn("s", "a1"), Cn("t", "s"), Cn("u", "s"), Cn("s", "g"), Cn("g", "b"), Cn("a2", "s"),
      Cn("s", "t"), Cn("d", "s"), Cn("s", "b"), Cn("b", "s"), Cn("s", "s"), Cn("g", "s"), Cn("a1", "s"), Cn("t", "s")};
  expectEachLinkedAsOneByOne(shapes, connections);

  const MeaningfullNodes maps = bp::test::storeOf(shapes, connections);
  const std::vector<Meaningfull> processed = processShapes(shapes).run(settings, maps).result.get();
  // Newest first: over g from the goto's side, the connector from s to itself (the goto s leads to
  // b, and the three scenes s), s to b, and s to g.
  EXPECT_EQ(describe(processed[2]),
            "BNode s content 'two' text [t, t, t, t, t, t, t, t, t] branch [over g to b, over s to b, direct s, direct s, "
            "direct s, direct b, over g to b] newPage random alt a1 auto u");
  EXPECT_EQ(describe(processed[1]), "Goto s option 'go v2' text [t, t, t, t, t, t, t, t, t]");
}

TEST(Linking, ReactingToRowsAtOnceGivesWhatEachReactionInTurnGives) {
  // Random drawings of a few ids shared by nodes of every kind, connectors drawn either way round,
  // repeated and interleaved; some nodes already hold references, connections and flags.
  std::mt19937 random(20240603);
  auto pick = [&random](int n) { return int(random() % unsigned(n)); };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int ids = 2 + pick(4);
    auto someId = [&] { return "x" + std::to_string(pick(ids)); };
    std::vector<Meaningfull> shapes;
    const int count = 4 + pick(20);
    for (int k = 0; k < count; ++k) {
      const std::string id = someId(), text = "c" + std::to_string(k) + (pick(3) ? "" : " ${n}");
      const bool holding = pick(4) == 0;
      TextFillInReferences held = holding ? TextFillInReferences{TxR("x0")} : TextFillInReferences{};
      switch (pick(7)) {
        case 0: {
          BNode b = bnode(id, text);
          b._bn_textRelated = held;
          if (holding) {
            b._bn_branchRelated.pushFront(DirectConnection{BNR("x1")});
            b._bn_altContent = ACR("held");
            b._bn_randomNext = true;
          }
          shapes.push_back(IsBNode(std::move(b)));
          break;
        }
        case 1: shapes.push_back(IsGoto(G(text, held, id, std::nullopt, std::optional<Point>{}))); break;
        case 2: shapes.push_back(IsAltContentNode(AC(id, held, text, std::nullopt))); break;
        case 3: shapes.push_back(IsTextFillIn(fillIn(id, "n", "v" + std::to_string(k)))); break;
        case 4: shapes.push_back(IsAutoContinue(AUC(id, 1))); break;
        case 5: shapes.push_back(IsDisplayOnNewPageNode({id})); break;
        default: shapes.push_back(IsRandomNext({id})); break;
      }
    }
    std::vector<Connection> connections;
    const int drawn = pick(16);
    for (int c = 0; c < drawn; ++c) {
      const Connection one = Cn(someId(), someId());
      for (int again = 1 + (pick(3) ? 0 : pick(4)); again > 0; --again) connections.push_back(one);
    }
    expectEachLinkedAsOneByOne(shapes, connections);
  }
}
