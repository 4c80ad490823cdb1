#include "Main/Run.h"

#include <utility>

#include "FromXmlHtmlNodes/DrawingReading.h"
#include "Main/OutputFile.h"
#include "Main/Settings.h"
#include "document/Files.h"
#include "document/Html.h"

namespace bp {

int runConversion(const std::vector<std::string>& args, std::ostream& out, const StageHook& afterStage) {
  auto ended = [&afterStage](std::string_view stage) {
    if (afterStage) afterStage(stage);
  };
  const TolvarConfig settings = readSettingsFile(settingsPath(args));
  ended("read settings");
  std::string drawingBytes = doc::readFileBytes(inputFileSetting(settings), "drawing");
  const std::string templateBytes = doc::readFileBytes(templateFileSetting(settings), "template");
  ended("read drawing and template");

  doc::ParseOutcome drawingParse = parseDrawing(drawingBytes, inputFileSetting(settings));
  std::string().swap(drawingBytes);  // the document holds all that is needed from here on
  doc::Document* drawing = std::get_if<doc::Document>(&drawingParse);
  if (!drawing) {
    out << "can't parse\n";
    return 0;
  }
  ended("parse drawing (XML)");
  const doc::ParseOutcome templateParse = doc::parseHtml(templateBytes, templateFileSetting(settings));
  const doc::Document* page = std::get_if<doc::Document>(&templateParse);
  if (!page) {
    out << "can't parse\n";
    return 0;
  }
  ended("parse template (HTML)");

  const std::string pageFile = outputFileName(settings);
  const PageSink toFile = [&pageFile](const PageWriter& write) { writeFileSafely(pageFile, write); };
  convertDrawing(std::move(*drawing), *page, settings, ConversionSinks{out, toFile, loadTextFillIn, afterStage});
  return 0;
}

}  // namespace bp
