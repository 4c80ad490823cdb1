// Fuzzes a whole conversion in memory: the drawing, read as the run reads it, goes through the
// conversion the program runs, debug dumps and notes on (every line is made, then dropped), and the
// page is rendered from a fixed template. Linked files are not read. A Failure (an unreadable
// coordinate, a refusal of the writer) is a normal outcome. Reading only what the drawing reader
// uses, and taking the shapes while the drawing is read, must give what the whole document gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FromXmlHtmlNodes/DrawingReading.h"
#include "Main/Conversion.h"
#include "assembly/ShapeSelection.h"
#include "base/Failure.h"
#include "document/Html.h"
#include "document/Xml.h"
#include "textform/Nodes.h"

namespace {

/// A template with both placeholders.
const bp::doc::Document& pageTemplate() {
  static const bp::doc::Document page = std::get<bp::doc::Document>(bp::doc::parseHtml(
      "<!DOCTYPE html>\n<html><body><div id='data'></div><div id='display'></div></body></html>", "template.html"));
  return page;
}

/// The text forms of selected shapes: the connections, then the shapes (a failure of a shape's
/// text form in its place).
std::vector<std::string> formsOf(const bp::SelectedShapes& selected) {
  std::vector<std::string> forms;
  for (const bp::Connection& c : selected.connections) forms.push_back(bp::showConnection(c));
  for (const bp::Meaningfull& shape : selected.shapes) {
    try {
      forms.push_back(bp::showMeaningfull(shape));
    } catch (const bp::Failure& f) {
      forms.push_back(std::string("failure: ") + f.what());
    }
  }
  return forms;
}

/// The text forms of what the drawing reader derives from a document: its connections, then the
/// shapes they touch.
std::vector<std::string> derived(const bp::doc::Document& d) { return formsOf(bp::selectShapes(d.nodes)); }

/// Stops the run with a message when the filtered reading and the whole document disagree.
void requireSameReading(const bp::doc::ParseOutcome& filtered, const bp::doc::ParseOutcome& whole) {
  const auto* a = std::get_if<bp::doc::Document>(&filtered);
  const auto* b = std::get_if<bp::doc::Document>(&whole);
  if (!a != !b) {
    std::fprintf(stderr, "the drawing %s when read in part but %s when read whole\n", a ? "parses" : "fails",
                 b ? "parses" : "fails");
    std::abort();
  }
  if (a && derived(*a) != derived(*b)) {
    std::fprintf(stderr, "reading in part gives other connections or shapes than reading whole\n");
    std::abort();
  }
}

/// Stops the run with a message when what is taken while the drawing is read disagrees with the
/// whole document.
void requireSameStreamedReading(std::string_view bytes, const bp::doc::ParseOutcome& whole) {
  const std::optional<bp::SelectedShapes> taken = bp::readSelectedShapes(std::string(bytes), "fuzz.fodg");
  const auto* b = std::get_if<bp::doc::Document>(&whole);
  if (taken.has_value() != (b != nullptr) || (b && formsOf(*taken) != derived(*b))) {
    std::fprintf(stderr, "taking the shapes while reading gives another result than reading whole\n");
    std::abort();
  }
}

/// A stream buffer that takes every byte and keeps none.
struct Discarding : std::streambuf {
  int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

/// A conversion of the drawing as a run does it, with dumps and notes on; every log line is made
/// and the page is rendered, but both are thrown away, and no linked file is read.
void convert(bp::doc::Document drawing) {
  const bp::TolvarConfig settings{"fuzz.fodg", "template.html", {"all"}};
  Discarding discarded;
  std::ostream out(&discarded);
  const bp::PageSink page = [&out](const bp::PageWriter& write) { write(out); };
  const bp::FillInLoader readsNoFile = [](const bp::TextFillIn& t, std::ostream&) { return t; };
  bp::convertDrawing(std::move(drawing), pageTemplate(), settings, bp::ConversionSinks{out, page, readsNoFile});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bp::doc::ParseOutcome parsed = bp::parseDrawing(bytes, "fuzz.fodg");
  const bp::doc::ParseOutcome whole = bp::doc::parseXml(bytes, "fuzz.fodg");
  requireSameReading(parsed, whole);
  requireSameStreamedReading(bytes, whole);
  if (auto* drawing = std::get_if<bp::doc::Document>(&parsed)) {
    try {
      convert(std::move(*drawing));
    } catch (const bp::Failure&) {
      // an unreadable coordinate, or a page the writer refuses
    }
  }
  return 0;
}
