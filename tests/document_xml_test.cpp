/*
 * Feeds XML texts to parseXml and checks either the node tree or the error message that comes
 * back. The helpers parsed and errorOf each expect one of the two outcomes and report the other as
 * a test failure, while root picks the document element out of top-level nodes that may also hold
 * comments. Small inputs pin down single rules of reading, later ones push size and nesting, and
 * the last test reads a whole example drawing. Each test builds its own document, so the tests
 * share no state.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "document/Xml.h"

using namespace bp::doc;

namespace {

std::string fixture(const std::string& name) { return std::string(BRANCHPAGE_FIXTURES) + "/document/" + name; }

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string rather
// than an error, so callers have to notice that themselves.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ADD_FAILURE records the message but does not return. On a rejected text the std::get after it
// throws std::bad_variant_access, which ends the test before it can look at a document that does
// not exist.
Document parsed(std::string_view xml) {
  ParseOutcome r = parseXml(xml, "in.xml");
  if (auto* e = std::get_if<ParseError>(&r)) ADD_FAILURE() << e->message;
  return std::get<Document>(std::move(r));
}

std::string errorOf(std::string_view xml) {
  ParseOutcome r = parseXml(xml, "in.xml");
  if (auto* e = std::get_if<ParseError>(&r)) return e->message;
  ADD_FAILURE() << "parsed: " << xml.substr(0, 80);
  return {};
}

// The reference points into the given document, so callers keep that document in a local variable
// for as long as they use the element.
const Element& root(const Document& d) {
  for (const Node& n : d.nodes)
    if (const Element* e = asElement(n)) return *e;
  throw std::runtime_error("no root element");
}

}  // namespace

TEST(XmlReading, NamesKeepTheirPrefixesAndAttributesTheirOrder) {
  Document d = parsed(
      "<office:document xmlns:office='urn:o' xmlns:draw='urn:d' xmlns:svg='urn:s'>"
      "<draw:rect draw:id='r1' svg:x='1cm' z='last' a='' draw:name='n'/><undeclared:tag p:q='v'/>"
      "</office:document>");
  const Element& doc = root(d);
  EXPECT_EQ(doc.tag, "office:document");
  EXPECT_TRUE(doc.attributes.empty()) << "namespace declarations are not attributes";
  ASSERT_EQ(doc.children.size(), 2u);
  EXPECT_EQ(doc.children[0], element("draw:rect", {{"draw:id", "r1"}, {"svg:x", "1cm"}, {"z", "last"}, {"a", ""},
                                                   {"draw:name", "n"}}));
  EXPECT_EQ(doc.children[1], element("undeclared:tag", {{"p:q", "v"}}));
}

TEST(XmlReading, AdjacentCharacterDataIsOneTextNode) {
  Document d = parsed(
      "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY who 'World'>]>"
      "<r>Hello &amp; &who;<![CDATA[ <raw> ]]>&#65;&#x42;<?skip me?>!<!--c-->after<b>x</b>tail</r>");
  // The processing instruction leaves no node and does not split the text around it, while the
  // comment does: "after" begins a new text node. The references &#65; and &#x42; give the A and
  // B.
  EXPECT_EQ(root(d).children, (std::vector<Node>{text("Hello & World <raw> AB!"), Comment{"c"}, text("after"),
                                                 element("b", {}, {text("x")}), text("tail")}));
}

TEST(XmlReading, ReferencesInAttributeValuesAreReplaced) {
  Document d = parsed("<!DOCTYPE r [<!ENTITY e 'E'>]><r v='&lt;&e;&#233;&quot;'/>");
  EXPECT_EQ(attribute(root(d), "v"), "<E\xC3\xA9\"");
}

TEST(XmlReading, InternalEntitiesMayHoldMarkup) {
  Document d = parsed("<!DOCTYPE r [<!ENTITY m '<i>in</i>side'>]><r>a&m;&m;</r>");
  // Each use of the entity is expanded into nodes of its own. The "side" of the first use stays a
  // separate text because the second use begins with an element.
  EXPECT_EQ(root(d).children,
            (std::vector<Node>{text("a"), element("i", {}, {text("in")}), text("side"), element("i", {}, {text("in")}),
                               text("side")}));
}

TEST(XmlReading, CommentsAroundTheRootAreTopLevelNodes) {
  Document d = parsed("<!--before--><r/><!--after-->");
  EXPECT_EQ(d.nodes, (std::vector<Node>{Comment{"before"}, element("r"), Comment{"after"}}));
  EXPECT_FALSE(d.doctype);
}

TEST(XmlReading, EncodingIsTheDeclaredOne) {
  EXPECT_EQ(parsed("<r/>").encoding, "UTF-8");
  EXPECT_EQ(parsed("<?xml version='1.0' encoding='UTF-8'?><r/>").encoding, "UTF-8");
  // The single byte E9 is U+00E9 in ISO-8859-1. Names and text come out as UTF-8, here C3 A9,
  // while the document still reports the declared encoding.
  Document latin = parsed("<?xml version='1.0' encoding='ISO-8859-1'?><r a='\xE9'>\xE9</r>");
  EXPECT_EQ(latin.encoding, "ISO-8859-1");
  EXPECT_EQ(Node(root(latin)), element("r", {{"a", "\xC3\xA9"}}, {text("\xC3\xA9")}));
}

TEST(XmlReading, ExternalEntitiesAreNeverRead) {
  const std::string secret = fixture("secret.txt");
  // Without this check a missing or changed fixture would let the searches below succeed without
  // proving anything.
  ASSERT_NE(readFile(secret).find("TOP-SECRET"), std::string::npos);
  const std::string uri = "file://" + secret;
  // The ways in differ: a general entity by URI and by plain path, a parameter entity, an external
  // subset, and an external entity reached through an internal one.
  const std::vector<std::string> drawings = {
      "<!DOCTYPE r [<!ENTITY x SYSTEM '" + uri + "'>]><r>&x;</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM '" + secret + "'>]><r>&x;</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM '" + uri + "'> %p;]><r/>",
      "<!DOCTYPE r SYSTEM '" + uri + "'><r>&undeclared;</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM '" + uri + "'><!ENTITY y '&x;'>]><r a='&y;'>&y;</r>",
  };
  for (const std::string& xml : drawings) {
    ParseOutcome r = parseXml(xml, "in.xml");
    ASSERT_TRUE(std::holds_alternative<ParseError>(r)) << xml;
    EXPECT_EQ(std::get<ParseError>(r).message.find("TOP-SECRET"), std::string::npos) << xml;
  }
  EXPECT_NE(errorOf(drawings[0]).find("external entity 'x' is not loaded"), std::string::npos);
}

TEST(XmlReading, ErrorsNameTheSourceLineAndColumn) {
  const struct {
    std::string xml;
    int line;
  } cases[] = {
      {"<r>\n<a></b>\n</r>", 2},
      {"<r>\n\n<a>", 3},
      {"", 1},
      {"<r a='1' a='2'/>", 1},
      {"<r>&nope;</r>", 1},
      {"<r>\n<a b=c/></r>", 2},
      {"<r/><s/>", 1},
  };
  for (const auto& c : cases) {
    std::string message = errorOf(c.xml);
    int line = 0, column = 0, consumed = 0;
    // %n stores how many characters were consumed and is not counted as a conversion, hence 2.
    // That count being below the message's size shows that words follow the position.
    ASSERT_EQ(std::sscanf(message.c_str(), "in.xml:%d:%d: %n", &line, &column, &consumed), 2) << message;
    EXPECT_EQ(line, c.line) << message;
    EXPECT_GT(column, 0) << message;
    EXPECT_LT(static_cast<std::size_t>(consumed), message.size()) << message;
    EXPECT_NE(message.back(), '\n');
  }
  // Two blanks, three characters of <a> and four of </b> fill columns 1 to 9, so column 10 is just
  // past the mismatched end tag.
  EXPECT_EQ(errorOf("<r>\n  <a></b>\n</r>"), "in.xml:2:10: Opening and ending tag mismatch: a line 2 and b");
}

TEST(XmlReading, ANulCharacterAnywhereIsAnError) {
  // The parser would take a NUL after the root element for the end of its input.
  const std::string text = "<?xml version=\"1.0\"?>\n<r><a/></r>\n";
  // The NUL is appended as a char or with a count, since a string literal converted to std::string
  // would end at it.
  for (const std::string& bytes : {text + '\0', text + std::string(1, '\0') + "<more/>", text + "<!-- c -->" + '\0',
                                   std::string("<r>a") + '\0' + "b</r>"})
    EXPECT_TRUE(std::holds_alternative<ParseError>(parseXml(bytes, "d.xml"))) << bytes;
  EXPECT_TRUE(std::holds_alternative<Document>(parseXml(text + "<!-- c -->\n\n", "d.xml")));
  // In UTF-16 every other byte is a NUL; only the NUL character counts.
  std::string utf16 = "\xFF\xFE";
  // The braces make a string of two chars, the character and a zero byte, which is UTF-16 in
  // little-endian order as the mark FF FE announces. Parentheses would ask for a repeat count
  // instead.
  for (char c : std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>x</r>")) utf16 += std::string{c, '\0'};
  EXPECT_TRUE(std::holds_alternative<Document>(parseXml(utf16, "d.xml")));
  // Two zero bytes form one UTF-16 unit, the NUL character itself.
  EXPECT_TRUE(std::holds_alternative<ParseError>(parseXml(utf16 + std::string(2, '\0'), "d.xml")));
}

TEST(XmlReading, ExpansionBombsAndDeepNestingAreRejected) {
  std::string laughs = "<!DOCTYPE r [<!ENTITY a0 'lollollollol'>";
  // Each level refers ten times to the one before, so the 12 bytes of a0 would grow to 12 billion
  // in a9.
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY a" + std::to_string(i) + " '";
    for (int k = 0; k < 10; ++k) laughs += "&a" + std::to_string(i - 1) + ";";
    laughs += "'>";
  }
  EXPECT_FALSE(errorOf(laughs + "]><r>&a9;</r>").empty());
  EXPECT_FALSE(errorOf(laughs + "]><r v='&a9;'/>").empty());

  // Many references to one large entity: each is within every per-entity limit, the sum is not.
  std::string wide = "<!DOCTYPE r [<!ENTITY a '" + std::string(40000, 'x') + "'>]><r>";
  // 40000 references to 40000 bytes come to 1.6 billion bytes from an input of about 160 KB.
  for (int i = 0; i < 40000; ++i) wide += "&a;";
  EXPECT_NE(errorOf(wide + "</r>").find("too much text"), std::string::npos);

  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  // Every element is closed, so depth is the only ground for rejection.
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  EXPECT_FALSE(errorOf(deep).empty());
}

TEST(XmlReading, LargeTextNodesArriveWhole) {
  const std::string payload(20'000'000, 'Q');
  Document d = parsed("<office:binary-data>" + payload + "</office:binary-data>");
  ASSERT_EQ(root(d).children.size(), 1u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 20 million bytes.
  EXPECT_TRUE(std::get<Text>(root(d).children[0]).text == payload);
}

TEST(XmlReading, ReadsTheStoryDrawing) {
  Document d = parsed(readFile(std::string(BRANCHPAGE_EXAMPLES) + "/story/drawing.fodg"));
  EXPECT_EQ(d.encoding, "UTF-8");
  EXPECT_EQ(root(d).tag, "office:document");
  EXPECT_EQ(attribute(root(d), "office:version"), "1.3");
  int connectors = 0, nodes = 0, gotos = 0;
  std::string firstDesc;
  for (const Node* n : descendants(d.nodes)) {
    const Element* e = asElement(*n);
    if (!e) continue;
    // A connector counts only when both of its ends are attached to a shape.
    if (e->tag == "draw:connector" && attribute(*e, "draw:start-shape") && attribute(*e, "draw:end-shape")) ++connectors;
    if (e->tag == "svg:title") {
      // The comparison adds 1 or 0, and only a title that is exactly this word counts.
      nodes += textOf(*n) == "node";
      gotos += textOf(*n) == "goto";
    }
    if (e->tag == "svg:desc" && firstDesc.empty()) firstDesc = textOf(*n);
  }
  EXPECT_EQ(connectors, 32);
  EXPECT_EQ(nodes, 12);
  EXPECT_EQ(gotos, 16);
  // Markup typed into a description is text: its references were replaced.
  EXPECT_TRUE(firstDesc.starts_with("<h1>The Lighthouse at Gull Point</h1>")) << firstDesc;
}
