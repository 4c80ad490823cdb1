#include "ToXmlHtmlNodes/ElementOutput.h"

#include <utility>

#include "ToXmlHtmlNodes/BranchData.h"
#include "document/Html.h"

namespace bp {

void NodeOutput::open(std::string value) { open_.push_back(std::get<doc::Element>(dataElement(std::move(value), {}))); }

void NodeOutput::close() {
  doc::Element done = std::move(open_.back());
  open_.pop_back();
  open_.back().children.push_back(std::move(done));
}

void NodeOutput::param(std::string value) { open_.back().children.push_back(paramElement(value)); }

void NodeOutput::fragment(const std::string& source, std::string_view text) {
  std::vector<doc::Node>& children = open_.back().children;
  for (doc::Node& n : parseFragment(source, text)) children.push_back(std::move(n));
}

std::vector<doc::Node> NodeOutput::nodes() && { return std::move(open_.front().children); }

// The elements made here are "data" and "param" elements with the one attribute "value": whatever
// their children, the renderer writes them.

void PageOutput::open(std::string value) { out_.open(std::get<doc::Element>(dataElement(std::move(value), {})), {}); }

void PageOutput::close() { out_.close(dataName); }

void PageOutput::param(std::string value) {
  const doc::Node e = paramElement(value);
  out_.open(std::get<doc::Element>(e), {});
  out_.close(std::get<doc::Element>(e));
}

void PageOutput::fragment(const std::string& source, std::string_view text) {
  // A rejected text is one text node: the message, then the text.
  if (const std::optional<doc::ParseError> rejected = doc::writeHtmlNodes(text, source, out_)) {
    out_.text(rejected->message, false);
    out_.text(text, false);
  }
}

}  // namespace bp
