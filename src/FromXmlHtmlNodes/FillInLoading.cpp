#include "FromXmlHtmlNodes/FillInLoading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "FromXmlHtmlNodes/ElementQueries.h"
#include "document/Html.h"
#include "model/Failure.h"

namespace bp {

namespace {

/// A failure naming the file and the system's reason, taken from `errno`.
Failure unreadable(const std::string& path) {
  return Failure("can't read the linked file \"" + path + "\": " + std::strerror(errno));
}

/// All bytes of the file at `path`, read in binary mode; the file is closed in every case.
std::string readWholeFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw unreadable(path);
  std::string bytes;
  char buffer[1 << 16];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) bytes.append(buffer, n);
  if (std::ferror(file.get())) throw unreadable(path);
  return bytes;
}

}  // namespace

TextFillIn loadTextFillIn(const TextFillIn& fillIn) {
  if (!fillIn._tx_link) return fillIn;
  const std::string& path = *fillIn._tx_link;
  doc::ParseOutcome parsed = doc::parseHtml(readWholeFile(path), path);
  if (const doc::ParseError* error = std::get_if<doc::ParseError>(&parsed)) {
    std::cout << error->message << '\n';
    return fillIn;
  }
  std::string body;
  for (const doc::Node& node : std::get<doc::Document>(parsed).nodes) body += bodyText(node);
  if (body.empty()) return fillIn;
  TextFillIn loaded = fillIn;
  loaded._tx_content = std::move(body);
  return loaded;
}

std::vector<TextFillIn> emptyListIO() { return {}; }

}  // namespace bp
