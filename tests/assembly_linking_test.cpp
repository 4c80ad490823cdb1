#include <gtest/gtest.h>

#include <string>
#include <vector>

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
Assembled assemble(const std::vector<Meaningfull>& shapes, std::vector<Connection> connections) {
  MeaningfullNodes first;
  first._connections = ConnectionList(std::move(connections));
  Outcome<Unit> inserted = insertAllShapes(shapes).run(settings, std::move(first));
  Outcome<std::vector<Meaningfull>> processed = processShapes(shapes).run(settings, std::move(inserted.nodes));
  Outcome<Unit> final = insertProcessedShapes(processed.result.get()).run(settings, std::move(processed.nodes));
  EXPECT_TRUE(final.log.entries().empty());
  return {std::move(processed.result).take(), std::move(final.nodes).take()};
}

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
  EXPECT_EQ(refs(processedBNode(a, 0)._bn_textRelated), (std::vector<std::string>{"t", "t"}));
  EXPECT_EQ(refs(processedBNode(a, 2)._bn_textRelated), (std::vector<std::string>{"t"}));
  EXPECT_EQ(a.final._textFillIn.at("t").size(), 2u);  // the raw fill-in and its processed copy
}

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
  ASSERT_EQ(n1._bn_branchRelated.size(), 1u);
  const auto& over = std::get<ConnectionOverGoto>(n1._bn_branchRelated.front());
  EXPECT_EQ(over.gotoRef.id + "/" + over.target.id, "g/n2");
  EXPECT_TRUE(n1._bn_displayOnNewPage);
  EXPECT_TRUE(n1._bn_randomNext);
  EXPECT_EQ(n1._bn_altContent, std::optional(ACR("ac")));
  EXPECT_EQ(n1._bn_autoContinue, std::optional(AUCR("au")));
  EXPECT_EQ(std::get<Goto>(a.processed[1])._g_option, "Go you");
  EXPECT_EQ(std::get<AltContent>(a.processed[6])._ac_content, "you wait");
  EXPECT_EQ(showMeaningfull(a.processed[3]), showMeaningfull(IsDisplayOnNewPageNode({"d"})));
  EXPECT_EQ(a.final._altContent.at("ac").size(), 2u);
}

TEST(Linking, OneConnectorAtATime) {
  MeaningfullNodes maps;
  maps._bnodes["b2"].pushFront(bnode("b2"));
  maps._textFillIn["t"].pushFront(fillIn("t", "x", "X"));
  maps._connections = ConnectionList{Cn("b1", "b2"), Cn("t", "b1"), Cn("c", "d")};
  Meaningfull b1 = IsBNode(bnode("b1"));
  for (const Connection& c : maps._connections) b1 = linkByConnector(c, b1).run(settings, maps).result.get();
  const BNode& byOne = std::get<BNode>(b1);
  const Meaningfull all = linkNodeByConnectors(maps._connections, IsBNode(bnode("b1"))).run(settings, maps).result.get();
  EXPECT_EQ(showBNode(byOne), showBNode(std::get<BNode>(all)));
  EXPECT_EQ(refs(byOne._bn_textRelated), (std::vector<std::string>{"t"}));
  EXPECT_EQ(byOne._bn_branchRelated.size(), 1u);
}
