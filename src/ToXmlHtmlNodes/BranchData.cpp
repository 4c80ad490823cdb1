#include "ToXmlHtmlNodes/BranchData.h"

#include "document/Html.h"

namespace bp {

namespace {

/// An element with the given tag whose only attribute "value" is `value`.
doc::Node valued(std::string_view tag, std::string value, std::vector<doc::Node> children = {}) {
  return doc::element(std::string(tag), {doc::Attribute{"value", std::move(value)}}, std::move(children));
}

}  // namespace

doc::Node dataElement(std::string value, std::vector<doc::Node> children) {
  return valued(dataName, std::move(value), std::move(children));
}

doc::Node paramElement(const std::string& value) { return valued("param", value); }

doc::Node displayOnNewPageParam() { return paramElement("displayOnNewPage"); }

doc::Node randomNextParam() { return paramElement("randomNext"); }

std::vector<doc::Node> parseFragment(const std::string& source, std::string_view text) {
  doc::ParseOutcome parsed = doc::parseHtml(text, source);
  if (auto* error = std::get_if<doc::ParseError>(&parsed)) return {doc::text(error->message.append(text))};
  return std::move(std::get<doc::Document>(parsed).nodes);
}

doc::Node branchToData(const Branch& b) {
  const auto parse = [&](std::string_view text) { return parseFragment(b._b_name, text); };
  const std::vector<std::string>& names = b._b_next.get();  // ordered on the first read
  std::vector<doc::Node> next;
  next.reserve(names.size());
  for (const std::string& name : names) next.push_back(paramElement(name));

  std::vector<doc::Node> children;
  children.push_back(dataElement("option", parse(b._b_option)));
  children.push_back(dataElement("content", parse(b._b_content)));
  children.push_back(dataElement("next", std::move(next)));
  if (b._b_displayOnNewPage) children.push_back(displayOnNewPageParam());
  if (b._b_altContent) children.push_back(dataElement("altContent", parse(*b._b_altContent)));
  if (b._b_altContentTimeout)
    children.push_back(dataElement("altContentTimeout", parse(std::to_string(*b._b_altContentTimeout))));
  if (b._b_randomNext) children.push_back(randomNextParam());
  if (b._b_autoContinue) children.push_back(dataElement("autoContinue", parse(std::to_string(*b._b_autoContinue))));
  return dataElement(b._b_name, std::move(children));
}

}  // namespace bp
