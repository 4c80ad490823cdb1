#include "Main/Run.h"

#include <utility>

#include "FromXmlHtmlNodes/GotoPosition.h"
#include "Main/OutputFile.h"
#include "Main/Settings.h"
#include "assembly/ShapeSelection.h"
#include "base/Failure.h"
#include "document/Files.h"
#include "document/Html.h"
#include "document/HtmlRender.h"

namespace bp {

namespace {

/// The renderer's refusal of an element of the page, with the page and the files the element can
/// have come from: a placeholder that cannot hold children is the template's, what it receives the
/// drawing's; an attribute is the template's or comes with a text of the drawing.
Failure pageRefusal(const doc::RenderRefusal& refusal, const std::string& page, const std::string& templateName,
                    const std::string& drawingName) {
  const std::string from = refusal.of == doc::RenderRefusal::Of::children
                               ? "the element is from template " + quotedInMessage(templateName) +
                                     ", its content from drawing " + quotedInMessage(drawingName)
                               : "the element is from template " + quotedInMessage(templateName) + " or drawing " +
                                     quotedInMessage(drawingName);
  return fileFailure("write", "output file", page, std::string(refusal.what()) + ": " + from);
}

}  // namespace

int runConversion(const std::vector<std::string>& args, std::ostream& out, const StageHook& afterStage,
                  Leftovers* leftovers) {
  auto ended = [&afterStage](std::string_view stage) {
    if (afterStage) afterStage(stage);
  };
  const TolvarConfig settings = readSettingsFile(settingsPath(args));
  ended("read settings");
  std::string drawingBytes = doc::readFileBytes(inputFileSetting(settings), "drawing");
  const std::string templateBytes = doc::readFileBytes(templateFileSetting(settings), "template");
  ended("read drawing and template");

  // Out of memory, each step names what it was reading or building; the files name themselves.
  const std::string& drawingName = inputFileSetting(settings);
  const std::string& templateName = templateFileSetting(settings);
  // The drawing's shapes and connections are taken while it is parsed; its document is never held.
  std::optional<SelectedShapes> drawing = namingOutOfMemory(
      "read", "drawing", drawingName, [&] { return readSelectedShapes(std::move(drawingBytes), drawingName); });
  if (!drawing) {
    out << "can't parse\n";
    return 0;
  }
  ended("parse drawing (XML)");
  const doc::ParseOutcome templateParse =
      namingOutOfMemory("read", "template", templateName, [&] { return doc::parseHtml(templateBytes, templateName); });
  const doc::Document* page = std::get_if<doc::Document>(&templateParse);
  if (!page) {
    out << "can't parse\n";
    return 0;
  }
  ended("parse template (HTML)");

  // The renderer and the reader of goto positions know no file: their failures get the names here.
  const std::string pageFile = outputFileName(settings);
  const PageSink toFile = [&](const PageWriter& write) {
    try {
      writeFileSafely(pageFile, write);
    } catch (const doc::RenderRefusal& refusal) {
      throw pageRefusal(refusal, pageFile, templateName, drawingName);
    }
  };
  try {
    namingOutOfMemory("convert", "drawing", drawingName, [&] {
      convertSelectedShapes(std::move(*drawing), *page, settings,
                            ConversionSinks{out, toFile, {}, afterStage, leftovers});
    });
  } catch (const UnreadablePosition& f) {
    throw fileFailure("read", "drawing", drawingName, f.what());
  }
  return 0;
}

}  // namespace bp
