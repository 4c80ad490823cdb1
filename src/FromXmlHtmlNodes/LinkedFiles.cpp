#include "FromXmlHtmlNodes/LinkedFiles.h"

#include <string>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "base/Failure.h"
#include "document/Html.h"

namespace bp {

TextFillIn loadTextFillIn(const TextFillIn& fillIn, std::ostream& out) {
  LinkedFiles once;
  return once.load(fillIn, out);
}

std::vector<TextFillIn> emptyListIO() { return {}; }

TextFillIn LinkedFiles::load(const TextFillIn& fillIn, std::ostream& out) {
  if (!fillIn._tx_link) return fillIn;
  const std::string& path = *fillIn._tx_link;
  doc::InputFile file(path, "linked file", true);
  auto known = files_.find(file.identity());
  if (known == files_.end()) {
    Loaded loaded = namingOutOfMemory("read", "linked file", path, [&] {
      doc::ParseOutcome parsed = doc::parseHtml(file.readAll(), path);
      if (const doc::ParseError* error = std::get_if<doc::ParseError>(&parsed))
        return Loaded{error->message.substr(path.size()), {}};
      std::string body;
      for (const doc::Node& node : std::get<doc::Document>(parsed).nodes) body += bodyText(node);
      return Loaded{std::nullopt, SharedText(std::move(body))};
    });
    known = files_.emplace(file.identity(), std::move(loaded)).first;
  }
  const Loaded& loaded = known->second;
  if (loaded.rejection) {
    // The reader's messages begin with the name they were given: the link's, as it stands.
    out << path << *loaded.rejection << '\n';
    return fillIn;
  }
  if (loaded.body.empty()) return fillIn;
  TextFillIn withBody = fillIn;
  withBody._tx_content = loaded.body;
  return withBody;
}

}  // namespace bp
