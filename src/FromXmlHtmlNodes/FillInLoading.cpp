/*
 * Replaces the content of a linked fill-in by the text of its HTML file, falling back to the
 * unchanged fill-in when there is no link, the parse fails or the body is empty.
 */
#include "FromXmlHtmlNodes/FillInLoading.h"

#include <string>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "document/Files.h"
#include "document/Html.h"
#include "base/Failure.h"

namespace bp {

TextFillIn loadTextFillIn(const TextFillIn& fillIn, std::ostream& out) {
  if (!fillIn._tx_link) return fillIn;
  const std::string& path = *fillIn._tx_link;
  doc::ParseOutcome parsed = namingOutOfMemory("read", "linked file", path, [&path] {
    return doc::parseHtml(doc::readRegularFileBytes(path, "linked file"), path);
  });
  if (const doc::ParseError* error = std::get_if<doc::ParseError>(&parsed)) {
    out << error->message << '\n';
    return fillIn;
  }
  std::string body;
  // Looks for bodies among the direct children of top-level nodes, so one that is itself top-level
  // adds nothing.
  for (const doc::Node& node : std::get<doc::Document>(parsed).nodes) body += bodyText(node);
  if (body.empty()) return fillIn;
  // Copied whole so that everything but the content carries over.
  TextFillIn loaded = fillIn;
  loaded._tx_content = std::move(body);
  return loaded;
}

std::vector<TextFillIn> emptyListIO() { return {}; }

}  // namespace bp
