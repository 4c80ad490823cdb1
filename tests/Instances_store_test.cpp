// The node store: insertion in front of a key's list, lookup by id and by reference.

#include <gtest/gtest.h>

#include "Instances_support.h"

namespace bp {
namespace {

using namespace bp::test;

using Lines = std::vector<std::string>;

// Every kind gets its own id, and describeStore prefixes each node with the key it is filed under,
// so a node under a wrong key or in another map changes the expected lines.
TEST(NodeStore, InsertPutsEachKindInItsOwnMapUnderItsId) {
  const MeaningfullNodes store =
      storeOf({IsBNode(bnode("B1")), IsGoto(gotoNode("G1")), IsTextFillIn(fillIn("T1", "n", "c")),
               IsDisplayOnNewPageNode({"D1"}), IsAltContentNode(altContent("A1")), IsRandomNext({"R1"}),
               IsAutoContinue(AUC("U1", std::nullopt))},
              {Cn("B1", "G1")});
  EXPECT_EQ(describeStore(store),
            (Lines{"B1: BNode B1 content '' text [] branch []", "G1: Goto G1 option '' text []",
                   "T1: TextFillIn T1 name 'n' content 'c'", "D1: DisplayOnNewPage D1",
                   "A1: AltContent A1 content '' text []", "R1: RandomNext R1", "U1: AutoContinue U1"}));
  // storeOf sets the connections before the first insertion, so this shows that seven insertions
  // carry the list along unchanged.
  EXPECT_EQ(store._connections.items(), (std::vector<Connection>{Cn("B1", "G1")}));
}

TEST(NodeStore, TheNodeInsertedLastStandsFirstAndEqualNodesStayTwice) {
  // storeOf inserts in list order: X goes in first, then Y is put in front of it, which gives Y, X
  // on lookup.
  MeaningfullNodes store =
      storeOf({IsBNode(bnode("B1", "X")), IsBNode(bnode("B1", "Y")), IsGoto(gotoNode("G1")), IsGoto(gotoNode("G1"))});
  EXPECT_EQ(describeAll(lookupById("B1", store)),
            (Lines{"BNode B1 content 'Y' text [] branch []", "BNode B1 content 'X' text [] branch []"}));
  // The two nodes are identical in every field, so dropping duplicates on insertion would leave
  // one line here.
  EXPECT_EQ(describeAll(lookupById("G1", store)), (Lines{"Goto G1 option '' text []", "Goto G1 option '' text []"}));

  // The store given in stays as it was.
  const MeaningfullNodes before = store;
  // `before` is passed without a move, unlike in storeOf, which moves its store through each
  // insertion. It must keep its two B1 nodes while Z leads the list in `after`.
  const MeaningfullNodes after = insertMeaningfull(IsBNode(bnode("B1", "Z")), before);
  EXPECT_EQ(lookupById("B1", before).size(), 2u);
  EXPECT_EQ(describe(lookupById("B1", after).front()), "BNode B1 content 'Z' text [] branch []");
}

TEST(NodeStore, LookupByIdGroupsKindsInItsFixedOrder) {
  // The kinds go in with RandomNext first and BNode last, so the expected order cannot come from
  // insertion order.
  const MeaningfullNodes store =
      storeOf({IsRandomNext({"N1"}), IsAutoContinue(AUC("N1", 3)), IsTextFillIn(fillIn("N1", "n", "c")),
               IsAltContentNode(altContent("N1")), IsDisplayOnNewPageNode({"N1"}), IsGoto(gotoNode("N1")),
               IsBNode(bnode("N1"))});
  // AutoContinue comes before RandomNext here, the reverse of the map order that describeStore
  // walks.
  EXPECT_EQ(
      describeAll(lookupById("N1", store)),
      (Lines{"BNode N1 content '' text [] branch []", "Goto N1 option '' text []", "TextFillIn N1 name 'n' content 'c'",
             "DisplayOnNewPage N1", "AltContent N1 content '' text []", "AutoContinue N1", "RandomNext N1"}));
}

TEST(NodeStore, TheIndexByIdFindsWhatLookupByIdFinds) {
  const MeaningfullNodes store =
      storeOf({IsRandomNext({"N1"}), IsAutoContinue(AUC("N1", 3)), IsTextFillIn(fillIn("N1", "n", "c")),
               IsAltContentNode(altContent("N1")), IsDisplayOnNewPageNode({"N1"}), IsGoto(gotoNode("N1")),
               IsBNode(bnode("N1", "X")), IsBNode(bnode("N1", "Y")), IsBNode(bnode("b1")), IsBNode(bnode(""))});
  const StoredById index(store);
  // "N1" matches eight nodes, two of them branch nodes; "B1" differs from the stored "b1" only by
  // case and must find nothing in either lookup.
  for (const char* id : {"N1", "b1", "", "B1", "nowhere"}) {
    std::vector<Meaningfull> found;
    // The callback receives each node as its own type, so it is wrapped again to compare both
    // content and order with lookupById.
    index.forEach(id, [&found](const auto& n) { found.push_back(toMeaningfull(n)); });
    EXPECT_EQ(describeAll(found), describeAll(lookupById(id, store))) << id;
  }
}

TEST(NodeStore, KeysMatchOnlyExactly) {
  // The near misses for "B1" differ by case, by a trailing space and by an extra digit.
  const MeaningfullNodes store =
      storeOf({IsBNode(bnode("b1")), IsBNode(bnode("B1 ")), IsBNode(bnode("B10")), IsBNode(bnode(""))});
  EXPECT_TRUE(lookupById("B1", store).empty());
  EXPECT_EQ(lookupById("", store).size(), 1u);
  EXPECT_TRUE(lookupById("nowhere", MeaningfullNodes{}).empty());
}

TEST(NodeStore, LookupByReferenceReadsOnlyTheMapOfTheReferencesKind) {
  const MeaningfullNodes store = storeOf({IsAutoContinue(AUC("A1", 1)), IsAltContentNode(altContent("A2", "first")),
                                          IsAltContentNode(altContent("A2", "second")), IsBNode(bnode("G1"))});
  // "A1" is stored, but as an AutoContinue; the matching reference kind finds it below, so the
  // empty result comes from the kind and not the id.
  EXPECT_TRUE(lookupByReference(IsAltContentNodeReference(ACR("A1")), store).empty());
  EXPECT_EQ(describeAll(lookupByReference(IsAltContentNodeReference(ACR("A2")), store)),
            (Lines{"AltContent A2 content 'second' text []", "AltContent A2 content 'first' text []"}));
  EXPECT_EQ(describeAll(lookupByReference(IsAutoContinueReference(AUCR("A1")), store)), (Lines{"AutoContinue A1"}));
  EXPECT_TRUE(lookupByReference(IsGotoReference(GR("G1")), store).empty());
  EXPECT_EQ(lookupByReference(IsBNodeReference(BNR("G1")), store).size(), 1u);
}

}  // namespace
}  // namespace bp
