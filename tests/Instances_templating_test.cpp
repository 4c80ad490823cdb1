// Filling a node's displayable text from its connected text fill-ins.

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <ranges>
#include <string_view>
#include <utility>

#include "Instances/Placeholders.h"
#include "Instances_support.h"

namespace bp {
namespace {

using namespace bp::test;

/// The filled text of a branch node with `content`, referencing the given ids front to back, in
/// node maps holding `fills` (inserted in list order).
std::string filled(std::string content, std::vector<std::string> references, std::vector<TextFillIn> fills) {
  BNode b = bnode("B1", std::move(content));
  b._bn_textRelated = TextFillInReferences::fromRange(references | std::views::transform(TxR));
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
  for (const TextFillIn& f : fills) contents.push_back(f._tx_content.str());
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

TEST(Templating, OccurrencesAreCountedWithoutOverlap) {
  EXPECT_EQ(occurrences("aa", "aaaaa"), 2u);
  EXPECT_EQ(occurrences("x", ""), 0u);
}

TEST(Templating, APlaceholdersStartIsFoundWhereverMarksCrowd) {
  // Texts of "$", "{" and a letter, long runs of "$" among them: each start of "${" from each
  // place on, as a plain search finds it.
  std::mt19937 random(20270103);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (std::size_t n = random() % 120; n > 0; --n) {
      const char c = "${x"[random() % 3];
      text.append(random() % 8 == 0 ? 1 + random() % 40 : 1, c);
    }
    for (std::size_t from = 0; from <= text.size(); ++from) {
      std::uint64_t steps = 0;
      ASSERT_EQ(findOpening(text, from, steps), text.find("${", from)) << text << " from " << from;
    }
  }
}

/// The fill-ins applied one after another, each a replacement of all occurrences of its
/// placeholder: what filling must give, however it goes about it.
std::string appliedInOrder(const std::vector<TextFillIn>& fills, std::string text) {
  for (const TextFillIn& f : fills) text = replaceAll("${" + f._tx_name + "}", f._tx_content, text);
  return text;
}

TEST(Templating, FillingGivesWhatTheFillInsAppliedInOrderGive) {
  // Texts, names and contents drawn from the characters that make placeholders, so that contents
  // complete, frame, join and hide placeholders in every way; names are mostly plain, sometimes not.
  std::mt19937 random(20261229);
  const auto pick = [&](std::string_view alphabet, std::size_t most) {
    std::string s;
    for (std::size_t n = random() % (most + 1); n > 0; --n) s += alphabet[random() % alphabet.size()];
    return s;
  };
  const std::vector<std::string> plainNames = {"a", "b", "ab", ""};
  for (int round = 0; round < 20000; ++round) {
    std::vector<TextFillIn> fills;
    for (std::size_t n = random() % 5; n > 0; --n) {
      const std::string name = random() % 10 == 0 ? pick("ab${}", 3) : plainNames[random() % plainNames.size()];
      fills.push_back(fillIn("t", name, pick("ab${}x", 6)));
    }
    const std::string text = pick("ab${}x", 14);
    FillBudget unlimited = unlimitedFillBudget();
    ASSERT_EQ(substituteFillIns(fills, text, unlimited), appliedInOrder(fills, text)) << text << " round " << round;
  }
  // Many fill-ins, each filling its own placeholder, in one pass; and the same with one content
  // that makes another's placeholder, fill-in by fill-in.
  std::vector<TextFillIn> many;
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    many.push_back(fillIn("t" + std::to_string(i), "n" + std::to_string(i), "<" + std::to_string(i) + ">"));
    text += "${n" + std::to_string(i) + "} ";
  }
  FillBudget unlimited = unlimitedFillBudget();
  EXPECT_EQ(substituteFillIns(many, text, unlimited), appliedInOrder(many, text));
  many[10]._tx_content = "${n1999}";
  EXPECT_EQ(substituteFillIns(many, text, unlimited), appliedInOrder(many, text));
}

/// The records of `lists`, each read `times` over in its stored order, newest first, as a node's
/// row of equal references reads them, and the same records one after another.
struct Readings {
  FillInSequence sequence;
  std::vector<TextFillIn> inOrder;
};
Readings readingsOf(const std::vector<std::pair<const FrontList<TextFillIn>*, std::size_t>>& lists) {
  Readings r;
  for (const auto& [list, times] : lists) {
    r.sequence.append(*list, times);
    for (std::size_t t = 0; t < times; ++t) r.inOrder.insert(r.inOrder.end(), list->begin(), list->end());
  }
  return r;
}

/// The fill-ins applied one after another, stopping once no "${" is left (none can fill anything
/// then); nothing when a text on the way is longer than `limit`.
std::optional<std::string> filledInOrderWithin(const std::vector<TextFillIn>& fills, std::string text, std::size_t limit) {
  std::optional<std::string> t = std::move(text);
  for (const TextFillIn& f : fills) {
    if (t->find("${") == std::string::npos) break;
    t = replaceAllWithin(limit, "${" + f._tx_name + "}", f._tx_content, *t);
    if (!t) break;
  }
  return t;
}

TEST(Templating, TheTextsOfADrawingShareWhatIsWorkedOutOnceAndEachGetsItsOwnFilling) {
  // One filler fills many texts from lists stored once and named by rows of references, as the
  // texts of a drawing are: the placeholders of a content, the names of a list and a content filled
  // by the same fill-ins after it are worked out once, and each text still gets what its fill-ins
  // applied one after another give. Contents are shared between lists (a linked file), some long
  // enough to be kept for the texts after, and names are sometimes met only in later lists.
  std::mt19937 random(20270102);
  const std::vector<std::string> names = {"a", "b", "c", "ab", "", "n$1", "a}${b", "a{"};
  const std::vector<std::string> pieces = {"${a}", "${b}", "${c}", "${ab}", "${}", "${x}", "w", " ", "${n$1}", "$", "}"};
  for (int drawing = 0; drawing < 200; ++drawing) {
    const std::size_t kinds = drawing % 2 == 0 ? pieces.size() : 8;  // half the drawings without stray marks
    const auto piecesOf = [&](std::size_t most) {
      std::string t;
      for (std::size_t n = random() % (most + 1); n > 0; --n) t += pieces[random() % kinds];
      return t;
    };
    std::vector<SharedText> contents;
    for (int k = 0; k < 4; ++k) contents.emplace_back(piecesOf(random() % 3 == 0 ? 200 : 4));
    std::vector<FrontList<TextFillIn>> lists(4);
    for (std::size_t l = 0; l < lists.size(); ++l)
      for (std::size_t n = 1 + random() % 3; n > 0; --n)
        lists[l].pushFront(Tx(contents[random() % contents.size()], names[random() % names.size()], "t" + std::to_string(l), std::nullopt));
    TextFiller filler(unlimitedFillBudget());
    if (drawing % 3 == 0) {
      FillInSequence every;
      for (const auto& l : lists) every.append(l);
      filler.expect(every);
    }
    for (int text = 0; text < 30; ++text) {
      std::vector<std::pair<const FrontList<TextFillIn>*, std::size_t>> runs;
      for (std::size_t n = random() % 4; n > 0; --n) runs.emplace_back(&lists[random() % lists.size()], 1 + random() % 3);
      const Readings r = readingsOf(runs);
      const std::string own = piecesOf(6);
      // Texts that the fill-ins multiply past a megabyte are left out.
      const std::optional<std::string> expected = filledInOrderWithin(r.inOrder, own, 1 << 20);
      if (!expected) continue;
      SCOPED_TRACE("drawing " + std::to_string(drawing) + " text " + std::to_string(text) + ": " + own);
      ASSERT_TRUE(filler.fill(r.sequence, own) == *expected);
    }
  }
}

/// The fill-ins applied one after another, each text on the way measured: the largest, and the
/// fill-in whose placeholders first take a text past `limit` (or, when the text itself is larger,
/// the first fill-in). A text without fill-ins or without "${" is the drawing's own: nothing is measured.
struct InOrder {
  std::string text;
  std::size_t largest = 0;
  std::optional<std::string> passedBy;  // the id of the fill-in
  bool itself = false;                  // whether the text itself is larger
};
InOrder appliedInOrderWithin(const std::vector<TextFillIn>& fills, std::string text, std::size_t limit) {
  InOrder o{text, text.size(), std::nullopt};
  if (fills.empty() || text.find("${") == std::string::npos) return InOrder{text, 0, std::nullopt};
  if (text.size() > limit) o.passedBy = fills.front()._tx_id, o.itself = true;
  for (const TextFillIn& f : fills) {
    o.text = replaceAll("${" + f._tx_name + "}", f._tx_content, o.text);
    o.largest = std::max(o.largest, o.text.size());
    if (!o.passedBy && o.text.size() > limit) o.passedBy = f._tx_id;
  }
  return o;
}

/// The failure message of filling `text` within `limit` bytes, or the filled text.
std::string filledWithin(const std::vector<TextFillIn>& fills, const std::string& text, std::size_t limit) {
  FillBudget budget = fillBudget("d.fodg", limit);
  try {
    return "filled: " + substituteFillIns(fills, text, budget);
  } catch (const Failure& failure) {
    return failure.what();
  }
}

/// The message of a text made larger than `limit` by the fill-in `f`, or (`itself`) of a text
/// larger than `limit` before `f`, its first fill-in, is applied.
std::string passedMessage(const TextFillIn& f, std::size_t limit, bool itself = false) {
  const std::string fillIn = "fill-in '" + f._tx_name + "' (shape '" + f._tx_id + "')";
  return "cannot fill placeholders in drawing 'd.fodg': " + (itself ? "the text that " + fillIn + " fills" : "the text of " + fillIn) +
         " makes the filled texts larger than " + std::to_string(limit) + " bytes";
}

TEST(Templating, TheCeilingRefusesExactlyWhereTheFillInsAppliedInOrderPassIt) {
  // "${a}" makes "${b}" and "${b}" makes nothing: the three placeholders of a stay 12 bytes, then
  // vanish, before c adds 6. In this order no text on the way is longer than the 16 bytes of the
  // text itself; with c applied first, the text is 22 bytes from then on.
  const TextFillIn a = fillIn("ta", "a", "${b}"), b = fillIn("tb", "b", ""), c = fillIn("tc", "c", "0123456789");
  const std::string text = "${a}${a}${a}${c}";
  for (std::size_t limit = 16; limit <= 21; ++limit) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(filledWithin({a, b, c}, text, limit), "filled: 0123456789");
    EXPECT_EQ(filledWithin({c, b, a}, text, limit), passedMessage(c, limit));
  }
  EXPECT_EQ(filledWithin({c, b, a}, text, 22), "filled: ${b}${b}${b}0123456789");
  EXPECT_EQ(filledWithin({a, b, c}, text, 15), passedMessage(a, 15, true));

