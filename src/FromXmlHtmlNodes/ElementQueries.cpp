/*
 * Answers questions about a node by looking at the node and its direct children; only gathering
 * text by prefix hands a whole child on, to `doc::appendTextOf`. Titles and descriptions take two
 * steps, first the tagged child, then its first text node, and a miss at either step ends the
 * query. Nothing is kept between calls, and the pointers handed out point into the caller's nodes.
 */
#include "FromXmlHtmlNodes/ElementQueries.h"

#include <algorithm>

namespace bp {

namespace {

/// Whether the node is an element with exactly this tag.
bool isElementTagged(const doc::Node& node, std::string_view tag) {
  const doc::Element* e = doc::asElement(node);
  return e && e->tag == tag;
}

/// The first of `nodes` that is an element with this tag, or null.
const doc::Element* firstChildTagged(const std::vector<doc::Node>& nodes, std::string_view tag) {
  auto it = std::ranges::find_if(nodes, [&](const doc::Node& n) { return isElementTagged(n, tag); });
  return it == nodes.end() ? nullptr : doc::asElement(*it);
}

/// The text of the first text node among `nodes`, or null.
const std::string* firstTextNode(const std::vector<doc::Node>& nodes) {
  for (const doc::Node& n : nodes)
    if (const doc::Text* t = std::get_if<doc::Text>(&n)) return &t->text;
  return nullptr;
}

}  // namespace

bool isTitle(const doc::Node& node) { return isElementTagged(node, "svg:title"); }

bool isDesc(const doc::Node& node) { return isElementTagged(node, "svg:desc"); }

std::vector<std::string> textNodeTexts(const std::vector<doc::Node>& nodes) {
  std::vector<std::string> out;
  for (const doc::Node& n : nodes)
    if (const doc::Text* t = std::get_if<doc::Text>(&n)) out.push_back(t->text);
  return out;
}

const std::string* titleText(const doc::Node& node) {
  const doc::Element* e = doc::asElement(node);
  if (!e) return nullptr;
  // Only the first title counts: when it holds no text node, a second title that does is not
  // tried.
  const doc::Element* title = firstChildTagged(e->children, "svg:title");
  if (!title) return nullptr;
  return firstTextNode(title->children);
}

bool hasTitle(std::string_view keyword, const doc::Node& node) {
  const std::string* text = titleText(node);
  // A node without title text matches no keyword, not even an empty one.
  return text && *text == keyword;
}

std::optional<std::string> optionalDescText(const std::vector<doc::Node>& children) {
  const doc::Element* desc = firstChildTagged(children, "svg:desc");
  if (!desc) return std::nullopt;
  const std::string* text = firstTextNode(desc->children);
  // A description without a text node is absent, while one whose text node is empty gives a
  // present, empty string; `descText` makes both empty.
  if (!text) return std::nullopt;
  return *text;
}

std::string descText(const std::vector<doc::Node>& children) {
  return optionalDescText(children).value_or(std::string{});
}

std::string childTextByPrefix(std::string_view prefix, const doc::Node& node) {
  std::string out;
  const doc::Element* e = doc::asElement(node);
  if (!e) return out;
  for (const doc::Node& child : e->children) {
    const doc::Element* c = doc::asElement(child);
    // Text directly under the node is skipped, being no element. With prefix "text", children
    // "text:p" holding "ab" and "text:list" holding "cd" give "abcd", with no separator.
    if (c && c->tag.starts_with(prefix)) doc::appendTextOf(child, out);
  }
  return out;
}

std::string shapeText(const doc::Node& node) { return childTextByPrefix("text", node); }

// `LinkedFiles::read` passes the same prefix to `doc::childTextOfTopElements`, so a change here
// alone would make the two body texts differ.
std::string bodyText(const doc::Node& node) { return childTextByPrefix(bodyPrefix, node); }

std::optional<std::string_view> lookupAttribute(std::string_view name, const std::vector<doc::Attribute>& attributes) {
  return doc::attribute(attributes, name);
}

std::optional<std::string_view> lookupAttribute(std::string_view name, const doc::Node& node) {
  const doc::Element* e = doc::asElement(node);
  if (!e) return std::nullopt;
  return doc::attribute(*e, name);
}

}  // namespace bp
