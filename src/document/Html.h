#pragma once
// Reading HTML documents (the template, linked fill-in files, branch texts), and writing what is
// read into a page as it is read (branch texts).
//
// The reader builds exactly the nodes the text writes:
// - No element is added: a text without markup is one text node, an empty text gives no node;
//   there is no implied html, head, body or paragraph, and no element is closed by another's start.
// - Tag and attribute names keep the letter case written. Attributes keep their order, duplicates
//   included. A value may be double-quoted, single-quoted, unquoted or absent (the empty value).
// - Character references: decimal (&#233;), hexadecimal (&#xE9;) and the HTML 4 names (&eacute;),
//   each ending in ";", in text and in attribute values. A reference that is unknown, unterminated
//   or names no Unicode scalar value stays literal text; so does a "<" that is not followed by a
//   letter, "!" or "/" and a letter.
// - The void elements (area, base, br, col, embed, hr, img, input, link, meta, param, source,
//   track, wbr) have no children and no end tag; "/>" ends any element; script and style hold
//   their content, up to their end tag, as one raw text node (no references replaced).
// - An end tag closes the nearest open element of the same name (ASCII case ignored) and every
//   element opened inside it; elements still open at the end of the input are closed there.
// - A "<!DOCTYPE ...>" at the start, or after blanks only (space, tab, line feed, form feed,
//   carriage return; they are dropped), becomes the document type (the text after the keyword,
//   blanks trimmed) and one line break right after it is skipped; "<!--...-->" is a comment, and so
//   is any other "<!...>" (its text between "<!" and ">").
// - The input is UTF-8 (a leading byte-order mark is skipped); the document's encoding is "UTF-8".
//
// It rejects, with "SOURCE:LINE:COLUMN: what is wrong" (1-based line and column, columns counted
// in characters): bytes that are not UTF-8, an end tag that closes no open element, a tag,
// comment or quoted value still open at the end of the input, and, where it builds nodes,
// elements nested deeper than its bound (maxHtmlDepth unless told otherwise). Where it builds
// none (childTextOfTopElements), any depth is read. It runs in linear time and never recurses over
// the nesting; of the open elements it holds their names, in fewer bytes than their tags.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "document/Node.h"

namespace bp::doc {

/// The deepest nesting of elements the reader accepts where it builds nodes: those nodes are
/// compared and let go by recursion.
inline constexpr std::size_t maxHtmlDepth = 1000;

/// Why the reader rejects a text: where (1-based line, column in characters) and what is wrong, in
/// the words around the one name it quotes (a tag's; empty when it quotes none).
struct HtmlRejection {
  std::size_t line = 1, column = 1;
  std::string before, name, after;

  /// "SOURCE:LINE:COLUMN: what is wrong", the source and the name as written.
  std::string message(std::string_view source) const;
  /// The same as one short line: the source and the name as failure messages show values
  /// (control characters escaped, cut at `shownValueBytes`).
  std::string shownMessage(std::string_view source) const;
};

/// Parses `bytes` (UTF-8) as an HTML document, elements nested at most `maxDepth` deep; `source`
/// names the input in messages.
ParseOutcome parseHtml(std::string_view bytes, const std::string& source, std::size_t maxDepth = maxHtmlDepth);

class HtmlWriter;

/// Writes into `out` the nodes that parseHtml(bytes, source, maxDepth) gives, as HtmlWriter::node
/// writes each, without building them: the bytes are read once to check them and once more while
/// they are written, so that writing holds little more than the start tag being read and the open
/// elements' names. Of a text the reader rejects nothing is written, and its message comes back.
/// A RenderRefusal of an element leaves the bytes before it written, as with the nodes.
std::optional<ParseError> writeHtmlNodes(std::string_view bytes, const std::string& source, HtmlWriter& out,
                                         std::size_t maxDepth = maxHtmlDepth);

/// A text read out of an HTML document, or why the document was rejected.
using HtmlTextOutcome = std::variant<std::string, HtmlRejection>;

/// The texts of the direct child elements whose tag begins with `prefix` of every top-level
/// element of the HTML document `bytes`, joined in document order: the text that `parseHtml`
/// without a bound on the nesting and the texts of those children would give, or its rejection. No
/// node is built, so elements may nest to any depth: the text is written over the bytes already
/// read, so that reading holds little more than the bytes and the open elements' names, and a
/// short text is copied out so that the bytes are let go.
HtmlTextOutcome childTextOfTopElements(std::string bytes, std::string_view prefix);

/// Whether `tag` names a void element (ASCII case ignored).
bool isVoidElement(std::string_view tag);
/// Whether `tag` names an element whose content is raw text: script or style (ASCII case ignored).
bool isRawTextElement(std::string_view tag);

}  // namespace bp::doc
