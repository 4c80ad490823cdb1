/*
 * Finds attributes, gathers text and builds nodes; gathering and listing go through
 * DescendantWalk, whose stack is on the heap, so deep nesting cannot exhaust the call stack.
 */
#include "document/Node.h"

#include <ranges>

namespace bp::doc {

std::optional<std::string_view> attribute(const std::vector<Attribute>& attributes, std::string_view name) {
  for (const Attribute& a : attributes)
    if (a.name == name) return a.value;
  return std::nullopt;
}

void appendTextOf(const Node& n, std::string& out) {
  if (const Text* t = std::get_if<Text>(&n)) {
    out += t->text;
    return;
  }
  // A comment has nothing below it, so it appends nothing.
  DescendantWalk().below(n, [&out](const Node& d) {
    if (const Text* t = std::get_if<Text>(&d)) out += t->text;
  });
}

std::string textOf(const Node& n) {
  std::string out;
  appendTextOf(n, out);
  return out;
}

std::vector<const Node*> descendants(const std::vector<Node>& nodes) {
  // The pointers lead into the caller's tree and dangle once its nodes move or die.
  std::vector<const Node*> out;
  DescendantWalk walk;
  for (const Node& top : nodes) walk.below(top, [&out](const Node& n) { out.push_back(&n); });
  return out;
}

Node element(std::string tag, std::vector<Attribute> attributes, std::vector<Node> children) {
  return Element{std::move(tag), std::move(attributes), std::move(children)};
}

Node text(std::string t) { return Text{std::move(t)}; }

}  // namespace bp::doc
