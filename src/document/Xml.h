#pragma once
// Reading XML documents (the drawing).

#include <functional>
#include <string>
#include <string_view>

#include "document/Node.h"

namespace bp::doc {

/// Parses `bytes` as an XML document; `source` names the input in messages, which read
/// "SOURCE:LINE:COLUMN: what is wrong".
/// - Tags and attribute names are kept as written, prefix included; no namespace is resolved, and
///   namespace declarations (xmlns, xmlns:p) are not attributes. Attributes and children keep
///   their document order.
/// - Character and entity references are replaced; a run of character data (CDATA sections and
///   references included) that no element or comment interrupts is one text node. Comments are
///   kept; processing instructions and the document type declaration give no node.
/// - The encoding is the one the XML declaration names, "UTF-8" when it names none; texts are UTF-8.
/// - No external entity, DTD or network resource is ever loaded: a reference to an external
///   entity is an error. Nesting deeper than 256 levels, and entity references that expand to
///   far more text than the input holds, are errors too.
ParseOutcome parseXml(std::string_view bytes, const std::string& source);

/// What of an element below the top level is kept.
enum class Keep {
  Subtree,   ///< the element with everything inside it
  Element,   ///< the element without its content; its content is offered on
  Contents,  ///< not the element; its content is offered on, in its place
};

/// What a reader keeps of the elements below the top level. `keepsAttribute` decides, by its name,
/// whether an attribute is kept (the others are never built); `keep` decides, from an element's
/// tag and kept attributes (its content not yet read), what is kept of the element.
struct ElementFilter {
  bool (*keepsAttribute)(std::string_view name);
  Keep (*keep)(const Element& e);
};

/// As `parseXml`, keeping of the elements below the top level only what `filter` asks for. Every
/// element below the top level passes the filter; inside a kept subtree `keep` is not asked
/// (everything is kept), but the attributes it does not keep are gone. Text and comments are kept
/// only inside a kept subtree. The kept elements come in document order, each where the nearest
/// kept element around it holds it.
ParseOutcome parseXml(std::string_view bytes, const std::string& source, const ElementFilter& filter);

/// What receives, one by one, the nodes that a filtered reader keeps directly inside the top-level element.
using KeptNodeSink = std::function<void(Node&&)>;

/// As the filtered `parseXml`, but each node that would be kept directly inside the top-level
/// element is handed to `sink` as soon as it has been read whole, in document order, and is not
/// kept: the top-level element comes back without children, and the whole document is never held
/// at once. When the parse fails, the nodes handed over so far are all the sink has seen of it.
ParseOutcome parseXml(std::string_view bytes, const std::string& source, const ElementFilter& filter,
                      const KeptNodeSink& sink);

}  // namespace bp::doc
