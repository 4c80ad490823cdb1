#pragma once
// The output page: the template with every branch's data element and the first branch's display.

#include <optional>
#include <ostream>
#include <vector>

#include "document/HtmlRender.h"
#include "document/Node.h"
#include "model/Branch.h"
#include "ToXmlHtmlNodes/TemplateFilling.h"

namespace bp {

/// The branches by name; of branches that share a name the map holds the last. It points into `branches`.
BranchMap branchMap(const std::vector<Branch>& branches);

/// The display of the first branch, with options looked up among all branches; none without branches.
std::vector<doc::Node> firstBranchDisplay(const std::vector<Branch>& branches);

/// Streams the page through `sink`: the template with the present branches' data elements in its
/// "data" placeholders and the first present branch's display in its "display" placeholders.
void renderFilledTemplate(const doc::Document& tmpl, const std::vector<std::optional<Branch>>& branches,
                          const doc::ByteSink& sink);

/// Writes the page into the open `file`, piece by piece as it is rendered.
void writeOutput(const doc::Document& tmpl, const std::vector<std::optional<Branch>>& branches, std::ostream& file);

}  // namespace bp
