// A goto's mark, its transform words and its deferred position.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "FromXmlHtmlNodes/GotoPosition.h"
#include "FromXmlHtmlNodes/Shapes.h"
#include "base/Failure.h"

namespace bp {
namespace {

using doc::Attribute;
using doc::Node;

// Checks how a goto shape yields its record, with the position worked out later than the rest. The
// tables cover the mark, the words taken from a transform, and the fallback from svg:x and svg:y
// to those words. getGoto succeeds even when the position is broken; the failure appears when the
// deferred value is asked for. There are two such stages: asking whether a point exists, and then
// reading each of its coordinates. Failure messages are caught as text, so the tests can look for
// the shape's id and the offending value.
Node gotoShape(std::vector<Attribute> attributes, std::vector<Node> more = {}) {
  more.insert(more.begin(), doc::element("svg:title", {}, {doc::text("goto")}));
  return doc::element("draw:ellipse", std::move(attributes), std::move(more));
}
Node para(std::string t) { return doc::element("text:p", {}, {doc::text(std::move(t))}); }

/// The message of the failure that `f` throws; empty when it throws none.
std::string failureOf(const std::function<void()>& f) {
  // Just Failure is turned into text; another exception type leaves this function and fails the
  // test.
  try {
    f();
  } catch (const Failure& e) {
    return e.what();
  }
  return "";
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

TEST(ReaderGotoMark, WholeShapeTextUnlessOnlyBlanks) {
  struct Case {
    const char* what;
    std::vector<Node> paragraphs;
    std::optional<std::string> mark;
  };
  // The blank test covers Unicode space separators as well as ASCII blanks, but not U+200B,
  // U+0085, U+2028 or U+FEFF. A mark that has something besides blanks keeps its surrounding ones,
  // as " A " shows.
  const std::vector<Case> cases{
      {"blanks around kept", {para(" A ")}, " A "},
      {"plain", {para("A")}, "A"},
      {"paragraphs joined", {para("do"), para("or")}, "door"},
      {"blanks only", {para(" \t\u00A0\u3000\n\r\v\f")}, std::nullopt},
      {"other space separators", {para("\u1680\u2000\u200A\u202F\u205F")}, std::nullopt},
      {"no text child", {}, std::nullopt},
      {"zero width space is no blank", {para("\u200B")}, "\u200B"},
      {"next line is no blank", {para("\u0085")}, "\u0085"},
      {"line separator is no blank", {para(" \u2028 ")}, " \u2028 "},
      {"byte order mark is no blank", {para("\uFEFF")}, "\uFEFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(gotoMark(gotoShape({{"draw:id", "g"}}, c.paragraphs)), c.mark) << c.what;
}

TEST(ReaderTranslateArguments, WordsAfterTheFirstTranslateWord) {
  using Words = std::vector<std::string>;
  struct Case {
    std::optional<std::string> transform;
    std::optional<Words> words;
  };
  // An absent result and an empty list differ. "skewX (0.5)" does not contain "translate" and
  // gives no list; "translate(1cm 2cm)" contains it, but not as a word of its own, and gives an
  // empty one. At most two words are taken, parentheses stay attached, and the text is lowered
  // first, so "(3IN" becomes "(3in".
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt},
      {"skewX (0.5)", std::nullopt},
      {"rotate (-0.5) translate (1.5cm 2cm) scale (2)", Words{"(1.5cm", "2cm)"}},
      {"TRANSLATE (3IN 4in)", Words{"(3in", "4in)"}},
      {"translate (1cm 2cm 3cm)", Words{"(1cm", "2cm"}},
      {"translate(1cm 2cm)", Words{}},
      {"translatex (1 2)", Words{}},
      {"translate (1cm)", Words{"(1cm)"}},
      {"translate (1cm,2cm)", Words{"(1cm,2cm)"}},
      {"translate (1 2) translate (3 4)", Words{"(1", "2)"}},
      {"  translate\u00A0\u00A0(1\u30002)  ", Words{"(1", "2)"}},
      {"translate\u200B(1 2)", Words{}},
      {"\u0130translate (1 2)", Words{}},  // U+0130 lowers to "i" and a combining dot: no word "translate"
  };
  for (const Case& c : cases)
    EXPECT_EQ(translateArguments(c.transform), c.words) << c.transform.value_or("(absent)");
}

TEST(ReaderGotoPosition, EachCoordinateFallsBackOnTheTransform) {
  struct Case {
    const char* what;
    std::vector<Attribute> attributes;
    std::optional<std::pair<double, double>> position;
  };
  // Each coordinate prefers its own attribute: svg:x "4cm" with "translate (1cm 2cm)" gives 4 and
  // 2. A transform is not looked at when both attributes exist, so a broken one does no harm
  // there. Signs vanish because the number reader drops the minus.
  const std::vector<Case> cases{
      {"both attributes", {{"svg:x", "2cm"}, {"svg:y", "3.5cm"}}, std::pair{2.0, 3.5}},
      {"both attributes, broken transform unread",
       {{"draw:transform", "translate (1cm)"}, {"svg:x", "2cm"}, {"svg:y", "3cm"}}, std::pair{2.0, 3.0}},
      {"transform only", {{"draw:transform", "rotate (0.2) translate (1.5cm 2cm)"}}, std::pair{1.5, 2.0}},
      {"x attribute and transform", {{"svg:x", "4cm"}, {"draw:transform", "translate (1cm 2cm)"}}, std::pair{4.0, 2.0}},
      {"transform and y attribute", {{"draw:transform", "translate (1cm 2cm)"}, {"svg:y", "5cm"}}, std::pair{1.0, 5.0}},
      {"signs dropped", {{"draw:transform", "translate (-1cm -2cm)"}}, std::pair{1.0, 2.0}},
      {"first attribute of a name", {{"svg:x", "1"}, {"svg:x", "9"}, {"svg:y", "2"}}, std::pair{1.0, 2.0}},
      {"nothing", {}, std::nullopt},
      {"y only", {{"svg:y", "1cm"}}, std::nullopt},
      {"x without y or transform, x never read", {{"svg:x", "abc"}}, std::nullopt},
      {"transform without translate", {{"draw:transform", "rotate (1)"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<Attribute> attributes = c.attributes;
    attributes.push_back({"draw:id", "g"});
    Deferred<std::optional<Point>> position = shapePosition(attributes);
    // The reference leads into `position`, which must stay alive while the point is read.
    const std::optional<Point>& p = position.get();
    ASSERT_EQ(p.has_value(), c.position.has_value()) << c.what;
    // The assertion above has shown that both sides agree, so an absent point has nothing further
    // to compare.
    if (!p) continue;
    EXPECT_EQ(p->_pt_x.get(), c.position->first) << c.what;
    EXPECT_EQ(p->_pt_y.get(), c.position->second) << c.what;
  }
}

TEST(ReaderGotoPosition, WrongTransformFailsOnlyWhenPresenceIsAsked) {
  struct Case {
    const char* what;
    std::vector<Attribute> attributes;
    const char* failure;
  };
  // The failure names the first coordinate that lacks its word. With "translate (1cm)" and svg:y
  // given, x still fails, since a transform that is consulted must supply two words; with svg:x
  // given, y is the one reported.
  const std::vector<Case> cases{
      {"no words", {{"draw:transform", "translate(1cm 2cm)"}}, "x coordinate"},
      {"no translate word", {{"draw:transform", "translatex (1 2)"}}, "x coordinate"},
      {"one word for x", {{"draw:transform", "translate (1cm)"}, {"svg:y", "2cm"}}, "x coordinate"},
      {"one word for y", {{"svg:x", "1cm"}, {"draw:transform", "translate (1cm)"}}, "y coordinate"},
  };
  for (const Case& c : cases) {
    std::vector<Attribute> attributes = c.attributes;
    attributes.push_back({"draw:id", "g7"});
    Node shape = gotoShape(attributes);
    std::optional<Goto> g = getGoto(shape);
    ASSERT_TRUE(g) << c.what;
    // Building the record must not have evaluated the position, or a bad transform would stop the
    // shape from being read at all.
    EXPECT_FALSE(g->_g_position.settled()) << c.what;
    std::string message = failureOf([&] { g->_g_position.get(); });
    EXPECT_TRUE(contains(message, c.failure)) << c.what << ": " << message;
    EXPECT_TRUE(contains(message, "\"g7\"")) << message;
    // Dereferencing is fine because each row carries a draw:transform.
    EXPECT_TRUE(contains(message, *lookupAttribute("draw:transform", shape))) << message;
    // A failed evaluation can be repeated and reports the same message again.
    EXPECT_EQ(failureOf([&] { g->_g_position.get(); }), message) << "asked again";
  }
}

TEST(ReaderGotoPosition, UnreadableCoordinateFailsWhenThatCoordinateIsRead) {
  std::optional<Goto> g = getGoto(gotoShape({{"draw:id", "g3"}, {"svg:x", "abc"}, {"svg:y", "2cm"}}));
  ASSERT_TRUE(g);
  const std::optional<Point>& p = g->_g_position.get();
  ASSERT_TRUE(p);
  // Reading y leaves x untouched, so the bad "abc" does not get in the way.
  EXPECT_EQ(p->_pt_y.get(), 2.0);
  EXPECT_FALSE(p->_pt_x.settled());
  std::string message = failureOf([&] { p->_pt_x.get(); });
  EXPECT_TRUE(contains(message, "\"g3\"") && contains(message, "\"abc\"") && contains(message, "x coordinate"))
      << message;

  // An empty svg:y counts as present: the point exists, and the failure waits until y is read.
  std::optional<Goto> empty = getGoto(gotoShape({{"draw:id", "g4"}, {"svg:x", "1"}, {"svg:y", ""}}));
  ASSERT_TRUE(empty && empty->_g_position.get());
  EXPECT_TRUE(contains(failureOf([&] { empty->_g_position.get()->_pt_y.get(); }), "y coordinate"));
}

TEST(ReaderGotoPosition, KeepsItsTextsAfterTheDocumentIsGone) {
  std::optional<Goto> g;
  {
    // The shape is destroyed at the end of this block, before the position is evaluated. The
    // deferred value therefore has to own its texts; views into the attributes would dangle.
    Node shape = gotoShape({{"draw:id", "g"}, {"draw:transform", "translate (1.25cm 2cm)"}, {"svg:y", "7mm"}});
    g = getGoto(shape);
  }
  ASSERT_TRUE(g && g->_g_position.get());
  EXPECT_EQ(g->_g_position.get()->_pt_x.get(), 1.25);
  // Units are not converted: "7mm" reads as 7, just as "7cm" would.
  EXPECT_EQ(g->_g_position.get()->_pt_y.get(), 7.0);
}

TEST(ReaderGoto, RecordFromDescriptionIdAndText) {
  std::optional<Goto> g = getGoto(gotoShape(
      {{"draw:id", " g1 "}, {"svg:x", "1cm"}, {"svg:y", "2cm"}},
      {doc::element("svg:desc", {}, {doc::text("Climb the cliff path")}), para(" cliff ")}));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->_g_option, "Climb the cliff path");
  EXPECT_TRUE(g->_g_related.empty());
  EXPECT_EQ(g->_g_id, " g1 ");
  EXPECT_EQ(g->_g_mark, " cliff ");

  std::optional<Goto> bare = getGoto(gotoShape({{"draw:id", "g2"}}));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->_g_option, "");
  EXPECT_TRUE(bare->_g_related.empty());
  EXPECT_EQ(bare->_g_mark, std::nullopt);
  EXPECT_EQ(bare->_g_position.get(), std::nullopt);

  EXPECT_FALSE(getGoto(gotoShape({{"svg:x", "1cm"}})));
  // The title keyword is matched with case, so "Goto" makes no goto.
  EXPECT_FALSE(getGoto(doc::element("draw:ellipse", {{"draw:id", "g"}}, {doc::element("svg:title", {}, {doc::text("Goto")})})));
}

}  // namespace
}  // namespace bp
