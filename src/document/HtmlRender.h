#pragma once
// Writing HTML documents.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "document/Node.h"

namespace bp::doc {

/// An element that HTML cannot carry as it is, refused by the renderer. Its message names the
/// element but no file: the renderer knows neither the page nor where the element came from.
struct RenderRefusal : Failure {
  /// What is refused: children the element cannot have, or the name of one of its attributes.
  enum class Of { children, attributeName };
  RenderRefusal(Of of, const std::string& message) : Failure(message), of(of) {}
  Of of;
};

/// Receives the rendered bytes piece by piece.
using ByteSink = std::function<void(std::string_view)>;

/// Writes `d` as HTML (UTF-8) into `sink`, in chunks of some kilobytes: the document type first
/// when there is one ("<!DOCTYPE ...>" and a line break), then every node in document order.
/// - Attribute values go in single quotes; a value holding a single quote and no double quote goes
///   in double quotes; in a value holding both, each single quote is written "&apos;". An empty
///   value is written as the bare name, except href of an a element, written href=''.
/// - In text "&", "<" and ">" are escaped, in values "&" and the enclosing quote; the text of
///   script and style is written as it stands. Void elements get no end tag. A U+FEFF that would
///   open the page is written "&#xFEFF;", so that it is not taken for a byte-order mark.
/// Reading the bytes back as HTML gives the same nodes (adjacent text nodes come back as one).
/// Throws RenderRefusal for a void element with children ("TAG must be empty"), for a script or style
/// element with element or comment children ("TAG cannot contain child elements or comments"),
/// and for an attribute name that is empty or holds a blank, "/", ">" or "=" (it would not read
/// back as one name); the bytes rendered before the refused element have reached the sink by then.
void renderHtml(const Document& d, const ByteSink& sink);

/// The bytes renderHtml writes for `d`, as one string.
std::string renderedHtml(const Document& d);

/// What the children of an element will be, as far as writing the element depends on them.
struct ChildKinds {
  bool any = false;      // at least one child
  bool nonText = false;  // at least one element or comment
};

/// The kinds of the nodes.
ChildKinds childKindsOf(const std::vector<Node>& children);

/// Writes HTML as renderHtml does, piece by piece: whole nodes, or an element's start and end tag
/// around children written in between, so that a page need not be held whole before it is written.
class HtmlWriter {
 public:
  /// A writer that hands the bytes to `sink` in chunks of some kilobytes.
  explicit HtmlWriter(const ByteSink& sink);
  HtmlWriter(const HtmlWriter&) = delete;
  HtmlWriter& operator=(const HtmlWriter&) = delete;

  /// Writes the document type line, when there is one.
  void doctype(const std::optional<std::string>& doctype);
  /// Writes the node and everything in it.
  void node(const Node& n);
  /// Writes the start tag of `e`, whose children are written next, by further calls, in place of its
  /// own; `children` says what they will be. Refuses the element as renderHtml would with them.
  /// False for a void element, which has no children and no end tag.
  bool open(const Element& e, ChildKinds children);
  /// Writes the end tag of an element opened with `open` (none for a void element).
  void close(const Element& e);
  /// Writes the end tag of an element tagged `tag` that `open` opened and that is not void.
  void close(std::string_view tag);
  /// Writes a piece of a text node: as it stands inside script and style (`raw`), escaped elsewhere.
  /// Once the page has begun, a text written in pieces gives the bytes of the whole text; before,
  /// a byte-order mark is looked for at the start of a piece.
  void text(std::string_view piece, bool raw);
  /// Writes a comment.
  void comment(std::string_view text);
  /// Hands everything written so far to the sink.
  void flush();

 private:
  void put(std::string_view s);
  void putEscaped(std::string_view s, std::string_view special);
  void putAttribute(const Element& e, const Attribute& a);
  void check(const Element& e, bool isVoid, ChildKinds children);
  void putNodes(std::span<const Node> nodes, const Element* owner);

  const ByteSink& sink_;
  std::string buffer_;
  bool started_ = false;
};

}  // namespace bp::doc
