// Classification of shapes into story nodes, and the element queries it rests on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "FromXmlHtmlNodes/Shapes.h"

namespace bp {
namespace {

using doc::Attribute;
using doc::Node;

// Checks how shapes are classified into story nodes, from the small queries up to the finished
// records. The helpers build titles, descriptions, paragraphs and shapes as document nodes, so no
// XML is parsed here. The first tests pin the queries for title, description, shape text, body
// text and attributes. The later ones run getMeaningfull and the getters of the single kinds on
// whole shapes. There the title selects the kind, the attributes give id and name, and the
// description and paragraphs fill the remaining fields.
Node comment(std::string t) { return doc::Comment{std::move(t)}; }
Node title(std::vector<Node> children) { return doc::element("svg:title", {}, std::move(children)); }
Node title(std::string t) { return title({doc::text(std::move(t))}); }
Node desc(std::vector<Node> children) { return doc::element("svg:desc", {}, std::move(children)); }
Node desc(std::string t) { return desc({doc::text(std::move(t))}); }
Node para(std::vector<Node> children) { return doc::element("text:p", {}, std::move(children)); }
Node para(std::string t) { return para({doc::text(std::move(t))}); }
Node shape(std::vector<Attribute> attributes, std::vector<Node> children) {
  return doc::element("draw:custom-shape", std::move(attributes), std::move(children));
}
/// A shape with the given title and id and further children.
Node titled(std::string keyword, std::string id, std::vector<Node> more = {}) {
  // The keyword goes in front, so it is the first title even if `more` brings another; later
  // titles are ignored.
  more.insert(more.begin(), title(std::move(keyword)));
  return shape({{"draw:id", std::move(id)}}, std::move(more));
}

// One row for hasTitle: `isNode` tells whether the node counts as titled "node".
struct TitleCase {
  const char* what;
  Node node;
  bool isNode;
};

TEST(ReaderTitle, OnlyTheFirstTextNodeOfTheFirstTitleCounts) {
  // Comments before the text are skipped, but text inside a nested element is not found, and
  // pieces are not joined: "no", a comment and "de" read as "no". The empty title spells out
  // std::vector<Node>{} because a bare {} would fit the std::string overload as well.
  const std::vector<TitleCase> cases{
      {"exact keyword", shape({}, {title("node")}), true},
      {"other case", shape({}, {title("Node")}), false},
      {"trailing blank", shape({}, {title("node ")}), false},
      {"trailing line break", shape({}, {title("node\n")}), false},
      {"first title empty, second holds the keyword", shape({}, {title(std::vector<Node>{}), title("node")}), false},
      {"first title holds only an element", shape({}, {title({doc::element("text:span", {}, {doc::text("node")})})}), false},
      {"comment before the keyword", shape({}, {title({comment("x"), doc::text("node")})}), true},
      {"keyword split by a comment", shape({}, {title({doc::text("no"), comment("x"), doc::text("de")})}), false},
      {"second title ignored", shape({}, {title("node"), title("goto")}), true},
      {"title below another child", shape({}, {desc("d"), title("node")}), true},
      {"no title", shape({}, {desc("node")}), false},
      {"text node", doc::text("node"), false},
      {"comment node", comment("node"), false},
  };
  for (const TitleCase& c : cases) EXPECT_EQ(hasTitle("node", c.node), c.isNode) << c.what;
}

TEST(ReaderDesc, FirstDescChildAndItsFirstTextNode) {
  struct Case {
    const char* what;
    std::vector<Node> children;
    std::optional<std::string> text;
  };
  // An empty first desc hides a later one that has text: the search does not move on. Of "a" and
  // "b" in one desc, the first text node alone is taken.
  const std::vector<Case> cases{
      {"no desc", {title("text")}, std::nullopt},
      {"empty desc", {desc(std::vector<Node>{})}, std::nullopt},
      {"first desc empty, second with text", {desc(std::vector<Node>{}), desc("file.html")}, std::nullopt},
      {"blanks only", {desc(" \t ")}, " \t "},
      {"comment then text", {desc({comment("c"), doc::text("a"), doc::text("b")})}, "a"},
      {"text kept unchanged", {desc(" <b>x</b> &amp; ")}, " <b>x</b> &amp; "},
      {"element only", {desc({doc::element("p", {}, {doc::text("x")})})}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(optionalDescText(c.children), c.text) << c.what;
    // The plain form cannot tell a missing description from an empty one; both give "". Callers
    // that need the difference use the optional form.
    EXPECT_EQ(descText(c.children), c.text.value_or("")) << c.what;
  }
}

TEST(ReaderShapeText, ParagraphsAndSpansJoinedWithoutSeparator) {
  struct Case {
    const char* what;
    Node node;
    std::string text;
  };
  // What counts is the tag of the direct child: text:p and text:list contribute the text below
  // them, while a draw:text-box contributes nothing even though it holds a paragraph. Pieces are
  // joined without a separator, so "12" and "34" become "1234".
  const std::vector<Case> cases{
      {"two paragraphs", shape({}, {para("12"), para("34")}), "1234"},
      {"span inside a paragraph",
       shape({}, {para({doc::text("Wait "), doc::element("text:span", {}, {doc::text("30")}), doc::text(" s")})}),
       "Wait 30 s"},
      {"line breaks, tabs and comments add nothing",
       shape({}, {para({doc::text("a"), doc::element("text:line-break"), comment("c"), doc::element("text:tab"),
                        doc::text("b")})}),
       "ab"},
      {"list counts as text", shape({}, {doc::element("text:list", {}, {para("x")})}), "x"},
      {"paragraphs inside a text box", shape({}, {doc::element("draw:text-box", {}, {para("12")})}), ""},
      {"title and desc are not shape text", shape({}, {title("node"), desc("d"), doc::text("loose")}), ""},
      {"text node", doc::text("x"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shapeText(c.node), c.text) << c.what;
}

TEST(ReaderBodyText, DirectBodyChildrenOnly) {
  Node page = doc::element("html", {}, {doc::element("head", {}, {doc::text("H")}),
                                        doc::element("body", {}, {para("B")})});
  // "bodyx" is included on purpose: its text is joined too, giving "12", so the tag is not
  // compared for equality with "body".
  Node twoBodies = doc::element("html", {}, {doc::element("body", {}, {doc::text("1")}),
                                             doc::element("bodyx", {}, {doc::text("2")})});
  // The element itself is not taken as the body; its children are searched, and a body at the top
  // therefore gives "".
  Node body = doc::element("body", {}, {doc::element("p", {}, {doc::text("x")})});
  EXPECT_EQ(bodyText(page), "B");
  EXPECT_EQ(bodyText(twoBodies), "12");
  EXPECT_EQ(bodyText(body), "");
  EXPECT_EQ(bodyText(doc::text("body")), "");
}

TEST(ReaderAttributes, FirstOfTheNameUnchanged) {
  // The xml:id in front must not be mistaken for draw:id, and of the two draw:id values the first
  // wins with its blanks kept.
  Node n = shape({{"xml:id", "a"}, {"draw:id", " b "}, {"draw:id", "c"}, {"draw:name", ""}}, {});
  EXPECT_EQ(lookupAttribute("draw:id", n), " b ");
  EXPECT_EQ(lookupAttribute("draw:name", n), "");
  // Names are compared with their prefix, so a bare "id" finds neither xml:id nor draw:id.
  EXPECT_EQ(lookupAttribute("id", n), std::nullopt);
  EXPECT_EQ(lookupAttribute("draw:id", doc::text("x")), std::nullopt);
}

TEST(ReaderClassify, EachKeywordGivesItsKind) {
  struct Case {
    const char* keyword;
    std::size_t kind;
  };
  // The numbers are the positions of the alternatives in the Meaningfull variant; reordering those
  // means changing this table.
  const std::vector<Case> cases{{"node", 0},      {"text", 1},       {"goto", 2},        {"displayOnNewPage", 3},
                                {"altContent", 4}, {"randomNext", 5}, {"autoContinue", 6}};
  for (const Case& c : cases) {
    // Both attributes are set so that one shape suits each keyword: "text" is refused without
    // draw:name, "node" and "goto" without draw:id.
    Node n = shape({{"draw:id", "s"}, {"draw:name", "v"}}, {title(c.keyword)});
    std::optional<Meaningfull> m = getMeaningfull(n);
    ASSERT_TRUE(m) << c.keyword;
    EXPECT_EQ(m->index(), c.kind) << c.keyword;
  }
}

TEST(ReaderClassify, UnusableShapesGiveNothing) {
  struct Case {
    const char* what;
    Node node;
  };
  // A known title is not enough. Neither "id" nor "xml:id" stands in for draw:id, and a title
  // outside the keywords, such as "scene", gives nothing.
  const std::vector<Case> cases{
      {"text node", doc::text("node")},
      {"comment", comment("node")},
      {"no title", shape({{"draw:id", "a"}}, {})},
      {"no keyword", shape({{"draw:id", "a"}}, {title("scene")})},
      {"node without draw:id", shape({{"id", "a"}, {"xml:id", "a"}}, {title("node")})},
      {"text without draw:name", shape({{"draw:id", "a"}}, {title("text")})},
      {"goto without draw:id", shape({{"svg:x", "1cm"}, {"svg:y", "1cm"}}, {title("goto")})},
  };
  for (const Case& c : cases) EXPECT_FALSE(getMeaningfull(c.node)) << c.what;
}

TEST(ReaderClassify, BranchNodeStartsUnlinked) {
  // The content comes from the description; the paragraph "label" does not enter it, and "${name}"
  // stays unexpanded at this stage.
  Node n = titled("node", "n1", {desc("Hello ${name}"), para("label")});
  std::optional<Meaningfull> m = getMeaningfull(n);
  ASSERT_TRUE(m && std::holds_alternative<BNode>(*m));
  const BNode& b = std::get<BNode>(*m);
  EXPECT_EQ(b._bn_name, "n1");
  EXPECT_EQ(b._bn_content, "Hello ${name}");
  EXPECT_TRUE(b._bn_textRelated.empty());
  EXPECT_TRUE(b._bn_branchRelated.empty());
  EXPECT_FALSE(b._bn_displayOnNewPage);
  EXPECT_FALSE(b._bn_randomNext);
  EXPECT_FALSE(b._bn_altContent);
  EXPECT_FALSE(b._bn_autoContinue);

  // An empty draw:id still counts as present, so the node is made with an empty name.
  std::optional<BNode> bare = getBNode(titled("node", ""));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->_bn_name, "");
  EXPECT_EQ(bare->_bn_content, "");
}

TEST(ReaderClassify, TextFillInTakesShapeTextNameIdAndLink) {
  // Here the description is the link and the paragraphs are the content, unlike a branch node,
  // whose description is its content.
  Node linked = shape({{"draw:id", " t1"}, {"draw:name", "playerName"}},
                      {title("text"), desc("names.html"), para("An"), para("na")});
  std::optional<TextFillIn> t = getTextFillIn(linked);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->_tx_content, "Anna");
  EXPECT_EQ(t->_tx_name, "playerName");
  EXPECT_EQ(t->_tx_id, " t1");
  EXPECT_EQ(t->_tx_link, "names.html");

  // An empty draw:name is accepted; just a missing one rejects the shape. Without a desc the link
  // is absent, not empty.
  std::optional<TextFillIn> plain = getTextFillIn(shape({{"draw:id", "t2"}, {"draw:name", ""}}, {title("text")}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->_tx_content, "");
  EXPECT_EQ(plain->_tx_link, std::nullopt);
}

TEST(ReaderClassify, TimeoutsAreTheDigitsOfTheShapeText) {
  // The shape text joins to "Wait 30 s", whose digits give 30. The description goes to the content
  // and adds no digits to the timeout.
  std::optional<AltContent> ac = getAltContent(
      titled("altContent", "a1",
             {desc("Too late."), para({doc::text("Wait "), doc::element("text:span", {}, {doc::text("30")}),
                                       doc::text(" s")})}));
  ASSERT_TRUE(ac);
  EXPECT_EQ(ac->_ac_id, "a1");
  EXPECT_EQ(ac->_ac_content, "Too late.");
  EXPECT_TRUE(ac->_ac_textRelated.empty());
  EXPECT_EQ(ac->_ac_timeout, 30u);

  // Digits of separate paragraphs run together, so 12 and 34 make one timeout of 1234.
  std::optional<AutoContinue> auc = getAutoContinue(titled("autoContinue", "c1", {para("12"), para("34")}));
  ASSERT_TRUE(auc);
  EXPECT_EQ(auc->_auc_id, "c1");
  EXPECT_EQ(auc->_auc_timeout, 1234u);

  // Text in a text box is not shape text, so no digits are found. The record is still made, with
  // an absent timeout rather than 0.
  std::optional<AltContent> boxed =
      getAltContent(titled("altContent", "a2", {doc::element("draw:text-box", {}, {para("30")})}));
  ASSERT_TRUE(boxed);
  EXPECT_EQ(boxed->_ac_timeout, std::nullopt);
}

TEST(ReaderClassify, MarkerNodesKeepTheirId) {
  std::optional<DisplayOnNewPageNode> d = getDisplayOnNewPage(titled("displayOnNewPage", "d1"));
  std::optional<RandomNext> r = getRandomNext(titled("randomNext", "r1"));
  // Both results are checked before they are dereferenced; ASSERT ends the test if one is missing.
  ASSERT_TRUE(d && r);
  EXPECT_EQ(d->_donp_id, "d1");
  EXPECT_EQ(r->_rndnxt_id, "r1");
}

}  // namespace
}  // namespace bp