  // Random fill-ins whose contents hold each other's placeholders, with budgets at the largest text
  // that applying them one after another makes on the way, and one byte less. Half the rounds have
  // no stray "$", "{" or "}", so that no content makes a placeholder with the text around it.
  std::mt19937 random(20261230);
  const std::vector<std::string> names = {"a", "b", "c", "d", "ab", ""};
  const std::vector<std::string> pieces = {"${a}", "${b}", "${c}", "${d}", "${ab}", "${}", "x", "yz", "$", "{", "}", "${"};
  std::size_t kinds = pieces.size();
  const auto piecesOf = [&](std::size_t most) {
    std::string s;
    for (std::size_t n = random() % (most + 1); n > 0; --n) s += pieces[random() % kinds];
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    kinds = round % 2 == 0 ? pieces.size() : 8;
    std::vector<TextFillIn> fills;
    for (std::size_t n = 1 + random() % 8; n > 0; --n) {
      const std::string name = random() % 20 == 0 ? "a}${" : names[random() % names.size()];
      fills.push_back(fillIn("t" + std::to_string(fills.size()), name, piecesOf(4)));
    }
    const std::string text = piecesOf(8);
    const InOrder whole = appliedInOrderWithin(fills, text, std::numeric_limits<std::size_t>::max());
    SCOPED_TRACE(text + " round " + std::to_string(round));
    ASSERT_EQ(filledWithin(fills, text, whole.largest), "filled: " + whole.text);
    if (whole.largest == 0) continue;
    const InOrder tight = appliedInOrderWithin(fills, text, whole.largest - 1);
    const TextFillIn* culprit = nullptr;
    for (const TextFillIn& f : fills)
      if (f._tx_id == *tight.passedBy) culprit = &f;
    ASSERT_EQ(filledWithin(fills, text, whole.largest - 1), passedMessage(*culprit, whole.largest - 1, tight.itself));
  }
}

