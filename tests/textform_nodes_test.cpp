// Text forms of connections, points and the seven node records.
#include <gtest/gtest.h>

#include "textform_support.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "textform/Nodes.h"

namespace bp {
namespace {

using namespace bp::test;

/// A goto position that is known.
Deferred<std::optional<Point>> position(double x, double y) { return std::optional<Point>{Point{x, y}}; }

// Each row holds a label, the text produced and the text expected. The rows at 10 and 11 pin the
// precedence boundary: a record stands bare at 10 and gets parentheses at 11. They also pin the
// separators, a comma and a space between the fields of a record but a bare comma between the
// elements of a list.
TEST(TextformNodes, ConnectionsPointsAndSmallNodes) {
  // The list type is deduced from the argument, so the empty row has to pass a typed
  // std::vector<AutoContinue>{}: plain braces give an auto parameter nothing to deduce from.
  const auto aucList = [](const auto& l) {
    return listed([](std::string& o, const auto& x) { showListAutoContinue(o, x); }, l);
  };
  // One element with a timeout and one without, so a single list shows both "Just 30" and
  // "Nothing". The list of lists uses it again beside an empty inner list.
  const std::vector<AutoContinue> twoAuc{AUC("a1", 30), AUC("a2", std::nullopt)};
  // Timeout 0 must print as "Just 0", apart from the "Nothing" of an absent timeout, and
  // 4294967295 is the largest 32-bit unsigned value, which a signed conversion would spoil. A
  // negative coordinate stays bare inside a record field, as in "_pt_y = -3.0".
  expectRows({
      {"connection", showConnection(Cn("n1", "g2")), R"(Cn {_cn_start = "n1", _cn_end = "g2"})"},
      {"connection at 10", at(10, showsPrecConnection, Cn("n1", "g2")), R"(Cn {_cn_start = "n1", _cn_end = "g2"})"},
      {"connection at 11", at(11, showsPrecConnection, Cn("n1", "g2")), R"((Cn {_cn_start = "n1", _cn_end = "g2"}))"},
      {"connection list",
       listed([](std::string& o, const auto& l) { showListConnection(o, l); },
              ConnectionList{Cn("n1", "g2"), Cn("g2", "n3")}),
       R"([Cn {_cn_start = "n1", _cn_end = "g2"},Cn {_cn_start = "g2", _cn_end = "n3"}])"},
      {"empty ids", showConnection(Cn("", "")), R"(Cn {_cn_start = "", _cn_end = ""})"},
      {"escaped ids", showConnection(Cn("a\"b", "c\\d")), R"(Cn {_cn_start = "a\"b", _cn_end = "c\\d"})"},
      {"point", showPoint(Point{12.5, -3.0}), "Point {_pt_x = 12.5, _pt_y = -3.0}"},
      {"point in exponent form", showPoint(Point{0.0, 1e7}), "Point {_pt_x = 0.0, _pt_y = 1.0e7}"},
      {"point with negative zero", showPoint(Point{0.01, -0.0}), "Point {_pt_x = 1.0e-2, _pt_y = -0.0}"},
      {"point at 11", at(11, showsPrecPoint, Point{12.5, -3.0}), "(Point {_pt_x = 12.5, _pt_y = -3.0})"},
      {"point as a position", at(0, [](std::string& o, int p, const std::optional<Point>& v) {
         // The outer precedence is 0, so "Just" itself has no parentheses, yet the point behind it
         // has them, because optionalForm writes the value as an argument of "Just". The element
         // form therefore has to be one that takes a precedence, showsPrecPoint and not showPoint.
         optionalForm(o, p, v, showsPrecPoint);
       }, std::optional<Point>{Point{12.5, -3.0}}),
       "Just (Point {_pt_x = 12.5, _pt_y = -3.0})"},
      {"display node", showDisplayOnNewPageNode({"d1"}), R"(DisplayOnNewPageNode {_donp_id = "d1"})"},
      {"random next", showRandomNext({"r1"}), R"(RandomNext {_rndnxt_id = "r1"})"},
      {"display node at 11", at(11, showsPrecDisplayOnNewPageNode, DisplayOnNewPageNode{"d1"}),
       R"((DisplayOnNewPageNode {_donp_id = "d1"}))"},
      {"escaped random next", showRandomNext({"\u00E4" "1"}), R"(RandomNext {_rndnxt_id = "\228\&1"})"},
      {"auto-continue", showAutoContinue(AUC("a1", 30)), R"(AUC {_auc_id = "a1", _auc_timeout = Just 30})"},
      {"no timeout", showAutoContinue(AUC("a2", std::nullopt)), R"(AUC {_auc_id = "a2", _auc_timeout = Nothing})"},
      {"timeout 0", showAutoContinue(AUC("a3", 0)), R"(AUC {_auc_id = "a3", _auc_timeout = Just 0})"},
      {"largest timeout", showAutoContinue(AUC("a4", 4294967295u)),
       R"(AUC {_auc_id = "a4", _auc_timeout = Just 4294967295})"},
      {"auto-continue at 11", at(11, showsPrecAutoContinue, AUC("a2", std::nullopt)),
       R"((AUC {_auc_id = "a2", _auc_timeout = Nothing}))"},
      {"auto-continue list", aucList(twoAuc),
       R"([AUC {_auc_id = "a1", _auc_timeout = Just 30},AUC {_auc_id = "a2", _auc_timeout = Nothing}])"},
      {"empty list", aucList(std::vector<AutoContinue>{}), "[]"},
      {"list of lists",
       listed([&](std::string& o, const auto& ls) { listForm(o, ls, [](std::string& oo, const auto& l) { showListAutoContinue(oo, l); }); },
              std::vector<std::vector<AutoContinue>>{twoAuc, {}}),
       R"([[AUC {_auc_id = "a1", _auc_timeout = Just 30},AUC {_auc_id = "a2", _auc_timeout = Nothing}],[]])"},
      {"one-element list", listed([](std::string& o, const auto& l) { showListRandomNext(o, l); }, std::vector<RandomNext>{{"r1"}}),
       R"([RandomNext {_rndnxt_id = "r1"}])"},
  });
}

// References show where parentheses belong: they stand bare as list elements, as in [TxR "t1",TxR
// "t2"], but are wrapped as arguments, as in Just (ACR "a1") or ConnectionOverGoto (GR "g7") (BNR
// "n2").
TEST(TextformNodes, BranchNodesAndAlternativeContents) {
  // A single connection that runs over a goto, with the optional parts left empty, so the expected
  // text shows how an empty list, False and Nothing are written.
  const BNode n1 = BN("n1", {}, {ConnectionOverGoto{GR("g7"), BNR("n2")}}, "Start", false, std::nullopt, false, std::nullopt);
  // Together with a2 this covers both states of each varying field: references absent and present,
  // content filled and empty, timeout set and missing.
  const AltContent a1 = AC("a1", {}, "Too late", 30);
  const AltContent a2 = AC("a2", {TxR("t3")}, "", std::nullopt);
  const auto acList = [](const auto& l) {
    return listed([](std::string& o, const auto& x) { showListAltContent(o, x); }, l);
  };
  // The bare, parenthesised and list rows are built from this one string. A deliberate change to
  // the field order or spacing is made here once, though the rows with their own literals need the
  // same change.
  const std::string n1Form =
      R"(BN {_bn_name = "n1", _bn_textRelated = [], _bn_branchRelated = [ConnectionOverGoto (GR "g7") (BNR "n2")], _bn_content = "Start", _bn_displayOnNewPage = False, _bn_altContent = Nothing, _bn_randomNext = False, _bn_autoContinue = Nothing})";
  const std::string a1Form = R"(AC {_ac_id = "a1", _ac_textRelated = [], _ac_content = "Too late", _ac_timeout = Just 30})";
  const std::string a2Form = R"(AC {_ac_id = "a2", _ac_textRelated = [TxR "t3"], _ac_content = "", _ac_timeout = Nothing})";
  // The row on linking starts from a list holding t1 and adds t2 with withFront, so t2 is printed
  // first. In the escaped content the line feed becomes \n, and the e acute followed by the digit
  // 1 becomes \233\&1, where \& keeps the digit out of the number.
  expectRows({
      {"over a goto", showBNode(n1), n1Form},
      {"at 10", at(10, showsPrecBNode, n1), n1Form},
      {"at 11", at(11, showsPrecBNode, n1), "(" + n1Form + ")"},
      {"every field set",
       showBNode(BN("n2", {TxR("t1"), TxR("t2")}, {DirectConnection{BNR("n3")}}, "Go on", true, ACR("a1"), true, AUCR("ac1"))),
       R"(BN {_bn_name = "n2", _bn_textRelated = [TxR "t1",TxR "t2"], _bn_branchRelated = [DirectConnection (BNR "n3")], _bn_content = "Go on", _bn_displayOnNewPage = True, _bn_altContent = Just (ACR "a1"), _bn_randomNext = True, _bn_autoContinue = Just (AUCR "ac1")})"},
      {"two connections",
       showBNode(BN("n4", {}, {ConnectionOverGoto{GR("g1"), BNR("n5")}, DirectConnection{BNR("n6")}}, "", false,
                    std::nullopt, false, std::nullopt)),
       R"(BN {_bn_name = "n4", _bn_textRelated = [], _bn_branchRelated = [ConnectionOverGoto (GR "g1") (BNR "n5"),DirectConnection (BNR "n6")], _bn_content = "", _bn_displayOnNewPage = False, _bn_altContent = Nothing, _bn_randomNext = False, _bn_autoContinue = Nothing})"},
      {"escaped content",
       showBNode(BN("n", {}, {}, "Say \"hi\"\\\n\u00E9" "1", false, std::nullopt, false, std::nullopt)),
       R"(BN {_bn_name = "n", _bn_textRelated = [], _bn_branchRelated = [], _bn_content = "Say \"hi\"\\\n\233\&1", _bn_displayOnNewPage = False, _bn_altContent = Nothing, _bn_randomNext = False, _bn_autoContinue = Nothing})"},
      {"linking adds in front",
       showBNode(BN("n", TextFillInReferences{TxR("t1")}.withFront(TxR("t2")), {}, "", false, std::nullopt,
                    false, std::nullopt)),
       R"(BN {_bn_name = "n", _bn_textRelated = [TxR "t2",TxR "t1"], _bn_branchRelated = [], _bn_content = "", _bn_displayOnNewPage = False, _bn_altContent = Nothing, _bn_randomNext = False, _bn_autoContinue = Nothing})"},
      {"alternative with timeout", showAltContent(a1), a1Form},
      {"alternative without timeout", showAltContent(a2), a2Form},
      {"alternative at 11", at(11, showsPrecAltContent, a1), "(" + a1Form + ")"},
      {"largest timeout", showAltContent(AC("a", {}, "", 4294967295u)),
       R"(AC {_ac_id = "a", _ac_textRelated = [], _ac_content = "", _ac_timeout = Just 4294967295})"},
      {"alternative list", acList(std::vector{a1, a2}), "[" + a1Form + "," + a2Form + "]"},
      {"list of lists",
       listed([](std::string& o, const auto& ls) { listForm(o, ls, [](std::string& oo, const auto& l) { showListAltContent(oo, l); }); },
              std::vector<std::vector<AltContent>>{{a1}, {}}),
       "[[" + a1Form + "],[]]"},
      {"branch-node list", listed([](std::string& o, const auto& l) { showListBNode(o, l); }, FrontList<BNode>{n1, n1}),
       "[" + n1Form + "," + n1Form + "]"},
      {"empty branch-node list", listed([](std::string& o, const auto& l) { showListBNode(o, l); }, FrontList<BNode>{}),
       "[]"},
  });
}

