#pragma once
// Reading XML documents (the drawing).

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

}  // namespace bp::doc
