#pragma once
// Where the page writer puts the elements it makes of branches: built as nodes, or written into the
// page as they are made, so that the data elements and the display are described once for both.
//
// Both take: `open(value)` a "data" element whose only attribute "value" is `value`, what follows
// going inside it up to `close()`; `param(value)` a "param" element valued so; and
// `fragment(source, text)` the nodes of a branch text read as HTML (a rejected text as the reader's
// message followed by the text), `source` naming it in the reader's messages.

#include <string>
#include <string_view>
#include <vector>

#include "document/HtmlRender.h"
#include "document/Node.h"

namespace bp {

/// Builds the elements as nodes.
class NodeOutput {
 public:
  void open(std::string value);
  void close();
  void param(std::string value);
  void fragment(const std::string& source, std::string_view text);
  /// The nodes made outside every element.
  std::vector<doc::Node> nodes() &&;

 private:
  std::vector<doc::Element> open_{1};  // the top level, then the open elements
};

/// Writes the elements into a page as they are made: a branch text is written as it is read, never
/// held as nodes.
class PageOutput {
 public:
  explicit PageOutput(doc::HtmlWriter& out) : out_(out) {}
  void open(std::string value);
  void close();
  void param(std::string value);
  void fragment(const std::string& source, std::string_view text);

 private:
  doc::HtmlWriter& out_;
};

/// A "data" element valued `value` holding the nodes of the branch text `text`.
template <class Out>
void textData(Out& out, std::string value, const std::string& source, std::string_view text) {
  out.open(std::move(value));
  out.fragment(source, text);
  out.close();
}

}  // namespace bp
