#pragma once
// Reading XML documents (the drawing).

#include <string>
#include <string_view>

#include "document/Node.h"

namespace bp::doc {

/// Parses `bytes` as an XML document; `source` names the input in messages. Names are kept as
/// written, prefix included; character and entity references are replaced; adjacent character
/// data is one text node; comments are kept. No external entity, DTD or network is ever loaded.
ParseOutcome parseXml(std::string_view bytes, const std::string& source);

}  // namespace bp::doc
