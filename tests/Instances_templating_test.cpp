// Filling a node's displayable text from its connected text fill-ins.

#include <gtest/gtest.h>

#include <ranges>

#include "Instances_support.h"

namespace bp {
namespace {

using namespace bp::test;

/// The filled text of a branch node with `content`, referencing the given ids front to back, in
/// node maps holding `fills` (inserted in list order).
std::string filled(std::string content, std::vector<std::string> references, std::vector<TextFillIn> fills) {
  BNode b = bnode("B1", std::move(content));
  b._bn_textRelated = FrontList<TextFillInReference>::fromRange(references | std::views::transform(TxR));
  std::vector<Meaningfull> nodes;
  for (TextFillIn& f : fills) nodes.push_back(IsTextFillIn(std::move(f)));
  return runStep(templatedContentOf(pureResult(b)), storeOf(nodes)).result;
}

struct FillCase {
  std::string content;
  std::vector<std::string> references;
  std::vector<TextFillIn> fills;
  std::string expected;
};

TEST(Templating, PlaceholderFillingTable) {
  const TextFillIn who = fillIn("t1", "who", "World");
  const std::vector<FillCase> cases = {
      {"a &lt; b &amp;&amp; c &gt; d", {}, {}, "a < b &amp;&amp; c > d"},
      {"&lt;&gt;", {}, {}, "<>"},
      {"&&lt;", {}, {}, "&<"},
      {"&amp;lt; &#62; &LT;", {}, {}, "&amp;lt; &#62; &LT;"},
      {"Hello ${who}!", {"t1"}, {who}, "Hello World!"},
      {"${ who} ${Who} ${who", {"t1"}, {who}, "${ who} ${Who} ${who"},  // names must match exactly
      {"Hello ${who}!", {"nowhere"}, {who}, "Hello ${who}!"},           // a reference stored nowhere
      {"Hello ${who}!", {}, {who}, "Hello ${who}!"},                    // a fill-in that is not referenced
      {"${a}${a}${b}", {"ta", "tb"}, {fillIn("ta", "a", "x"), fillIn("tb", "b", "y")}, "xxy"},
      // The first fill-in of a name fills every placeholder of it.
      {"${a}-${a}", {"t1", "t2"}, {fillIn("t1", "a", "1"), fillIn("t2", "a", "2")}, "1-1"},
      // Under one id the fill-in stored last comes first.
      {"${a}", {"t"}, {fillIn("t", "a", "old"), fillIn("t", "a", "new")}, "new"},
      // Inserted text is searched for the placeholders of the fill-ins after it only.
      {"${a}", {"ta", "tb"}, {fillIn("ta", "a", "[${b}]"), fillIn("tb", "b", "B")}, "[B]"},
      {"${a}", {"tb", "ta"}, {fillIn("ta", "a", "[${b}]"), fillIn("tb", "b", "B")}, "[${b}]"},
      {"${a}", {"ta"}, {fillIn("ta", "a", "(${a})")}, "(${a})"},
      {"${a}", {"ta", "ta"}, {fillIn("ta", "a", "(${a})")}, "((${a}))"},
      // A fill-in's content is inserted unchanged, escapes included; the node's own text is unescaped first.
      {"${a} &lt;", {"ta"}, {fillIn("ta", "a", "&lt;")}, "&lt; <"},
      {"${a}", {"ta"}, {fillIn("ta", "a", "${")}, "${"},
      // Names are not parsed: the needle "${}${}" is found once, at the start.
      {"${}${}${}", {"t"}, {fillIn("t", "}${", "X")}, "X${}"},
      {"${}", {"t"}, {fillIn("t", "", "empty")}, "empty"},
      {"&lt;${a}&gt;", {"ta"}, {fillIn("ta", "a", "b")}, "<b>"},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(filled(c.content, c.references, c.fills), c.expected);
  }
}

TEST(Templating, TheDisplayableTextOfEachKind) {
  Goto g = gotoNode("G1", "go ${a}");
  g._g_related = {TxR("ta")};
  AltContent a = altContent("A1", "alt ${a}");
  a._ac_textRelated = {TxR("ta")};
  const MeaningfullNodes store = storeOf({IsTextFillIn(fillIn("ta", "a", "x"))});
  EXPECT_EQ(runStep(templatedContentOf(pureResult(IsGoto(g))), store).result, "go x");
  EXPECT_EQ(runStep(templatedContentOf(pureResult(a)), store).result, "alt x");
  for (const Meaningfull& m : {IsTextFillIn(fillIn("ta", "a", "x")), IsDisplayOnNewPageNode({"D"}), IsRandomNext({"R"}),
                               IsAutoContinue(AUC("U", 1))})
    EXPECT_EQ(runStep(templatedContentOf(pureResult(m)), store).result, "");
}

TEST(Templating, TheStepRunsOnceWithItsLogAndMaps) {
  auto runs = std::make_shared<int>(0);
  Ran<std::string> o = runStep(templatedContentOf(countedStep(IsBNode(bnode("B1", "&gt;")), {"n"}, runs)),
                                   storeOf({IsRandomNext({"R"})}));
  EXPECT_EQ(*runs, 1);
  EXPECT_EQ(o.result, ">");
  EXPECT_EQ(logLines(o.log), (std::vector<std::string>{"n"}));
  EXPECT_EQ(describeStore(o.nodes), (std::vector<std::string>{"R: RandomNext R"}));
}

TEST(Templating, ApplyTemplateAndTheLookupsOfFillIns) {
  BNode b = bnode("B1", "${a} &lt;");
  b._bn_textRelated = {TxR("ta"), TxR("none"), TxR("ta")};
  const MeaningfullNodes store = storeOf({IsTextFillIn(fillIn("ta", "a", "1")), IsTextFillIn(fillIn("ta", "a", "2"))});
  EXPECT_EQ(runStep(applyTemplate(pureResult(b)), store).result._bn_content, "2 <");
  EXPECT_EQ(runStep(applyTemplate(pureResult(IsBNode(b))), store).result.index(), 0u);

  std::vector<TextFillIn> fills = runStep(getTextRelatedMa(pureResult(b)), store).result;
  std::vector<std::string> contents;
  for (const TextFillIn& f : fills) contents.push_back(f._tx_content);
  EXPECT_EQ(contents, (std::vector<std::string>{"2", "1", "2", "1"}));
  EXPECT_TRUE(runStep(resolveTextRelated(pureResult(IsRandomNext({"ta"}))), store).result.empty());

  EXPECT_EQ(runStep(findTextFillin(pureResult(std::string("ta"))), store).result->_tx_content, "2");
  EXPECT_FALSE(runStep(findTextFillin(pureResult(std::string("tb"))), store).result.has_value());
}

TEST(Templating, ReplaceAllTakesOccurrencesLeftToRightWithoutOverlap) {
  EXPECT_EQ(replaceAll("aa", "b", "aaaaa"), "bba");
  EXPECT_EQ(replaceAll("ab", "ab-ab", "abab"), "ab-abab-ab");
  EXPECT_EQ(replaceAll("x", "y", ""), "");
  EXPECT_EQ(replaceAll("long needle", "y", "short"), "short");
}

TEST(Templating, ReplaceAllWithinStopsAtTheLimit) {
  // "xAyAz" with A = "12345" is 13 bytes: a limit of 13 gives it, 12 gives nothing, also when the
  // limit falls inside a replacement, inside the text between, or in the tail.
  EXPECT_EQ(replaceAllWithin(13, "A", "12345", "xAyAz"), "x12345y12345z");
  for (std::size_t limit : {12u, 7u, 6u, 1u, 0u}) EXPECT_EQ(replaceAllWithin(limit, "A", "12345", "xAyAz"), std::nullopt) << limit;
  EXPECT_EQ(replaceAllWithin(3, "A", "", "xAyAz"), "xyz");
  EXPECT_EQ(replaceAllWithin(2, "A", "", "xAyAz"), std::nullopt);
}

TEST(Templating, AFillingStartsFromTheTextAndEachContentAsOftenAsItIsAskedFor) {
  // "${a}" stands three times (the "&lt;" restored first cannot hide one), "${b}" never: b counts once.
  BNode b = bnode("B1", "${a}&lt;${a}${a}${a");
  b._bn_textRelated = FrontList<TextFillInReference>::fromRange(std::vector{TxR("ta"), TxR("tb")});
  const MeaningfullNodes store = storeOf({IsTextFillIn(fillIn("ta", "a", "12345")), IsTextFillIn(fillIn("tb", "b", "xy"))});
  EXPECT_EQ(fillIngredients(IsBNode(b), store), std::string("${a}<${a}${a}${a").size() + 3 * 5 + 2);
  EXPECT_EQ(occurrences("aa", "aaaaa"), 2u);
  EXPECT_EQ(occurrences("x", ""), 0u);
}

TEST(Templating, FilledTextsTakeTheirSizeFromOneBudget) {
  EXPECT_EQ(fillBudget(1000, "d.fodg").total, 4000u + (1u << 20));
  EXPECT_EQ(fillBudget(1000, "d.fodg").left, 4000u + (1u << 20));
  EXPECT_EQ(fillBudget(std::size_t(-1) / 2, "d.fodg").total, std::size_t(-1));  // no overflow

  // Each fill-in holds the next one's placeholder twice: "${a}" grows to 8 and 16 bytes on its way
  // to four copies of "x". Every text on the way must fit in what is left.
  const std::vector<TextFillIn> fills = {fillIn("ta", "a", "${b}${b}"), fillIn("tb", "b", "${c}${c}"),
                                         fillIn("tc", "c", "x")};
  FillBudget budget{20, 20, "d.fodg"};
  EXPECT_EQ(substituteFillIns(fills, "${a}", budget), "xxxx");
  EXPECT_EQ(budget.left, 16u);
  EXPECT_EQ(substituteFillIns(fills, "${a}", budget), "xxxx");  // 16 bytes on the way: just fits
  EXPECT_EQ(budget.left, 12u);
  const auto failureOf = [](const std::vector<TextFillIn>& f, const std::string& text, FillBudget& b) -> std::string {
    try {
      substituteFillIns(f, text, b);
    } catch (const Failure& failure) {
      return failure.what();
    }
    return "no failure";
  };
  EXPECT_EQ(failureOf(fills, "${a}", budget),
            "cannot fill placeholders in drawing 'd.fodg': the text of fill-in 'b' (shape 'tb') makes the filled "
            "texts larger than 20 bytes");
  // A text that does not fit before any fill-in is applied names none.
  FillBudget small{3, 3, "d.fodg"};
  EXPECT_EQ(failureOf(fills, "abcd", small), "cannot fill placeholders in drawing 'd.fodg': the filled texts are larger than 3 bytes");
}

}  // namespace
}  // namespace bp