// An absent mark and an empty mark are different values and must stay apart in the output: g1
// prints "Nothing" and g2 prints Just "".
TEST(TextformNodes, GotosAndTextFillIns) {
  const Goto g7 = G("Go on", {TxR("t1"), TxR("t2")}, "g7", "loop", position(12.5, 3.0));
  // The position here is known to be absent, which prints "Nothing". That differs from a position
  // whose reading fails, which throws instead of printing.
  const Goto g1 = G("", {}, "g1", std::nullopt, std::optional<Point>{});
  // The whole number 120 is converted to a double on the way in, so it is expected as 120.0.
  const Goto g2 = G("Back", {TxR("t3")}, "g2", "", position(-3.5, 120));
  const TextFillIn t1 = Tx("Hello", "who", "t1", std::nullopt);
  // The content holds real quotes and a real line feed, which must come out as \" and \n, so that
  // the form stays on one line.
  const TextFillIn t2 = Tx("Say \"hi\"\nthen go", "greet", "t2", "texts/greet.html");
  const std::string g1Form = R"(G {_g_option = "", _g_related = [], _g_id = "g1", _g_mark = Nothing, _g_position = Nothing})";
  const std::string g2Form =
      R"(G {_g_option = "Back", _g_related = [TxR "t3"], _g_id = "g2", _g_mark = Just "", _g_position = Just (Point {_pt_x = -3.5, _pt_y = 120.0})})";
  const std::string t1Form = R"(Tx {_tx_content = "Hello", _tx_name = "who", _tx_id = "t1", _tx_link = Nothing})";
  const std::string t2Form =
      R"(Tx {_tx_content = "Say \"hi\"\nthen go", _tx_name = "greet", _tx_id = "t2", _tx_link = Just "texts/greet.html"})";
  const auto gotoList = [](const auto& l) { return listed([](std::string& o, const auto& x) { showListGoto(o, x); }, l); };
  // In the row with decimal escapes the same character occurs twice with different results: before
  // a space it is plain \233, before the digit 2 it is \233\&2.
  expectRows({
      {"every field", showGoto(g7),
       R"(G {_g_option = "Go on", _g_related = [TxR "t1",TxR "t2"], _g_id = "g7", _g_mark = Just "loop", _g_position = Just (Point {_pt_x = 12.5, _pt_y = 3.0})})"},
      {"bare goto", showGoto(g1), g1Form},
      {"bare goto at 10", at(10, showsPrecGoto, g1), g1Form},
      {"bare goto at 11", at(11, showsPrecGoto, g1), "(" + g1Form + ")"},
      {"empty mark, negative coordinate", showGoto(g2), g2Form},
      {"coordinates in exponent form", showGoto(G("", {}, "g", std::nullopt, position(1e7, 0.01))),
       R"(G {_g_option = "", _g_related = [], _g_id = "g", _g_mark = Nothing, _g_position = Just (Point {_pt_x = 1.0e7, _pt_y = 1.0e-2})})"},
      {"goto list", gotoList(std::vector{g1, g2}), "[" + g1Form + "," + g2Form + "]"},
      {"empty goto list", gotoList(std::vector<Goto>{}), "[]"},
      {"list of lists",
       listed([](std::string& o, const auto& ls) { listForm(o, ls, [](std::string& oo, const auto& l) { showListGoto(oo, l); }); },
              std::vector<std::vector<Goto>>{{g1}, {}}),
       "[[" + g1Form + "],[]]"},
      {"fill-in", showTextFillIn(t1), t1Form},
      {"fill-in with link and escapes", showTextFillIn(t2), t2Form},
      {"fill-in with decimal escapes", showTextFillIn(Tx("caf\u00E9 1\u00E9" "2", "na\\me", "t3", std::nullopt)),
       R"(Tx {_tx_content = "caf\233 1\233\&2", _tx_name = "na\\me", _tx_id = "t3", _tx_link = Nothing})"},
      {"fill-in at 11", at(11, showsPrecTextFillIn, t1), "(" + t1Form + ")"},
      {"fill-in list", listed([](std::string& o, const auto& l) { showListTextFillIn(o, l); }, std::vector{t1, t2}),
       "[" + t1Form + "," + t2Form + "]"},
      {"empty fill-in list", listed([](std::string& o, const auto& l) { showListTextFillIn(o, l); }, std::vector<TextFillIn>{}),
       "[]"},
  });
}