TEST(Templating, ListsReadOverAndOverGiveWhatTheFillInsAppliedInOrderGive) {
  // A list that a row of equal references names is read many times over. Readings that change
  // nothing, or that bring the text back to where the reading before began, are skipped; the rest
  // is filled as always: each text gets what its fill-ins applied one after another give. Names
  // and contents are drawn so that readings often change nothing, swap placeholders back and forth
  // ("a" making "${b}" and "b" making "${a}"), grow the text, or meet names that are not plain;
  // half the drawings have stray marks, so that the fill-ins go one after another.
  // Readings that bring the text to one of the same length but another each time: "a" made
  // "${b}", then "${c}", then "${b}" again... by expansion, and one fill-in after another after a
  // placeholder made around a content ("z" making "a" between "${" and "}").
  // Among fill-ins that fill nothing, every other reading's start is skipped over ("${b}" waits for
  // the third fill-in of the next reading, "${c}" for its first).
  const FrontList<TextFillIn> swaps{fillIn("t", "c", "${a}"), fillIn("t", "b", "${c}"), fillIn("t", "a", "${b}")};
  FrontList<TextFillIn> swapsAmongOthers{fillIn("t", "c", "${a}"), fillIn("t", "x", ""), fillIn("t", "b", "${c}"), fillIn("t", "a", "${b}")};
  std::vector<TextFillIn> others;
  for (int i = 0; i < 12; ++i) others.push_back(fillIn("t", "y" + std::to_string(i), ""));
  swapsAmongOthers.appendBack(FrontList<TextFillIn>::fromRange(others));
  const FrontList<TextFillIn> around{fillIn("u", "z", "c")};
  for (const FrontList<TextFillIn>* list : {&swaps, &std::as_const(swapsAmongOthers)})
    for (const std::string text : {"${c}", "${${z}}${c}"})
      for (std::size_t times = 1; times <= 12; ++times) {
        const Readings r = readingsOf({{&around, 1}, {list, times}});
        TextFiller filler(unlimitedFillBudget());
        EXPECT_EQ(filler.fill(r.sequence, text), *filledInOrderWithin(r.inOrder, text, 1 << 20))
            << text << " read " << times << " times";
      }

  std::mt19937 random(20270104);
  const std::vector<std::string> names = {"a", "b", "c", "a$", "x{"};
  const std::vector<std::string> pieces = {"${a}", "${b}", "${c}", "${a$}", "${x{}", "w", "$", "}"};
  for (int drawing = 0; drawing < 300; ++drawing) {
    const std::size_t kinds = drawing % 2 == 0 ? pieces.size() : 6;
    const auto piecesOf = [&](std::size_t most) {
      std::string t;
      for (std::size_t n = random() % (most + 1); n > 0; --n) t += pieces[random() % kinds];
      return t;
    };
    // Some lists are long, most of their fill-ins filling nothing, so that readings are skipped into.
    std::vector<FrontList<TextFillIn>> lists(3);
    for (std::size_t l = 0; l < lists.size(); ++l) {
      const bool isLong = random() % 3 == 0;
      for (std::size_t n = isLong ? 10 + random() % 12 : 1 + random() % 4; n > 0; --n) {
        const std::string name = isLong && random() % 3 > 0 ? "q" + std::to_string(random() % 20) : names[random() % names.size()];
        lists[l].pushFront(fillIn("t" + std::to_string(l), name, piecesOf(random() % 4 == 0 ? 3 : 1)));
      }
    }
    TextFiller filler(unlimitedFillBudget());
    for (int text = 0; text < 20; ++text) {
      std::vector<std::pair<const FrontList<TextFillIn>*, std::size_t>> runs;
      for (std::size_t n = 1 + random() % 3; n > 0; --n) runs.emplace_back(&lists[random() % lists.size()], 1 + random() % 60);
      const Readings r = readingsOf(runs);
      const std::string own = piecesOf(5);
      const std::optional<std::string> expected = filledInOrderWithin(r.inOrder, own, 1 << 20);
      if (!expected) continue;  // multiplied past a megabyte
      SCOPED_TRACE("drawing " + std::to_string(drawing) + " text " + std::to_string(text) + ": " + own);
      ASSERT_TRUE(filler.fill(r.sequence, own) == *expected);
    }
  }
}

