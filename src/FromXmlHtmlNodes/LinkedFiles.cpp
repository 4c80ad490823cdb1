#include "FromXmlHtmlNodes/LinkedFiles.h"

#include <string>
#include <utility>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "base/Failure.h"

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
  if (known == files_.end()) known = files_.emplace(file.identity(), read(file, path)).first;
  const Loaded& loaded = known->second;
  if (loaded.rejection) {
    // Under the link's own name, shown as failures show names: one short line however the link
    // and the file's tags are spelt.
    out << loaded.rejection->shownMessage(path) << '\n';
    return fillIn;
  }
  if (loaded.body.empty()) return fillIn;
  TextFillIn withBody = fillIn;
  withBody._tx_content = loaded.body;
  return withBody;
}

LinkedFiles::Loaded LinkedFiles::read(doc::InputFile& file, const std::string& path) {
  const std::size_t left = mostRead_ - read_;
  return namingOutOfMemory("read", "linked file", path, [&] {
    // A file larger than any one file may be says so, whatever the others hold.
    std::string bytes = left >= doc::maxFileBytes || file.reportedSize() > doc::maxFileBytes
                            ? file.readAll()
                            : file.readAll(left, "the linked files together hold more than " + doc::sizeText(mostRead_) +
                                                     ", the most read of all linked files of a run");
    read_ += bytes.size();
    doc::HtmlTextOutcome body = doc::childTextOfTopElements(std::move(bytes), bodyPrefix);
    if (doc::HtmlRejection* rejection = std::get_if<doc::HtmlRejection>(&body)) return Loaded{std::move(*rejection), {}};
    return Loaded{std::nullopt, SharedText(std::get<std::string>(std::move(body)))};
  });
}

}  // namespace bp
