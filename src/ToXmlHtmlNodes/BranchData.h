#pragma once
// A branch as a "data" element of the page: its properties as nested "data" and "param" elements.

#include <string>
#include <string_view>
#include <vector>

#include "document/HtmlRender.h"
#include "document/Node.h"
#include "model/Branch.h"

namespace bp {

/// The tag of the elements that hold a branch or one of its properties, and the id of the template
/// element that receives the branches.
inline constexpr std::string_view dataName = "data";

/// A "data" element whose only attribute "value" is `value`, holding `children`.
doc::Node dataElement(std::string value, std::vector<doc::Node> children);
/// A "param" element whose only attribute "value" is `value`, without children.
doc::Node paramElement(const std::string& value);
/// The "param" element that marks a branch shown on a new page.
doc::Node displayOnNewPageParam();
/// The "param" element that marks a branch whose next branch is chosen at random.
doc::Node randomNextParam();

/// The nodes `text` stands for when read as an HTML document; a text the reader rejects becomes
/// one text node: the reader's message immediately followed by the text. `source` names the text
/// in the reader's messages.
std::vector<doc::Node> parseFragment(const std::string& source, std::string_view text);

/// The "data" element of a branch: its name as the value, then its option, content and next
/// names, and its flags and optional fields where they are set.
doc::Node branchToData(const Branch& b);

/// Writes the data element of a branch into `out` as it is made: the bytes of branchToData(b)
/// rendered, its texts written as they are read and never held as nodes.
void writeBranchData(const Branch& b, doc::HtmlWriter& out);

}  // namespace bp