TEST(Templating, AFilledContentKeptForTheTextsAfterIsFoundAgain) {
  // A content of two thousand placeholders, each filled with nothing, is kept filled for the texts
  // after: the second text with the same fill-ins copies it instead of going through its
  // placeholders again. It fits the room for kept contents, though it takes more than half of it.
  std::string rows;
  for (int i = 0; i < 2000; ++i) rows += "${b}x";
  const FrontList<TextFillIn> list{fillIn("t", "a", rows), fillIn("t", "b", "")};
  FillInSequence fills;
  fills.append(list);
  TextFiller filler(unlimitedFillBudget(), 3000);
  const auto workOf = [&] {
    const std::uint64_t before = filler.budget().workLeft;
    EXPECT_EQ(filler.fill(fills, "${a}"), std::string(2000, 'x'));
    return before - filler.budget().workLeft;
  };
  const std::uint64_t first = workOf(), second = workOf();
  EXPECT_LT(4 * second, first) << "first " << first << ", second " << second;
}

TEST(Templating, TheWorkOnARunsNamesIsChargedToItsOwnFillIns) {
  // A text filled from a list of one fill-in and one of a hundred thousand: telling their names
  // from the names of other texts is the work of the long list, and a bound that its work passes
  // names one of its fill-ins, not the first fill-in of the text.
  const FrontList<TextFillIn> shortList{fillIn("s", "a", "A")};
  FrontList<TextFillIn> longList;
  for (int i = 0; i < 100000; ++i) longList.pushFront(fillIn("l", "n" + std::to_string(i), "N"));
  FillInSequence fills, every;
  fills.append(shortList);
  fills.append(longList);
  every.append(shortList);
  every.append(longList);
  const auto filledWith = [&](std::uint64_t work) -> std::string {
    TextFiller filler(fillBudget("d.fodg", maxFilledGrowth, work));
    try {
      filler.expect(every);
      const std::uint64_t ready = filler.budget().workLeft;
      std::string text = filler.fill(fills, "${a}");
      return "filled with " + std::to_string(ready - filler.budget().workLeft) + ": " + text;
    } catch (const Failure& failure) {
      return failure.what();
    }
  };
  // The work of the filling alone, on an ample bound; then a bound that leaves it half of that.
  TextFiller ample(unlimitedFillBudget());
  ample.expect(every);
  const std::uint64_t names = std::numeric_limits<std::uint64_t>::max() - ample.budget().workLeft;
  const std::string filled = filledWith(std::numeric_limits<std::uint64_t>::max() / 2);
  ASSERT_TRUE(filled.starts_with("filled with ")) << filled;
  const std::uint64_t work = std::stoull(filled.substr(12));
  EXPECT_TRUE(filled.ends_with(": A")) << filled;
  const std::string refused = filledWith(names + work / 2);
  EXPECT_TRUE(refused.starts_with("cannot fill placeholders in drawing 'd.fodg': applying fill-in 'n")) << refused;
  EXPECT_NE(refused.find("(shape 'l')"), std::string::npos) << refused;
}

