#pragma once
// Helpers of the document tests: readable failure output, short ways to parse and render, and
// random branch texts.

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/Html.h"
#include "document/HtmlRender.h"
#include "document/Node.h"

namespace bp::doc {

/// Prints a node as markup-like text, so that failed comparisons show what differs.
inline void PrintTo(const Node& n, std::ostream* os) {
  if (const Text* t = std::get_if<Text>(&n)) {
    *os << "text(\"" << t->text << "\")";
  } else if (const Comment* c = std::get_if<Comment>(&n)) {
    *os << "comment(\"" << c->text << "\")";
  } else {
    const Element& e = std::get<Element>(n);
    *os << "<" << e.tag;
    for (const Attribute& a : e.attributes) *os << " " << a.name << "=[" << a.value << "]";
    *os << ">{";
    for (std::size_t i = 0; i < e.children.size(); ++i) {
      if (i) *os << ", ";
      PrintTo(e.children[i], os);
    }
    *os << "}";
  }
}

/// Prints a document: its encoding, its document type and its nodes.
inline void PrintTo(const Document& d, std::ostream* os) {
  *os << "Document(" << d.encoding << ", " << (d.doctype ? "<!DOCTYPE " + *d.doctype + ">" : "no doctype") << ", [";
  for (std::size_t i = 0; i < d.nodes.size(); ++i) {
    if (i) *os << ", ";
    PrintTo(d.nodes[i], os);
  }
  *os << "])";
}

}  // namespace bp::doc

namespace document_test {

/// A random branch text: words, markup of every kind the reader knows (void elements, script and
/// style, comments, references, attributes in every quoting, elements left open), and markup it
/// rejects (stray end tags, tags left open, bytes that are not UTF-8) or that the writer refuses
/// (an attribute name beginning with "="), in random order.
inline std::string randomMarkup(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "word ", "two words", "\n", " ", "<b>", "</b>", "<i>", "</i>", "<p>", "</p>", "<B>", "<span class=x>", "</span>",
      "<br>", "<br/>", "<img src=a.png alt=''>", "<hr/>", "<param value=x>", "<input disabled>", "<b/>",
      "<script>if (a < b && c > d) s = '<b>&amp;</b>';</script>", "<style>p > b { content: \"&\" }</style>", "<script>",
      "</script>", "<STYLE>x</style>", "<x a=\"double\" b='single' c=unquoted d e=\"\" f=\"it's\" g='say \"hi\"'>",
      "<a href=''>", "<a href>", "</a>", "&amp;", "&lt;", "&#233;", "&#xE9;", "&eacute;", "&#x1F600;", "&nope;", "&", "<",
      ">", "< b", "<!-- c -->", "<!x>", "<!---->", "<!DOCTYPE html>", "\xEF\xBB\xBF", "&#xFEFF;", "\xC3\xA9",
      "</nope>", "<q title='open", "<!-- open", "<u", "\xFF", "<a =x>", "<p x/=y>"};
  std::string s;
  const std::size_t count = random() % 30;
  for (std::size_t i = 0; i < count; ++i) s += pieces[random() % pieces.size()];
  return s;
}

/// The document an HTML text gives; a rejection fails the test.
inline bp::doc::Document html(std::string_view text) {
  bp::doc::ParseOutcome r = bp::doc::parseHtml(text, "t.html");
  if (auto* e = std::get_if<bp::doc::ParseError>(&r)) {
    ADD_FAILURE() << "rejected: " << e->message;
    return {};
  }
  return std::get<bp::doc::Document>(std::move(r));
}

/// The message with which the HTML reader rejects a text; acceptance fails the test.
inline std::string htmlError(std::string_view text) {
  bp::doc::ParseOutcome r = bp::doc::parseHtml(text, "t.html");
  if (auto* e = std::get_if<bp::doc::ParseError>(&r)) return e->message;
  ADD_FAILURE() << "accepted: " << text.substr(0, 80);
  return {};
}

}  // namespace document_test
