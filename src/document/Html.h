#pragma once
// Reading HTML documents (the template, linked fill-in files, branch texts).

#include <string>
#include <string_view>

#include "document/Node.h"

namespace bp::doc {

/// Parses `bytes` (UTF-8) as an HTML document; `source` names the input in messages.
ParseOutcome parseHtml(std::string_view bytes, const std::string& source);

}  // namespace bp::doc
