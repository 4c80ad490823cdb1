#pragma once
// The node model of parsed XML and HTML documents.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace bp::doc {

struct Attribute {
  std::string name;
  std::string value;
  friend bool operator==(const Attribute&, const Attribute&) = default;
};

struct Text {
  std::string text;
  friend bool operator==(const Text&, const Text&) = default;
};
struct Comment {
  std::string text;
  friend bool operator==(const Comment&, const Comment&) = default;
};
struct Element;

/// A text node, a comment, or an element.
using Node = std::variant<Text, Comment, Element>;

/// An element: its tag as written (prefix included), its attributes in document order, its children.
struct Element {
  std::string tag;
  std::vector<Attribute> attributes;
  std::vector<Node> children;
  friend bool operator==(const Element&, const Element&) = default;
};

/// A parsed document: its encoding, its optional document type declaration and its top-level nodes.
struct Document {
  std::string encoding;
  std::optional<std::string> doctype;
  std::vector<Node> nodes;
  friend bool operator==(const Document&, const Document&) = default;
};

/// What a parser says when it rejects its input: "SOURCE:LINE:COLUMN: what is wrong".
struct ParseError {
  std::string message;
};

/// A parsed document or the parser's message.
using ParseOutcome = std::variant<Document, ParseError>;

/// The element a node is, or null.
inline const Element* asElement(const Node& n) { return std::get_if<Element>(&n); }

/// The value of the first of `attributes` named exactly `name`, if any.
std::optional<std::string_view> attribute(const std::vector<Attribute>& attributes, std::string_view name);
/// The value of the element's first attribute named exactly `name`, if any.
inline std::optional<std::string_view> attribute(const Element& e, std::string_view name) {
  return attribute(e.attributes, name);
}

/// The text of a node: a text node's text, nothing for a comment, an element's children's texts joined.
std::string textOf(const Node& n);
/// Appends the text of a node to `out`.
void appendTextOf(const Node& n, std::string& out);

/// Walks the nodes below an element in document order, without recursion; the walk keeps its
/// room from one node to the next, so that walking many nodes allocates next to nothing.
class DescendantWalk {
 public:
  /// Hands `f` every node below `node` in document order (`node` itself not among them).
  template <class F>
  void below(const Node& node, F&& f) {
    const Element* e = asElement(node);
    if (!e) return;
    stack_.assign(1, {&e->children, 0});
    while (!stack_.empty()) {
      auto& [list, next] = stack_.back();
      if (next == list->size()) {
        stack_.pop_back();
        continue;
      }
      const Node& child = (*list)[next++];
      f(child);
      if (const Element* ce = asElement(child)) stack_.emplace_back(&ce->children, 0);
    }
  }

 private:
  std::vector<std::pair<const std::vector<Node>*, std::size_t>> stack_;  // each open list and its next node
};

/// Every node below `nodes` (not the nodes themselves), in document order.
std::vector<const Node*> descendants(const std::vector<Node>& nodes);

/// An element with the given tag, attributes and children.
Node element(std::string tag, std::vector<Attribute> attributes = {}, std::vector<Node> children = {});
/// A text node.
Node text(std::string t);

}  // namespace bp::doc
