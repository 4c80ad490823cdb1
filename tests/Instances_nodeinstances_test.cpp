// Which types implement which capability interface, and the pure per-kind operations.

#include <gtest/gtest.h>

#include "Instances_support.h"

namespace bp {
namespace {

using namespace bp::test;

// Shortens the table: a plain record T and the step S<T> that yields a T are separate types, and
// an interface may hold for one and not for the other.
template <class T>
using S = NodeStructure<T>;

// ---- the implementation table ----

// AwareOfConnected: steps of branch nodes, gotos, alternative content and any node.
static_assert(AwareOfConnected<S<BNode>> && AwareOfConnected<S<Goto>> && AwareOfConnected<S<AltContent>> &&
              AwareOfConnected<S<Meaningfull>>);
// A fill-in has no reacting step type of its own. It can still travel inside S<Meaningfull>, where
// a reaction returns it unchanged.
static_assert(!AwareOfConnected<S<TextFillIn>> && !AwareOfConnected<BNode> && !AwareOfConnected<Meaningfull>);

// ReferenceToMeaningfull: the seven reference types.
static_assert(ReferenceToMeaningfull<BNodeReference> && ReferenceToMeaningfull<GotoReference> &&
              ReferenceToMeaningfull<TextFillInReference> && ReferenceToMeaningfull<AltContentReference> &&
              ReferenceToMeaningfull<AutoContinueReference> && ReferenceToMeaningfull<DisplayOnNewPageNodeReference> &&
              ReferenceToMeaningfull<RandomNextReference>);
// The sum of the references does not count as a reference itself. A single reference is put into
// it with toMeaningfullReference and taken out again with fromMeaningfullReference.
static_assert(!ReferenceToMeaningfull<MeaningfullReferences>);

static_assert(MeaningfullNodesContainer<MeaningfullNodes>);

// OneOfMeaningfull, HasId, ContainingTextFillinReferences: the seven records; the sum has no id.
template <class... N>
constexpr bool everyRecord = (... && (OneOfMeaningfull<N> && HasId<N> && ContainingTextFillinReferences<N>));
// The fold joins three checks for each of seven records, twenty-one in all, into one assertion. A
// failure here therefore does not say which record or which interface broke; split the line to
// find out.
static_assert(everyRecord<BNode, Goto, TextFillIn, AltContent, AutoContinue, DisplayOnNewPageNode, RandomNext>);
// The sum shares the other two interfaces but not HasId, so generic code that needs an id has to
// unpack the node first.
static_assert(OneOfMeaningfull<Meaningfull> && ContainingTextFillinReferences<Meaningfull> && !HasId<Meaningfull>);

// PosessingContent: branch node, goto, alternative content, the sum.
static_assert(PosessingContent<BNode> && PosessingContent<Goto> && PosessingContent<AltContent> &&
              PosessingContent<Meaningfull>);
// A fill-in has a content field and is still left out. Inside the sum, getContent answers an empty
// string for it, as the fill-in row of the run-time table below shows.
static_assert(!PosessingContent<TextFillIn> && !PosessingContent<AutoContinue> && !PosessingContent<RandomNext> &&
              !PosessingContent<DisplayOnNewPageNode>);

// The reference holders and the flags: branch node and the sum; the flags also for their steps.
static_assert(ContainingAltContentReference<BNode> && ContainingAltContentReference<Meaningfull> &&
              !ContainingAltContentReference<Goto> && !ContainingAltContentReference<AltContent>);
static_assert(ContainingAutoContinueReference<BNode> && ContainingAutoContinueReference<Meaningfull> &&
              !ContainingAutoContinueReference<AutoContinue>);
static_assert(PosessingPropertyDisplayOnNewPage<BNode> && PosessingPropertyDisplayOnNewPage<Meaningfull> &&
              PosessingPropertyDisplayOnNewPage<S<BNode>> && PosessingPropertyDisplayOnNewPage<S<Meaningfull>>);
static_assert(PosessingPropertyRandomNext<BNode> && PosessingPropertyRandomNext<Meaningfull> &&
              PosessingPropertyRandomNext<S<BNode>> && PosessingPropertyRandomNext<S<Meaningfull>>);
static_assert(!PosessingPropertyDisplayOnNewPage<Goto> && !PosessingPropertyRandomNext<S<Goto>>);
// Their third operations, the flag given as a value, are declared with that form for every type.
template <class T>
constexpr bool flagsByValueDeclared = std::is_same_v<decltype(setDisplayOnNewPagePrime(true, std::declval<T>())), T> &&
                                      std::is_same_v<decltype(setRandomNextPrime(false, std::declval<T>())), T>;
// The calls stand inside decltype, so nothing is executed. What is checked is that overload
// resolution finds a function for each type and that it returns exactly that type.
static_assert(flagsByValueDeclared<BNode> && flagsByValueDeclared<Meaningfull> && flagsByValueDeclared<S<BNode>> &&
              flagsByValueDeclared<S<Meaningfull>>);

// Both forms are asked through asTextFillIn, which answers with an optional: filled for the record
// itself, and for the sum only when it holds a fill-in.
static_assert(TextFillInLike<TextFillIn> && TextFillInLike<Meaningfull> && !TextFillInLike<BNode>);

// AcceptingTextRelated: steps of branch nodes, gotos, alternative content and any node.
template <class C>
constexpr bool acceptingSteps = AcceptingTextRelated<S<BNode>, C> && AcceptingTextRelated<S<Goto>, C> &&
                                AcceptingTextRelated<S<AltContent>, C> && AcceptingTextRelated<S<Meaningfull>, C>;
static_assert(acceptingSteps<TextFillIn> && acceptingSteps<Meaningfull>);
// Two separate limits: a fill-in's step accepts no text, and a branch node's step does not take a
// bare branch node as the thing to accept, although it does take one wrapped in the sum.
static_assert(!AcceptingTextRelated<S<TextFillIn>, Meaningfull> && !AcceptingTextRelated<S<BNode>, BNode>);

// Nothing implements PosessingTextRelated.
static_assert(!PosessingTextRelated<BNode> && !PosessingTextRelated<Meaningfull> && !PosessingTextRelated<S<BNode>>);

static_assert(PosessingConnectionToOtherBrach<BNode> && PosessingConnectionToOtherBrach<Meaningfull> &&
              PosessingConnectionToOtherBrach<S<BNode>> && PosessingConnectionToOtherBrach<S<Meaningfull>>);
static_assert(!PosessingConnectionToOtherBrach<Goto> && !PosessingConnectionToOtherBrach<S<Goto>>);

// The step interfaces, over NodeStructure, for value types that meet their requirements.
static_assert(ContainingTextFillins<NodeStructure>);
// These interfaces take the step template and the value type as two arguments, so NodeStructure is
// passed without its parameter.
static_assert(TemplateApplicable<NodeStructure, Meaningfull> && TemplateApplicable<NodeStructure, BNode> &&
              TemplateApplicable<NodeStructure, Goto> && TemplateApplicable<NodeStructure, AltContent>);
// A fill-in supplies the value that replaces a placeholder in other nodes' content; its own
// content is not treated as a template.
static_assert(!TemplateApplicable<NodeStructure, TextFillIn>);
static_assert(PosessingAltContentMa<NodeStructure, BNode> && PosessingAltContentMa<NodeStructure, Meaningfull> &&
              !PosessingAltContentMa<NodeStructure, Goto>);
static_assert(PosessingAutoContinueMa<NodeStructure, BNode> && PosessingAutoContinueMa<NodeStructure, Meaningfull>);
// The step form holds even for RandomNext, which keeps no fill-in references: adding one to it in
// the table below still leaves an empty list.
static_assert(PosessingTextRelatedMa<NodeStructure, Meaningfull> && PosessingTextRelatedMa<NodeStructure, RandomNext>);

// ---- the pure operations, per alternative of the node sum ----

Goto markedGoto() {
  // Option, related text and mark are all filled, so an operation that loses one of them shows up
  // in the description. The position is left unset.
  Goto g = gotoNode("G1", "go");
  g._g_related = {TxR("T1")};
  g._g_mark = "m";
  return g;
}

// One row of expectations for a node. The three strings are independent of each other, because
// each operation starts from the same unchanged node.
struct PerKind {
  Meaningfull node;
  std::string content;  // getContent
  std::string set;      // describe(setContent("new", node))
  std::string refs;     // describeList(getTextFillinReferences(addTextFillinReference(TxR("T9"), node)))
};

TEST(PureInstances, ContentAndFillInReferencesByKind) {
  // The branch node starts with a reference to T1, so the expected "[T9, T1]" also proves that a
  // new reference goes in front of the existing ones.
  BNode b = bnode("B1", "body");
  b._bn_textRelated = {TxR("T1")};
  const std::vector<PerKind> cases = {
      {IsBNode(b), "body", "BNode B1 content 'new' text [T1] branch []", "[T9, T1]"},
      {IsGoto(markedGoto()), "go", "Goto G1 option 'new' text [T1] mark m", "[T9, T1]"},
      {IsAltContentNode(altContent("A1", "alt")), "alt", "AltContent A1 content 'new' text []", "[T9]"},
      {IsTextFillIn(fillIn("T1", "who", "World")), "", "TextFillIn T1 name 'who' content 'World'", "[]"},
      {IsDisplayOnNewPageNode({"D1"}), "", "DisplayOnNewPage D1", "[]"},
      {IsRandomNext({"R1"}), "", "RandomNext R1", "[]"},
      {IsAutoContinue(AUC("U1", 5)), "", "AutoContinue U1", "[]"},
  };
  // Kinds without settable content come back as they were. The fill-in T1, for example, keeps
  // 'World' after setContent("new"), reports no content, and ignores the added reference T9.
  for (const PerKind& c : cases) {
    SCOPED_TRACE(describe(c.node));
    EXPECT_EQ(getContent(c.node), c.content);
    Meaningfull changed = setContent("new", c.node);
    // Checked apart from the text, because a description alone would not directly prove that the
    // node is still the same alternative of the sum.
    EXPECT_EQ(changed.index(), c.node.index());
    EXPECT_EQ(describe(changed), c.set);
    EXPECT_EQ(describeList(getTextFillinReferences(addTextFillinReference(TxR("T9"), c.node))), c.refs);
  }
}

TEST(PureInstances, SetContentOfGotoKeepsEveryOtherField) {
  // This is the overload for the bare record. An empty string is a real value here: it replaces
  // 'go' instead of meaning "leave as it is".
  Goto g = setContent("", markedGoto());
  EXPECT_EQ(describe(g), "Goto G1 option '' text [T1] mark m");
  EXPECT_FALSE(g._g_position.get().has_value());
}

TEST(PureInstances, AddingAReferenceTwiceKeepsBoth) {
  // The reference list is not a set, and nothing filters duplicates. Linking relies on this when
  // two connectors join a node to one fill-in, which then counts twice.
  BNode b = addTextFillinReference(TxR("T1"), addTextFillinReference(TxR("T1"), bnode("B1")));
  EXPECT_EQ(describeList(b._bn_textRelated), "[T1, T1]");
}

TEST(PureInstances, ReferenceSettersReplaceAndSkipOtherKinds) {
  // The inner call runs first, so A0 is stored and then overwritten by A1. A branch node has one
  // slot for alternative content and one for the auto-continue, unlike its lists of texts and
  // connections.
  BNode b = setAltContentReference(ACR("A1"), setAltContentReference(ACR("A0"), bnode("B1")));
  b = setAutoContinueReference(AUCR("U1"), b);
  EXPECT_EQ(describe(b), "BNode B1 content '' text [] branch [] alt A1 auto U1");
  EXPECT_EQ(getAltContentReference(IsBNode(b)), ACR("A1"));
  EXPECT_EQ(getAutoContinueReference(IsBNode(b)), AUCR("U1"));

  Meaningfull g = IsGoto(gotoNode("G1"));
  // Setting a reference on a goto is silently ignored, and reading one gives an empty optional, so
  // callers need not test the kind beforehand.
  EXPECT_EQ(getAltContentReference(setAltContentReference(ACR("A1"), g)), std::nullopt);
  EXPECT_EQ(getAutoContinueReference(setAutoContinueReference(AUCR("U1"), g)), std::nullopt);
}

TEST(PureInstances, FlagsAreSetOnlyByTheirOwnKind) {
  const Meaningfull donp = IsDisplayOnNewPageNode({"D1"});
  const Meaningfull rnd = IsRandomNext({"R1"});
  BNode b = bnode("B1");
  // The first argument is the node that asks for the flag, and its kind decides. A RandomNext node
  // handed to the new-page setter changes nothing. The setters return a new record, so b itself
  // keeps both flags unset throughout this test.
  EXPECT_FALSE(ifDisplayOnNewPage(setDisplayOnNewPage(rnd, b)));
  EXPECT_FALSE(ifRandomNext(setRandomNext(donp, b)));
  EXPECT_TRUE(ifDisplayOnNewPage(setDisplayOnNewPage(donp, b)));
  // Setting the flag a second time leaves it true; it does not toggle.
  EXPECT_TRUE(ifRandomNext(setRandomNext(rnd, setRandomNext(rnd, b))));

  EXPECT_TRUE(ifDisplayOnNewPage(setDisplayOnNewPage(donp, IsBNode(b))));
  Meaningfull g = setDisplayOnNewPage(donp, IsGoto(gotoNode("G1")));
  EXPECT_FALSE(ifDisplayOnNewPage(g));
  EXPECT_FALSE(ifRandomNext(setRandomNext(rnd, g)));
}

TEST(PureInstances, FlagStepRunsItsStepOnceWhateverTheNode) {
  // The counter is shared rather than held by value, so copies of the step all count in the same
  // place.
  auto runs = std::make_shared<int>(0);
  // A goto has no new-page flag, but its step must still run. Skipping it would drop the log lines
  // "a" and "b" and whatever the step does to the node maps.
  Ran<Meaningfull> o = runStep(
      setDisplayOnNewPage(IsDisplayOnNewPageNode({"D1"}), countedStep(IsGoto(gotoNode("G1")), {"a", "b"}, runs)));
  EXPECT_EQ(*runs, 1);
  EXPECT_EQ(describe(o.result), "Goto G1 option '' text []");
  EXPECT_EQ(logLines(o.log), (std::vector<std::string>{"a", "b"}));

  Ran<BNode> b = runStep(setRandomNext(IsRandomNext({"R1"}), countedStep(bnode("B1"), {"c"}, runs)));
  // The counter goes on from the first half of the test, so 2 means one further run.
  EXPECT_EQ(*runs, 2);
  EXPECT_TRUE(b.result._bn_randomNext);
  EXPECT_EQ(logLines(b.log), (std::vector<std::string>{"c"}));
}

TEST(PureInstances, IntoAndOutOfTheSums) {
  const Meaningfull b = toMeaningfull(bnode("B1"));
  EXPECT_TRUE(std::holds_alternative<BNode>(b));
  EXPECT_TRUE(fromMeaningfull<BNode>(b).has_value());
  EXPECT_FALSE(fromMeaningfull<Goto>(b).has_value());
  // Converting the sum to itself is also allowed and gives back the same alternative, so generic
  // code can treat records and the sum alike.
  EXPECT_EQ(fromMeaningfull<Meaningfull>(b)->index(), b.index());
  EXPECT_EQ(toMeaningfull(b).index(), b.index());
  EXPECT_EQ(getId(bnode("B1")), "B1");
  // The id can be read from an auto-continue that has no timeout.
  EXPECT_EQ(getId(AUC("U1", std::nullopt)), "U1");

  const MeaningfullReferences r = toMeaningfullReference(BNR("X"));
  EXPECT_EQ(r.index(), IsBNodeReference(BNR("X")).index());
  EXPECT_EQ(fromMeaningfullReference<BNodeReference>(r), BNR("X"));
  EXPECT_EQ(fromMeaningfullReference<GotoReference>(r), std::nullopt);
  EXPECT_EQ(getReferenceId(ACR("A1")), "A1");
}

TEST(PureInstances, AsTextFillIn) {
  EXPECT_EQ(asTextFillIn(IsTextFillIn(fillIn("T1", "n", "c")))->_tx_id, "T1");
  // The kind decides, not the id: a branch node that happens to be called T1 is still no fill-in.
  EXPECT_FALSE(asTextFillIn(IsBNode(bnode("T1"))).has_value());
  EXPECT_EQ(asTextFillIn(fillIn("T2", "n", "c"))->_tx_id, "T2");
}

TEST(PureInstances, ConnectionsOfBranchNodesOnly) {
  // A branch node as target gives a direct connection straight away, so no lookup has to be
  // supplied.
  BNode b = addConnection(IsBNode(bnode("B2")), std::nullopt, bnode("B1"));
  EXPECT_EQ(describeList(getConnections(IsBNode(b))), "[direct B2]");
  EXPECT_TRUE(getConnections(IsGoto(gotoNode("G1"))).empty());
}

TEST(PureInstances, AddConnectionOverAGotoAsksTheLookup) {
  const Meaningfull g = IsGoto(gotoNode("G1"));
  // The lookup receives the goto's id and answers with the branch node behind it. G1 yields B7,
  // recorded as "over G1 to B7"; G2 yields nothing, so no connection is added.
  ConnectionLookup<BNode> lookup = [](const std::string& id) -> std::optional<BNode> {
    if (id == "G1") return bnode("B7");
    return std::nullopt;
  };
  EXPECT_EQ(describeList(addConnection(g, lookup, bnode("B1"))._bn_branchRelated), "[over G1 to B7]");
  // On plain records there are no node maps to search, so a missing lookup means that no
  // connection is made. The step form of addConnection treats the missing lookup differently and
  // searches the maps of the run.
  EXPECT_TRUE(addConnection(g, std::nullopt, bnode("B1"))._bn_branchRelated.empty());
  EXPECT_TRUE(addConnection(IsGoto(gotoNode("G2")), lookup, bnode("B1"))._bn_branchRelated.empty());
  EXPECT_TRUE(addConnection(IsTextFillIn(fillIn("T", "", "")), lookup, bnode("B1"))._bn_branchRelated.empty());

  // The sum form counts only branch nodes among the lookup's answers and changes only branch nodes.
  ConnectionLookup<Meaningfull> anyLookup = [](const std::string& id) -> std::optional<Meaningfull> {
    // For an id other than G1 the answer is a goto, which is present but is no branch node, so it
    // has to be treated like no answer.
    return id == "G1" ? IsBNode(bnode("B7")) : IsGoto(gotoNode(id));
  };
  EXPECT_EQ(describe(addConnection(g, anyLookup, IsBNode(bnode("B1")))),
            "BNode B1 content '' text [] branch [over G1 to B7]");
  EXPECT_EQ(describe(addConnection(IsGoto(gotoNode("G2")), anyLookup, IsBNode(bnode("B1")))),
            "BNode B1 content '' text [] branch []");
  // Here the receiver is a goto. It has no list of branch connections, so it comes back unchanged
  // even though the lookup does find B7.
  EXPECT_EQ(describe(addConnection(g, anyLookup, IsGoto(gotoNode("G3")))), "Goto G3 option '' text []");
}

}  // namespace
}  // namespace bp
