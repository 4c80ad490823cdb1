/*
 * Checks the HTML reader by parsing short texts and comparing the resulting nodes, document type
 * and encoding, or the exact message of a rejection. Texts go through html when they should be
 * accepted and htmlError when they should not; either one fails the test on the opposite outcome.
 * The expected trees are built by hand and mirror the markup as written, since the reader neither
 * adds elements nor repairs nesting. Later tests cover the depth limit, inputs of many megabytes
 * and a real page template.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/Html.h"
#include "document_support.h"

using namespace bp::doc;
using document_test::html;
using document_test::htmlError;

namespace {

using Nodes = std::vector<Node>;

Node el(std::string tag, std::vector<Attribute> attributes = {}, Nodes children = {}) {
  return element(std::move(tag), std::move(attributes), std::move(children));
}

}  // namespace

TEST(HtmlReading, AddsNoElementTheTextDoesNotWrite) {
  EXPECT_EQ(html("Hello, world").nodes, (Nodes{text("Hello, world")}));
  EXPECT_EQ(html("").nodes, Nodes{});
  EXPECT_EQ(html(" \n ").nodes, (Nodes{text(" \n ")}));
  EXPECT_EQ(html("a <b>bold</b> word").nodes, (Nodes{text("a "), el("b", {}, {text("bold")}), text(" word")}));
  // No start tag closes another: paragraphs nest as written and close at the end of the input.
  EXPECT_EQ(html("<p>one<p>two").nodes, (Nodes{el("p", {}, {text("one"), el("p", {}, {text("two")})})}));
  EXPECT_EQ(html("<td>x</td>").nodes, (Nodes{el("td", {}, {text("x")})}));
  Document d = html("x");
  EXPECT_EQ(d.encoding, "UTF-8");
  EXPECT_FALSE(d.doctype);
}

TEST(HtmlReading, NamesKeepTheirCase) {
  // End tags are matched without regard to case, while the node keeps the spelling of its start
  // tag.
  EXPECT_EQ(html("<DIV Class=x><Span>s</SPAN></div>").nodes,
            (Nodes{el("DIV", {{"Class", "x"}}, {el("Span", {}, {text("s")})})}));
}

TEST(HtmlReading, AttributesInEveryForm) {
  // Blanks after an equals sign are skipped, so "e= f" gives e the value f. The next equals sign
  // then has no name before it and becomes an attribute name itself, and the quoted "sp" after it
  // becomes another, quotes included. Repeated names stay as separate entries, and a slash inside
  // an unquoted value belongs to that value.
  EXPECT_EQ(html(R"(<i a="d q" b='s q' c=unq d e= f = "sp" a=dup g=a/b h="" i='it"s'>)").nodes,
            (Nodes{el("i",
                      {{"a", "d q"},
                       {"b", "s q"},
                       {"c", "unq"},
                       {"d", ""},
                       {"e", "f"},
                       {"=", ""},
                       {"\"sp\"", ""},
                       {"a", "dup"},
                       {"g", "a/b"},
                       {"h", ""},
                       {"i", "it\"s"}})}));
  EXPECT_EQ(html("<input disabled/>x").nodes, (Nodes{el("input", {{"disabled", ""}}), text("x")}));
  // The slash is taken into the unquoted value, so the element is not self-closed and y becomes
  // its child. After the bare name disabled above, the slash ends the tag instead.
  EXPECT_EQ(html("<a href=x/>y").nodes, (Nodes{el("a", {{"href", "x/"}}, {text("y")})}));
  EXPECT_EQ(html("<a\nhref\t=\n'x'\n>").nodes, (Nodes{el("a", {{"href", "x"}})}));
}

TEST(HtmlReading, CharacterReferences) {
  // Reference names are case-sensitive and need their semicolon. Numbers must name a real
  // character: 0, the surrogate D800 and 1114112, one past the highest code point, are left as
  // written. Replaced text is not read again, so &amp;amp; gives &amp;, and an ampersand that
  // starts no reference does not swallow a valid one right after it.
  const struct {
    std::string in, out;
  } cases[] = {
      {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
      {"&#233;&#xE9;&#XE9;&eacute;&#x1F600;", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80"},
      {"&nbsp;&hellip;&euro;", "\xC2\xA0\xE2\x80\xA6\xE2\x82\xAC"},
      // Unknown, unterminated or impossible references stay as written.
      {"&nope; &AMP; &amp &#233 & x &;", "&nope; &AMP; &amp &#233 & x &;"},
      {"&#; &#x; &#0; &#xD800; &#1114112; &#x110000; &#12a;", "&#; &#x; &#0; &#xD800; &#1114112; &#x110000; &#12a;"},
      {"&&amp;&", "&&&"},
      {"&amp;amp;", "&amp;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(html(c.in).nodes, (Nodes{text(c.out)})) << c.in;
    // The same input is also read as a double-quoted value, so no row may contain a raw double
    // quote.
    EXPECT_EQ(html("<x v=\"" + c.in + "\">").nodes, (Nodes{el("x", {{"v", c.out}})})) << c.in;
  }
  EXPECT_EQ(html("<x v=a&amp;b>").nodes, (Nodes{el("x", {{"v", "a&b"}})}));
}

TEST(HtmlReading, LessThanWithoutMarkupIsText) {
  // A less-than sign followed by a blank, digit, equals sign, greater-than sign or the end of the
  // input opens no tag, and the text around it stays one node.
  for (std::string s : {"a < b", "a<1", "<>", "< p>", "a <= b", "x</ y", "</>", "<", "x<"})
    EXPECT_EQ(html(s).nodes, (Nodes{text(s)})) << s;
}

TEST(HtmlReading, VoidAndSelfClosedElementsHaveNoChildren) {
  EXPECT_EQ(html("a<br>b<BR>c<img src=x.png alt=''>d").nodes,
            (Nodes{text("a"), el("br"), text("b"), el("BR"), text("c"), el("img", {{"src", "x.png"}, {"alt", ""}}),
                   text("d")}));
  EXPECT_EQ(html("<p><param value=x><param value=y></p>").nodes,
            (Nodes{el("p", {}, {el("param", {{"value", "x"}}), el("param", {{"value", "y"}})})}));
  EXPECT_EQ(html("<div/>after<span />").nodes, (Nodes{el("div"), text("after"), el("span")}));
  // The br element was complete at its start tag, so nothing is open for the end tag to close.
  EXPECT_EQ(htmlError("<br></br>"), "t.html:1:5: end tag </br> closes no open element");
}

TEST(HtmlReading, ScriptAndStyleHoldRawText) {
  EXPECT_EQ(html("<script>if (a<b && c>d) x = '</div>&amp;';</script>").nodes,
            (Nodes{el("script", {}, {text("if (a<b && c>d) x = '</div>&amp;';")})}));
  EXPECT_EQ(html("<STYLE media=print>p>b{}</style >x").nodes,
            (Nodes{el("STYLE", {{"media", "print"}}, {text("p>b{}")}), text("x")}));
  // The longer name "scripts" does not end the raw text, and neither does anything in the comment;
  // both are kept literally.
  EXPECT_EQ(html("<script></scripts><!-- no --></script>").nodes,
            (Nodes{el("script", {}, {text("</scripts><!-- no -->")})}));
  // Empty raw text leaves the element without children rather than with an empty text node.
  EXPECT_EQ(html("<script></script>").nodes, (Nodes{el("script")}));
  EXPECT_EQ(html("<script/><b>x</b>").nodes, (Nodes{el("script"), el("b", {}, {text("x")})}));
  EXPECT_EQ(html("<style>open to the end").nodes, (Nodes{el("style", {}, {text("open to the end")})}));
}

TEST(HtmlReading, EndTagsCloseTheNearestElementOfTheirName) {
  // One end tag closes everything open inside its element: c and b end together with a, so y lands
  // at the top level.
  EXPECT_EQ(html("<a><b><c>x</A>y").nodes, (Nodes{el("a", {}, {el("b", {}, {el("c", {}, {text("x")})})}), text("y")}));
  EXPECT_EQ(html("<b><b>in</b>out</b>").nodes, (Nodes{el("b", {}, {el("b", {}, {text("in")}), text("out")})}));
  EXPECT_EQ(html("<div><span>unclosed</div >tail").nodes,
            (Nodes{el("div", {}, {el("span", {}, {text("unclosed")})}), text("tail")}));
  EXPECT_EQ(html("<ul><li>1<li>2").nodes, (Nodes{el("ul", {}, {el("li", {}, {text("1"), el("li", {}, {text("2")})})})}));
}

TEST(HtmlReading, DocumentTypeAndComments) {
  // An absent document type means no leading declaration was found; blanks in front are then kept
  // as text. After a declaration a single LF or CRLF is dropped, so a second line break survives.
  // The keyword matches in any case, but the text after it is kept exactly. A no-break space is
  // not a blank here, so it turns the declaration into a comment.
  const struct {
    std::string in;
    std::optional<std::string> doctype;
    Nodes nodes;
  } cases[] = {
      {"<!DOCTYPE html>\n<html><!-- note --></html>\n", "html", {el("html", {}, {Comment{" note "}}), text("\n")}},
      {"<!doctype HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\nx", "HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"", {text("x")}},
      {"<!DOCTYPE html>\n\nx", "html", {text("\nx")}},
      // Blanks in front of the declaration are dropped with it; any other text before it makes it a comment.
      {"\n\n<!DOCTYPE html>\n<p>", "html", {el("p")}},
      {"\r\n \t\f\r\n<!DOCTYPE html>\r\nx", "html", {text("x")}},
      {"\xEF\xBB\xBF\n<!DOCTYPE html>x", "html", {text("x")}},
      {" \n", std::nullopt, {text(" \n")}},
      {"\xC2\xA0<!DOCTYPE html>", std::nullopt, {text("\xC2\xA0"), Comment{"DOCTYPE html"}}},
      {"\n<!-- c --><!DOCTYPE html>", std::nullopt, {text("\n"), Comment{" c "}, Comment{"DOCTYPE html"}}},
      // Only a leading declaration is the document type; others, like any "<!...>", are comments.
      {"x<!DOCTYPE html><![CDATA[y]]><!---->", std::nullopt,
       {text("x"), Comment{"DOCTYPE html"}, Comment{"[CDATA[y]]"}, Comment{""}}},
      {"a<!--x-->b", std::nullopt, {text("a"), Comment{"x"}, text("b")}},
  };
  for (const auto& c : cases) {
    Document d = html(c.in);
    EXPECT_EQ(d.doctype, c.doctype) << c.in;
    EXPECT_EQ(d.nodes, c.nodes) << c.in;
  }
}

TEST(HtmlReading, ByteOrderMarkIsSkipped) {
  Document d = html("\xEF\xBB\xBF<!DOCTYPE html><p>\xC3\xA9</p>");
  EXPECT_EQ(d.doctype, "html");
  EXPECT_EQ(d.nodes, (Nodes{el("p", {}, {text("\xC3\xA9")})}));
  EXPECT_EQ(html("\xEF\xBB\xBFplain > text").nodes, (Nodes{text("plain > text")}));
  EXPECT_EQ(html("\xEF\xBB\xBF").nodes, Nodes{});
}

TEST(HtmlReading, Rejections) {
  // Positions name the start of the offending construct, not the place where the input ran out: an
  // unclosed quoted value is reported at its opening quote. Columns count characters, not bytes,
  // so the end tag after a two-byte letter is at column 5 rather than 6. The byte rows cover an
  // overlong form, a surrogate, a value above U+10FFFF, cut-off sequences and a lone continuation
  // byte.
  const struct {
    std::string in, message;
  } cases[] = {
      {"</a>", "t.html:1:1: end tag </a> closes no open element"},
      {"x\n<b>\xC3\xA9</a>", "t.html:2:5: end tag </a> closes no open element"},
      {"<a>x</b></a>", "t.html:1:5: end tag </b> closes no open element"},
      {"<p>\n  <a href=x", "t.html:2:3: tag <a> still open at the end of the input"},
      {"<a", "t.html:1:1: tag <a> still open at the end of the input"},
      {"<a b=", "t.html:1:1: tag <a> still open at the end of the input"},
      {"<a></a", "t.html:1:4: end tag </a> still open at the end of the input"},
      {"<script>x</script", "t.html:1:10: end tag </script> still open at the end of the input"},
      {"<a title='it\nwas", "t.html:1:10: quoted value still open at the end of the input"},
      {"<a title=\"x>", "t.html:1:10: quoted value still open at the end of the input"},
      {"ok <!-- never closed", "t.html:1:4: comment still open at the end of the input"},
      {"<!bogus", "t.html:1:1: comment still open at the end of the input"},
      {"<!DOCTYPE html", "t.html:1:1: document type declaration still open at the end of the input"},
      {"\n <!DOCTYPE html", "t.html:2:2: document type declaration still open at the end of the input"},
      {"\xC3\xA9\xFF", "t.html:1:2: bytes that are not UTF-8"},
      {"a\nb\xC0\x80", "t.html:2:2: bytes that are not UTF-8"},
      {"\xED\xA0\x80", "t.html:1:1: bytes that are not UTF-8"},
      {"\xF4\x90\x80\x80", "t.html:1:1: bytes that are not UTF-8"},
      {"\xE2\x82", "t.html:1:1: bytes that are not UTF-8"},
      {"\xE2\x82x", "t.html:1:1: bytes that are not UTF-8"},
      {"\x80", "t.html:1:1: bytes that are not UTF-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(htmlError(c.in), c.message) << c.in;
}

TEST(HtmlReading, DeepNestingIsBoundedAndSafe) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<div>";
  // Each tag is five characters wide, so this column is the start of the first element beyond the
  // limit.
  EXPECT_EQ(htmlError(deep), "t.html:1:" + std::to_string(5 * maxHtmlDepth + 1) + ": elements nested more than " +
                                 std::to_string(maxHtmlDepth) + " deep");

  std::string allowed;
  for (std::size_t i = 0; i < maxHtmlDepth; ++i) allowed += "<b>";
  allowed += "core";
  Document d = html(allowed);
  const Node* n = &d.nodes.at(0);
  // Starts at 1 because n already points at the outermost element; it ends on the innermost one.
  // The text inside does not count as a level.
  for (std::size_t level = 1; level < maxHtmlDepth; ++level) n = &std::get<Element>(*n).children.at(0);
  EXPECT_EQ(std::get<Element>(*n).children, (Nodes{text("core")}));
}

TEST(HtmlReading, LargeInputsReadInOnePass) {
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "<p class=c>t&amp;" + std::to_string(i) + "</p><br>";
  Document d = html(many);
  ASSERT_EQ(d.nodes.size(), 200000u);
  // Each round adds a paragraph and a br, so round 99999 put its paragraph at index 199998.
  EXPECT_EQ(d.nodes[199998], el("p", {{"class", "c"}}, {text("t&99999")}));

  const std::string payload(20'000'000, 'z');
  EXPECT_EQ(html(payload).nodes, (Nodes{text(payload)}));
  // Three characters of start tag plus the payload put the end tag at column 20000004.
  EXPECT_EQ(htmlError("<a>" + payload + "</b>"), "t.html:1:20000004: end tag </b> closes no open element");
}

TEST(HtmlReading, ReadsThePageTemplate) {
  std::ifstream in(std::string(BRANCHPAGE_EXAMPLES) + "/story/template.html", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  Document d = html(bytes.str());
  EXPECT_EQ(d.doctype, "html");
  ASSERT_EQ(d.nodes.size(), 2u);  // the html element and the final line break
  const Element& page = std::get<Element>(d.nodes[0]);
  EXPECT_EQ(page.tag, "html");
  EXPECT_EQ(page.attributes, (std::vector<Attribute>{{"lang", "en"}}));
  std::vector<std::string> tags;
  const Element* body = nullptr;
  for (const Node& child : page.children)
    if (const Element* e = asElement(child)) {
      tags.push_back(e->tag);
      // Points into the tree owned by d, so it holds only while d is left unchanged.
      if (e->tag == "body") body = e;
    }
  EXPECT_EQ(tags, (std::vector<std::string>{"head", "body"}));
  ASSERT_TRUE(body);
  std::vector<std::string> ids;
  // An element without an id is recorded as an empty string, so an extra element in the body would
  // fail the comparison.
  for (const Node& child : body->children)
    if (const Element* e = asElement(child)) ids.emplace_back(attribute(*e, "id").value_or(""));
  EXPECT_EQ(ids, (std::vector<std::string>{"data", "display"}));
  // Index 1 is the head, since the line break before it is a text node of its own.
  const std::string head = textOf(std::get<Element>(page.children[1]));
  EXPECT_NE(head.find("#display data[value^=\"option_\"]"), std::string::npos);
}
