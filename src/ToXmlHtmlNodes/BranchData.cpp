/*
 * Turns a branch into nested "data" and "param" elements and supplies the small element makers
 * that the two outputs use. One template fixes the order of the parts; run with NodeOutput it
 * builds a node, run with PageOutput it writes straight to the page, so a change there reaches
 * both forms.
 */
#include "ToXmlHtmlNodes/BranchData.h"

#include "ToXmlHtmlNodes/ElementOutput.h"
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

/// The values of the "param" elements that mark a branch's flags.
constexpr std::string_view displayOnNewPageValue = "displayOnNewPage", randomNextValue = "randomNext";

doc::Node displayOnNewPageParam() { return paramElement(std::string(displayOnNewPageValue)); }

doc::Node randomNextParam() { return paramElement(std::string(randomNextValue)); }

std::vector<doc::Node> parseFragment(const std::string& source, std::string_view text) {
  doc::ParseOutcome parsed = doc::parseHtml(text, source);
  // The message is extended in place, which is harmless because `parsed` is local.
  if (auto* error = std::get_if<doc::ParseError>(&parsed)) return {doc::text(error->message.append(text))};
  return std::move(std::get<doc::Document>(parsed).nodes);
}

namespace {

/// Makes the data element of `b` in `out` (ElementOutput.h).
template <class Out>
void branchDataInto(const Branch& b, Out& out) {
  // Ordering may fail by throwing; here, that leaves no half-written element in the page.
  const std::vector<std::string>& names = b._b_next.get();  // ordered on the first read, before anything is made
  out.open(b._b_name);
  textData(out, "option", b._b_name, b._b_option);
  textData(out, "content", b._b_name, b._b_content);
  out.open("next");
  // Next names g1b and g2c give two "param" children inside "next", in that order.
  for (const std::string& name : names) out.param(name);
  out.close();
  if (b._b_displayOnNewPage) out.param(std::string(displayOnNewPageValue));
  if (b._b_altContent) textData(out, "altContent", b._b_name, *b._b_altContent);
  // Presence is tested, not the value: a timeout of 0 still gives an element with the text 0.
  if (b._b_altContentTimeout) textData(out, "altContentTimeout", b._b_name, std::to_string(*b._b_altContentTimeout));
  if (b._b_randomNext) out.param(std::string(randomNextValue));
  if (b._b_autoContinue) textData(out, "autoContinue", b._b_name, std::to_string(*b._b_autoContinue));
  out.close();
}

}  // namespace

doc::Node branchToData(const Branch& b) {
  NodeOutput out;
  branchDataInto(b, out);
  // The opens and closes balance, so exactly one top-level node exists and front() is valid.
  return std::move(std::move(out).nodes().front());
}

void writeBranchData(const Branch& b, doc::HtmlWriter& out) {
  PageOutput page(out);
  branchDataInto(b, page);
}

}  // namespace bp
