#pragma once
// Where the page writer puts the elements it makes of branches: built as nodes, or written into the
// page as they are made, so that the data elements and the display are described once for both.
// Both take the same calls.

#include <string>
#include <string_view>
#include <vector>

#include "document/HtmlRender.h"
#include "document/Node.h"

namespace bp {

/// Builds the elements as nodes.
class NodeOutput {
 public:
  /// A "data" element whose only attribute "value" is `value`: what follows goes inside it, up to `close`.
  void open(std::string value);
  /// The end of the element opened last.
  void close();
  /// A "param" element whose only attribute "value" is `value`.
  void param(std::string value);
  /// The nodes of a branch text read as HTML (a rejected text: the reader's message followed by the
  /// text), `source` naming it in the reader's messages.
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
  /// As NodeOutput's.
  void open(std::string value);
  /// As NodeOutput's.
  void close();
  /// As NodeOutput's.
  void param(std::string value);
  /// As NodeOutput's; the reading checks the text before its first byte is written.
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