/// The failure message of filling `text` with `work` units, or the filled text.
std::string filledWithWork(const std::vector<TextFillIn>& fills, const std::string& text, std::uint64_t work) {
  FillBudget budget = fillBudget("d.fodg", maxFilledGrowth, work);
  try {
    return "filled: " + substituteFillIns(fills, text, budget);
  } catch (const Failure& failure) {
    return failure.what();
  }
}

TEST(Templating, TheWorkBoundRefusesWhatMultipliesAndLetsTheRestThrough) {
  // Work that does not multiply passes the bound of a small drawing easily: two thousand fill-ins
  // of a text, each filling its own placeholder once, and a megabyte searched for two thousand
  // names that are not plain and that it does not hold.
  const FillBudget small = fillBudgetFor("d.fodg", 4096);
  std::vector<TextFillIn> own, odd;
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    own.push_back(fillIn("t" + std::to_string(i), "n" + std::to_string(i), "<" + std::to_string(i) + ">"));
    odd.push_back(fillIn("o" + std::to_string(i), "n$" + std::to_string(i), "x"));
    text += "${n" + std::to_string(i) + "} ";
  }
  EXPECT_EQ(filledWithWork(own, text, small.workTotal), "filled: " + appliedInOrder(own, text));
  const std::string megabyte = std::string(1 << 20, 'm') + "${m}";
  EXPECT_EQ(filledWithWork(odd, megabyte, small.workTotal), "filled: " + megabyte);

  // Each fill-in applied to the whole text, a placeholder made around the first one making the
  // counts unsure: the work grows as the fill-ins times the text, and is refused, naming the
  // fill-in being applied; with a hundred times the work it is let through.
  std::vector<TextFillIn> chain = {fillIn("ta", "a", "n0")};
  for (int i = 1999; i >= 0; --i) chain.push_back(own[i]);
  const std::string unsure = "${${a}}" + text;
  const std::string refused = filledWithWork(chain, unsure, 5'000'000);
  EXPECT_TRUE(refused.starts_with("cannot fill placeholders in drawing 'd.fodg': applying fill-in 'n")) << refused;
  EXPECT_TRUE(refused.ends_with("takes the filling past 5000000 units of work")) << refused;
  EXPECT_TRUE(filledWithWork(chain, unsure, 500'000'000) == "filled: " + appliedInOrder(chain, unsure));

  // A text without placeholders costs no work, whatever its fill-ins.
  EXPECT_EQ(filledWithWork(own, "plain text", 0), "filled: plain text");
}

