/*
 * Checks the HTML writer by building node trees, rendering them and comparing the exact bytes, or
 * by reading the bytes back and comparing nodes. Small trees go through helpers that wrap them in
 * a document without a document type, one of which also keeps what the sink received before a
 * refusal. The chunking and depth tests pass their own sink to renderHtml, to watch single pieces
 * or just add up sizes. Round trips compare nodes because quoting and end tags may differ from the
 * input.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "document/HtmlRender.h"
#include "document_support.h"

using namespace bp::doc;
using document_test::html;

namespace {

using Nodes = std::vector<Node>;

/// The bytes of a document with no document type and these nodes.
std::string rendered(Nodes nodes) { return renderedHtml(Document{"UTF-8", std::nullopt, std::move(nodes)}); }

/// The start tag rendered for an element with one attribute.
std::string startTag(std::string tag, std::string name, std::string value) {
  return rendered({element(std::move(tag), {{std::move(name), std::move(value)}})});
}

/// The message of the Failure that rendering throws, and the bytes that reached the sink before it.
std::pair<std::string, std::string> refusal(Nodes nodes) {
  // Declared outside the try block so that the pieces gathered before the throw can still be
  // returned with the message.
  std::string written;
  try {
    renderHtml(Document{"UTF-8", std::nullopt, std::move(nodes)}, [&](std::string_view piece) { written += piece; });
  } catch (const bp::Failure& f) {
    return {f.what(), written};
  }
  ADD_FAILURE() << "rendered without refusal: " << written;
  return {};
}

}  // namespace

TEST(HtmlRendering, ReadingTheRenderedPageGivesTheSameNodes) {
  const std::string inputs[] = {
      "",
      "plain text",
      "  \n\t ",
      "&amp; &lt;tag&gt; &quot;q&quot; &apos;a&apos; &eacute; &#x1F600; &nope; & a < b > c",
      "a <b>bold <i>and italic</i></b> and <span class=x>more</span>",
      "<DIV Id=Top><P>case</P></DIV>",
      "<p>line<br>break<img src=a.png alt=''><hr/><input disabled><param value=x></p>",
      "<script>if (a < b && c > d) { s = '<b>&amp;</b>'; }</script><style>p > b { content: \"&\"; }</style>",
      "<x a=\"double\" b='single' c=unquoted d e=\"\" f=\"it's\" g='say \"hi\"' h='both \"&apos;\"' i=\"&lt;&amp;&gt;\">",
      "<a href=''>empty link</a><a HREF=\"\">upper</a><link href=\"\"><a title=x href>t</a>",
      "<!DOCTYPE html>\n<html lang=en><head><title>T</title></head><body><!-- c --><div id=data></div></body></html>\n",
      "<!doctype html><p>no line break after the doctype</p>",
      "<!DOCTYPE html>\n\n<p>two line breaks</p>",
      "<!-- top --><!----><p><!--in-->x<!-- - - --></p>",
      "<ul><li>1<li>2</ul>unclosed <b>bold",
      "<p a=1 a=2 a=3>duplicates</p>",
  };
  for (const std::string& in : inputs) {
    const Document first = html(in);
    const std::string bytes = renderedHtml(first);
    EXPECT_EQ(html(bytes), first) << "input: " << in << "\nrendered: " << bytes;
  }
}

TEST(HtmlRendering, AttributeQuoting) {
  // Single quotes are the default. A value with a single quote but no double quote switches to
  // double quotes; one with both stays in single quotes and has its single quote written as
  // &apos;. Ampersands are escaped, angle brackets are not. An empty value leaves the bare name,
  // except for href on a lower-case a, which keeps its empty quotes; the upper-case A and link get
  // the bare form.
  const struct {
    std::string tag, name, value, expected;
  } cases[] = {
      {"data", "value", "b1", "<data value='b1'></data>"},
      {"data", "value", "it's", "<data value=\"it's\"></data>"},
      {"data", "value", "say \"hi\"", "<data value='say \"hi\"'></data>"},
      {"data", "value", "it's \"x\"", "<data value='it&apos;s \"x\"'></data>"},
      {"data", "value", "a&b 'c'", "<data value=\"a&amp;b 'c'\"></data>"},
      {"data", "value", "<&>", "<data value='<&amp;>'></data>"},
      {"input", "disabled", "", "<input disabled>"},
      {"a", "href", "", "<a href=''></a>"},
      {"a", "title", "", "<a title></a>"},
      {"link", "href", "", "<link href>"},
      {"A", "href", "", "<A href></A>"},
  };
  for (const auto& c : cases) EXPECT_EQ(startTag(c.tag, c.name, c.value), c.expected) << c.value;
  EXPECT_EQ(rendered({element("p", {{"b", "2"}, {"a", "1"}, {"b", "3"}})}), "<p b='2' a='1' b='3'></p>");
}

TEST(HtmlRendering, TextIsEscapedExceptInsideScriptAndStyle) {
  EXPECT_EQ(rendered({text("a<b & c>d \"'")}), "a&lt;b &amp; c&gt;d \"'");
  EXPECT_EQ(rendered({element("script", {}, {text("a<b && '</div>'")})}), "<script>a<b && '</div>'</script>");
  // Script and style are recognised in any letter case, and adjacent text children are written
  // with nothing between them.
  EXPECT_EQ(rendered({element("Style", {}, {text("p>b{}"), text("i{}")})}), "<Style>p>b{}i{}</Style>");
  EXPECT_EQ(rendered({Comment{" a<b "}, element("b", {}, {Comment{"&"}})}), "<!-- a<b --><b><!--&--></b>");
}

TEST(HtmlRendering, VoidElementsHaveNoEndTag) {
  EXPECT_EQ(rendered({element("br"), element("param", {{"value", "next"}}), element("IMG", {{"src", "x"}}),
                      element("div")}),
            "<br><param value='next'><IMG src='x'><div></div>");
}

TEST(HtmlRendering, DocumentTypeComesFirstOnItsOwnLine) {
  EXPECT_EQ(renderedHtml(Document{"UTF-8", "html", {element("html")}}), "<!DOCTYPE html>\n<html></html>");
  // An empty document type is not an absent one: the declaration and its line break are still
  // written. The reader drops one such line break, so it adds no text node.
  EXPECT_EQ(renderedHtml(Document{"UTF-8", "", {}}), "<!DOCTYPE>\n");
  EXPECT_EQ(renderedHtml(Document{"UTF-8", std::nullopt, {text("x")}}), "x");
}

TEST(HtmlRendering, RefusesWhatHtmlCannotCarry) {
  // The sink holds the whole paragraph but no part of the img tag, so the content of a void
  // element is checked before its start tag goes out.
  auto [voidMessage, voidWritten] = refusal({element("p", {}, {text("before")}), element("img", {}, {text("x")})});
  EXPECT_EQ(voidMessage, "img must be empty");
  EXPECT_EQ(voidWritten, "<p>before</p>");

  // The enclosing head is already open when script is refused, and the leading text "a" is not
  // written, although it would be allowed alone.
  auto [scriptMessage, scriptWritten] =
      refusal({element("head", {}, {element("script", {}, {text("a"), element("b")})})});
  EXPECT_EQ(scriptMessage, "script cannot contain child elements or comments");
  EXPECT_EQ(scriptWritten, "<head>");

  EXPECT_EQ(refusal({element("STYLE", {}, {Comment{"c"}})}).first, "STYLE cannot contain child elements or comments");
  EXPECT_EQ(refusal({element("div", {}, {element("Input", {}, {element("b")})})}).first, "Input must be empty");
}

TEST(HtmlRendering, BytesReachTheSinkInChunks) {
  Nodes paragraphs;
  // The paragraphs come to about 1.2 MB and the payload to 3 MB, so staying under 200 pieces means
  // an average above 20 KB each.
  for (int i = 0; i < 50000; ++i) paragraphs.push_back(element("p", {{"id", std::to_string(i)}}, {text("x&y")}));
  const std::string payload(3'000'000, 'q');
  paragraphs.push_back(text(payload));
  std::string joined;
  std::size_t pieces = 0, largest = 0;
  renderHtml(Document{"UTF-8", std::nullopt, paragraphs}, [&](std::string_view piece) {
    joined += piece;
    ++pieces;
    largest = std::max(largest, piece.size());
  });
  EXPECT_EQ(joined, rendered(paragraphs));
  EXPECT_TRUE(joined.ends_with("<p id='49999'>x&amp;y</p>" + payload));
  EXPECT_GT(pieces, 5u);     // the page goes out piece by piece,
  EXPECT_LT(pieces, 200u);   // in chunks rather than in tiny writes
  // The long text arrives in one piece instead of being cut to the chunk size.
  EXPECT_GE(largest, payload.size());
}

TEST(HtmlRendering, DeepTreesRenderWithoutRecursion) {
  constexpr int depth = 100000;
  Node deep = text("core");
  for (int i = 0; i < depth; ++i) {
    // Filled with push_back and a move: a braced list would copy its elements, and with them the
    // whole tree built so far in every round.
    Nodes children;
    children.push_back(std::move(deep));
    deep = element("b", {}, std::move(children));
  }
  std::size_t size = 0;
  Document d{"UTF-8", std::nullopt, {}};
  d.nodes.push_back(std::move(deep));
  renderHtml(d, [&](std::string_view piece) { size += piece.size(); });
  // Each b element takes 3 bytes to open and 4 to close, and "core" adds 4, which gives 700004.
  EXPECT_EQ(size, depth * 7u + 4);
  // Take the tree apart level by level: destroying it whole would recurse as deep as it is.
  Node node = std::move(d.nodes[0]);
  d.nodes.clear();
  while (Element* e = std::get_if<Element>(&node)) {
    // The child goes through a local because assigning it straight to node would overwrite the
    // element that still owns it. The loop ends at the innermost text.
    Node child = std::move(e->children[0]);
    node = std::move(child);
  }
}

TEST(HtmlRendering, RendersTheTemplateAgain) {
  std::ifstream in(std::string(BRANCHPAGE_EXAMPLES) + "/story/template.html", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const Document page = html(bytes.str());
  const std::string out = renderedHtml(page);
  EXPECT_TRUE(out.starts_with("<!DOCTYPE html>\n<html lang='en'>\n<head>\n<meta charset='utf-8'>\n")) << out;
  EXPECT_NE(out.find("#display data[value^=\"option_\"] {"), std::string::npos) << "style text is written as it stands";
  EXPECT_NE(out.find("<div id='data'></div>\n<div id='display'></div>"), std::string::npos);
  EXPECT_EQ(html(out), page);
}
