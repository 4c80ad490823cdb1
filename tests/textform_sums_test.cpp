// Text forms of the node sum, the reference sum and direction marks.
#include <gtest/gtest.h>

#include "textform_support.h"

#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "textform/Nodes.h"

namespace bp {
namespace {

using namespace bp::test;

// A sum value prints its constructor name and then its payload as an argument, at precedence 11.
// That is why payloads are parenthesised even when the sum itself stands at top level.
TEST(TextformSums, EdgeCasesAndExamples) {
  const Meaningfull r1 = IsRandomNext({"r1"});
  const Meaningfull d1 = IsDisplayOnNewPageNode({"d1"});
  // The position is given here as a ready but empty optional, which prints as Nothing. The last
  // test passes a Deferred in the same place.
  const Meaningfull g1 = IsGoto(G("Go on", {}, "g1", std::nullopt, std::optional<Point>{}));
  // One row builds its expected text from the payload's own form at 11, which ties the sum to
  // showsPrecAutoContinue; the list of marks spells the same text out in full.
  const Meaningfull u1 = IsAutoContinue(AUC("u1", std::nullopt));
  // Reused wherever r1 is nested, so the expected texts for lists, marks and precedence 11 differ
  // from it just by what the wrapper adds.
  const std::string r1Form = R"(IsRandomNext (RandomNext {_rndnxt_id = "r1"}))";
  // In the decimal-escape row no \& appears, because the character after \233 is t and cannot be
  // read as part of the number; the row with a following 1 does need it. A mark wraps the sum once
  // more, so a goto under FromA ends in two closing parentheses, and a mark at 11 in one further.
  // Called with a mark alone, showDirectionAware prints a Meaningfull payload; for another payload
  // type its precedence form is passed as the first argument.
  const std::vector<Row> rows{
      {"branch node", showMeaningfull(IsBNode(BN("n1", {}, {}, "Hello", false, std::nullopt, false, std::nullopt))),
       R"(IsBNode (BN {_bn_name = "n1", _bn_textRelated = [], _bn_branchRelated = [], _bn_content = "Hello", _bn_displayOnNewPage = False, _bn_altContent = Nothing, _bn_randomNext = False, _bn_autoContinue = Nothing}))"},
      {"fill-in", showMeaningfull(IsTextFillIn(Tx("Anna", "name", "t1", std::nullopt))),
       R"(IsTextFillIn (Tx {_tx_content = "Anna", _tx_name = "name", _tx_id = "t1", _tx_link = Nothing}))"},
      {"goto",
       showMeaningfull(IsGoto(G("Go on", {TxR("t1")}, "g1", "A", std::optional<Point>{Point{1.5, 20}}))),
       R"(IsGoto (G {_g_option = "Go on", _g_related = [TxR "t1"], _g_id = "g1", _g_mark = Just "A", _g_position = Just (Point {_pt_x = 1.5, _pt_y = 20.0})}))"},
      {"display node", showMeaningfull(d1), R"(IsDisplayOnNewPageNode (DisplayOnNewPageNode {_donp_id = "d1"}))"},
      {"alternative", showMeaningfull(IsAltContentNode(AC("a1", {}, "Later", 30))),
       R"(IsAltContentNode (AC {_ac_id = "a1", _ac_textRelated = [], _ac_content = "Later", _ac_timeout = Just 30}))"},
      {"random next", showMeaningfull(r1), r1Form},
      {"auto-continue", showMeaningfull(IsAutoContinue(AUC("u1", 5))),
       R"(IsAutoContinue (AUC {_auc_id = "u1", _auc_timeout = Just 5}))"},
      {"auto-continue without timeout", showMeaningfull(u1),
       "IsAutoContinue " + at(11, showsPrecAutoContinue, AUC("u1", std::nullopt))},
      {"node sum at 11", at(11, showsPrecMeaningfull, r1), "(" + r1Form + ")"},
      {"node sum at 10", at(10, showsPrecMeaningfull, r1), r1Form},
      {"node sum list", listed([](std::string& o, const auto& l) { showListMeaningfull(o, l); }, std::vector{r1, d1}),
       "[" + r1Form + R"(,IsDisplayOnNewPageNode (DisplayOnNewPageNode {_donp_id = "d1"})])"},
      {"empty node sum list", listed([](std::string& o, const auto& l) { showListMeaningfull(o, l); }, std::vector<Meaningfull>{}),
       "[]"},
      {"reference to a branch node", showMeaningfullReferences(IsBNodeReference(BNR("x1"))), R"(IsBNodeReference (BNR "x1"))"},
      {"reference to a fill-in", showMeaningfullReferences(IsTextFillInReference(TxR("x1"))),
       R"(IsTextFillInReference (TxR "x1"))"},
      {"reference to a goto", showMeaningfullReferences(IsGotoReference(GR("x1"))), R"(IsGotoReference (GR "x1"))"},
      {"reference to a display node", showMeaningfullReferences(IsDisplayOnNewPageNodeReference(DONPR("x1"))),
       R"(IsDisplayOnNewPageNodeReference (DONPR "x1"))"},
      {"reference to an alternative", showMeaningfullReferences(IsAltContentNodeReference(ACR("x1"))),
       R"(IsAltContentNodeReference (ACR "x1"))"},
      {"reference to a random next", showMeaningfullReferences(IsRandomNextReference(RNR("x1"))),
       R"(IsRandomNextReference (RNR "x1"))"},
      {"reference to an auto-continue", showMeaningfullReferences(IsAutoContinueReference(AUCR("x1"))),
       R"(IsAutoContinueReference (AUCR "x1"))"},
      {"reference sum at 11", at(11, showsPrecMeaningfullReferences, IsGotoReference(GR("g1"))),
       R"((IsGotoReference (GR "g1")))"},
      {"reference sum at 10", at(10, showsPrecMeaningfullReferences, IsGotoReference(GR("g1"))),
       R"(IsGotoReference (GR "g1"))"},
      {"escaped id", showMeaningfullReferences(IsTextFillInReference(TxR("say \"hi\" \\o/"))),
       R"(IsTextFillInReference (TxR "say \"hi\" \\o/"))"},
      {"decimal escapes", showMeaningfullReferences(IsRandomNextReference(RNR("\u00E9t\u00E9"))),
       R"(IsRandomNextReference (RNR "\233t\233"))"},
      {"escape before a digit", showMeaningfullReferences(IsAltContentNodeReference(ACR("\u00E9" "1"))),
       R"(IsAltContentNodeReference (ACR "\233\&1"))"},
      {"reference sum list",
       listed([](std::string& o, const auto& l) { showListMeaningfullReferences(o, l); },
              std::vector{IsBNodeReference(BNR("n1")), IsAutoContinueReference(AUCR("u1"))}),
       R"([IsBNodeReference (BNR "n1"),IsAutoContinueReference (AUCR "u1")])"},
      {"to", showDirectionAware(DirectionAware<Meaningfull>{ToA<Meaningfull>{r1}}), "ToA (" + r1Form + ")"},
      {"from",
       showDirectionAware(DirectionAware<Meaningfull>{FromA<Meaningfull>{g1}}),
       R"(FromA (IsGoto (G {_g_option = "Go on", _g_related = [], _g_id = "g1", _g_mark = Nothing, _g_position = Nothing})))"},
      {"mark at 11",
       at(11, [](std::string& o, int p, const auto& v) { showsPrecDirectionAware(o, p, v); },
          DirectionAware<Meaningfull>{ToA<Meaningfull>{d1}}),
       R"((ToA (IsDisplayOnNewPageNode (DisplayOnNewPageNode {_donp_id = "d1"}))))"},
      {"mark list",
       listed([](std::string& o, const auto& l) { showListDirectionAware(o, l); },
              std::vector<DirectionAware<Meaningfull>>{ToA<Meaningfull>{r1}, FromA<Meaningfull>{u1}}),
       "[ToA (" + r1Form + R"(),FromA (IsAutoContinue (AUC {_auc_id = "u1", _auc_timeout = Nothing}))])"},
      {"mark over another type",
       showDirectionAware(showsPrecBNodeReference, DirectionAware<BNodeReference>{FromA<BNodeReference>{BNR("n")}}),
       R"(FromA (BNR "n"))"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.what;
}

TEST(TextformSums, DirectionAwareTextFormBindsTheMarkedForm) {
  // Bundles the three ways of showing one type: at a precedence, at top level and as a list. The
  // list operation goes through a lambda with a fixed vector type.
  const TextForm<BNodeReference> references{
      showsPrecBNodeReference, showBNodeReference,
      [](std::string& o, const std::vector<BNodeReference>& l) { showListBNodeReference(o, l); }};
  // Derives the same three operations for marks from those of the payload, so nothing specific to
  // BNodeReference has to be written for them.
  const TextForm<DirectionAware<BNodeReference>> marks = directionAwareTextForm(references);
  const DirectionAware<BNodeReference> to = ToA<BNodeReference>{BNR("a")};
  std::string out;
  marks.showsPrec(out, 11, to);
  // Writes into the same string as the call before it. Both operations must append and leave
  // existing text alone, which is why the expected text is the two forms run together without a
  // separator.
  marks.showList(out, {to, FromA<BNodeReference>{BNR("b")}});
  EXPECT_EQ(out, R"((ToA (BNR "a"))[ToA (BNR "a"),FromA (BNR "b")])");
  // At top level the mark loses the outer parentheses it had at 11, while its payload keeps its
  // own.
  EXPECT_EQ(marks.show(to), R"(ToA (BNR "a"))");
}

// When a field cannot be produced, the exception passes through all enclosing forms, and the text
// written up to that point stays in the caller's string.
TEST(TextformSums, UnreadableGotoFailsAfterTheTextInFront) {
  // The function throws when the position is asked for, not when the goto is built. This line
  // stands outside EXPECT_THROW, so evaluating it here would fail the test before any case ran.
  const Goto g = G("", {}, "g1", std::nullopt,
                   Deferred<std::optional<Point>>::later([]() -> std::optional<Point> { throw Failure("bad"); }));
  // Ends directly after "_g_position = ", the last text written before the deferred value is
  // needed. The leading parenthesis is opened because the goto is an argument of IsGoto, and it is
  // never closed.
  const std::string gotoFront = R"((G {_g_option = "", _g_related = [], _g_id = "g1", _g_mark = Nothing, _g_position = )";
  struct Case {
    std::string what;
    // Kept as a callable rather than as finished text, unlike the rows of the other tables: the
    // form throws, so it has to run inside the check, and it has to write into a string that can
    // still be inspected afterwards.
    std::function<void(std::string&)> form;
    std::string before;
  };
  // Each wrapper has already written its own opening by the time the position fails. To mark at 11
  // therefore leaves "(ToA (IsGoto " in front of the goto's text, with three parentheses open in
  // all.
  const std::vector<Case> cases{
      {"node sum", [&](std::string& o) { showsPrecMeaningfull(o, 0, IsGoto(g)); }, "IsGoto " + gotoFront},
      {"node sum at 11", [&](std::string& o) { showsPrecMeaningfull(o, 11, IsGoto(g)); }, "(IsGoto " + gotoFront},
      {"from mark",
       [&](std::string& o) { showsPrecDirectionAware(o, 0, DirectionAware<Meaningfull>{FromA<Meaningfull>{IsGoto(g)}}); },
       "FromA (IsGoto " + gotoFront},
      {"to mark at 11",
       [&](std::string& o) { showsPrecDirectionAware(o, 11, DirectionAware<Meaningfull>{ToA<Meaningfull>{IsGoto(g)}}); },
       "(ToA (IsGoto " + gotoFront},
  };
  for (const Case& c : cases) {
    // A new string for each case keeps the partial text of one failure out of the next comparison.
    // It is declared outside the throwing statement so that it outlives the exception.
    std::string out;
    EXPECT_THROW(c.form(out), Failure) << c.what;
    // The comparison is exact, so a form that added closing parentheses, or any text in place of
    // the position, while the exception passed through would fail here.
    EXPECT_EQ(out, c.before) << c.what;
  }
}

}  // namespace
}  // namespace bp