/// A coordinate whose reading fails.
Deferred<double> unreadable() {
  // The lambda runs when the value is asked for, so building the point does not throw. The return
  // type has to be written out, because a body that just throws would be deduced as returning
  // void.
  return Deferred<double>::later([]() -> double { throw Failure("unreadable coordinate"); });
}

// A failure in the middle of a form does not take back what was already appended. The cases fix
// exactly how far the output gets, so reading a deferred value earlier, or building the text aside
// and appending it at the end, would break them.
TEST(TextformNodes, UnreadablePositionFailsWhereTheOutputReachesIt) {
  // The text stops right after "_g_position = ", since neither "Nothing" nor "Just" can be chosen
  // before the position has been read.
  const std::string front = R"(G {_g_option = "Go on", _g_related = [TxR "t1",TxR "t2"], _g_id = "g7", _g_mark = Just "loop", _g_position = )";
  // The other fields are the same in each case, so the expected texts differ just by the position
  // and the precedence.
  const auto gotoWith = [](Deferred<std::optional<Point>> p) {
    return G("Go on", {TxR("t1"), TxR("t2")}, "g7", "loop", std::move(p));
  };
  // Here the whole position fails, so not even "Just" appears. With a failing coordinate the point
  // itself is known, and "Just (Point {_pt_x = " is already written when the failure comes.
  const auto failingPosition =
      Deferred<std::optional<Point>>::later([]() -> std::optional<Point> { throw Failure("unreadable transform"); });
  struct Case {
    std::string what;
    Goto g;
    int prec;
    // What the form itself has appended up to the failure, without the text that was in the output
    // beforehand.
    std::string before;
  };
  // At 11 the opening parenthesis is expected and the closing one is not: it is written before the
  // fields, and the failure comes before the end is reached.
  const std::vector<Case> cases{
      {"the position", gotoWith(failingPosition), 0, front},
      {"the x coordinate", gotoWith(std::optional<Point>{Point{unreadable(), 3.0}}), 0, front + "Just (Point {_pt_x = "},
      {"the y coordinate", gotoWith(std::optional<Point>{Point{12.5, unreadable()}}), 0,
       front + "Just (Point {_pt_x = 12.5, _pt_y = "},
      {"the position at 11", gotoWith(failingPosition), 11, "(" + front},
  };
  for (const Case& c : cases) {
    // The output starts with some text, so the check below also shows that a failing form leaves
    // earlier output alone.
    std::string out = "in front ";
    // The exception is caught by the macro, which lets the partial output be compared afterwards.
    // Both checks are non-fatal, so the remaining cases still run after a mismatch.
    EXPECT_THROW(showsPrecGoto(out, c.prec, c.g), Failure) << c.what;
    EXPECT_EQ(out, "in front " + c.before) << c.what;
  }
}