TEST(Templating, TheBoundsGrowWithWhatTheRunRead) {
  const FillBudget none = fillBudgetFor("d.fodg", 0), read = fillBudgetFor("d.fodg", 1'000'000'000);
  EXPECT_EQ(none.total, maxFilledGrowth);
  EXPECT_EQ(read.total, maxFilledGrowth + 1'000'000'000);
  EXPECT_EQ(none.workTotal, baseFillingWork);
  EXPECT_GE(read.workTotal - none.workTotal, 10 * (fillBudgetFor("d.fodg", 100'000'000).workTotal - none.workTotal) - 10);
}

TEST(Templating, FilledTextsTakeTheirSizeFromOneBudget) {
  EXPECT_EQ(fillBudget("d.fodg", 20).left, 20u);

  // Each fill-in holds the next one's placeholder twice: "${a}" grows to 8 and 16 bytes on its way
  // to four copies of "x". Every text on the way must fit in what is left.
  const std::vector<TextFillIn> fills = {fillIn("ta", "a", "${b}${b}"), fillIn("tb", "b", "${c}${c}"),
                                         fillIn("tc", "c", "x")};
  FillBudget budget = fillBudget("d.fodg", 20);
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
  // A text that does not fit before any fill-in is applied names the first; a text without
  // fill-ins, or without a placeholder, is the drawing's own and takes nothing.
  FillBudget small = fillBudget("d.fodg", 3);
  EXPECT_EQ(failureOf(fills, "${z}", small),
            "cannot fill placeholders in drawing 'd.fodg': the text that fill-in 'a' (shape 'ta') fills makes the filled "
            "texts larger than 3 bytes");
  EXPECT_EQ(substituteFillIns({}, "${a}bcd", small), "${a}bcd");
  EXPECT_EQ(substituteFillIns(fills, "abcd", small), "abcd");
  EXPECT_EQ(small.left, 3u);

  // Filled in one pass, the fill-in named is the one whose placeholders take the text past the
  // budget as the fill-ins are applied in order: here the second, though the first comes first in the text.
  const std::vector<TextFillIn> plain = {fillIn("ta", "a", "12345"), fillIn("tb", "b", "123456789")};
  FillBudget tight = fillBudget("d.fodg", 12);
  EXPECT_EQ(failureOf(plain, "${a}${b}", tight),
            "cannot fill placeholders in drawing 'd.fodg': the text of fill-in 'b' (shape 'tb') makes the filled "
            "texts larger than 12 bytes");
  FillBudget enough = fillBudget("d.fodg", 14);
  EXPECT_EQ(substituteFillIns(plain, "${a}${b}", enough), "12345123456789");
  EXPECT_EQ(enough.left, 0u);
}

}  // namespace
}  // namespace bp