// The same rule seen through a list: elements are written one after the other, straight into the
// output, and the first failing one ends the writing.
TEST(TextformNodes, DeferredValuesAreReadOnlyWhenReached) {
  // The y coordinate could be read without trouble and would give 2.0. It is there to show that it
  // is not asked for once x has failed.
  const Point p{unreadable(), Deferred<double>::later([] { return 2.0; })};
  const Goto bad = G("", {}, "g2", std::nullopt, std::optional<Point>{p});
  const Goto good = G("", {}, "g1", std::nullopt, position(1, 2));
  std::string out;
  // The good goto in front must appear in full. The one behind the failing element must leave no
  // trace, nor may the closing bracket.
  EXPECT_THROW(showListGoto(out, std::vector{good, bad, good}), Failure);
  // Two adjacent literals that join into one text: the first ends with the comma after the
  // finished element, the second breaks off where x would have been written.
  EXPECT_EQ(out,
            R"([G {_g_option = "", _g_related = [], _g_id = "g1", _g_mark = Nothing, _g_position = Just (Point {_pt_x = 1.0, _pt_y = 2.0})},)"
            R"(G {_g_option = "", _g_related = [], _g_id = "g2", _g_mark = Nothing, _g_position = Just (Point {_pt_x = )");
  // Fails if a point's coordinates are both read before the first is written.
  EXPECT_FALSE(p._pt_y.settled());
}

}  // namespace
}  // namespace bp
