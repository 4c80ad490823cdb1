#include "Main/Run.h"


#include "FromXmlHtmlNodes/DrawingReading.h"
#include "Main/FillInLoading.h"
#include "Main/LogPrinting.h"
#include "Main/OutputFile.h"
#include "Main/Settings.h"
#include "ToXmlHtmlNodes/OutputPage.h"
#include "assembly/BranchBuilding.h"
#include "assembly/Collection.h"
#include "assembly/Dumps.h"
#include "assembly/GotoUnification.h"
#include "assembly/Linking.h"
#include "assembly/ShapeSelection.h"
#include "document/Files.h"
#include "document/Html.h"
#include "model/Failure.h"

namespace bp {

namespace {

/// Runs a stage on the node maps, prints its log, and hands on its result and node maps.
template <class T>
T runAndPrint(const NodeStructure<T>& stage, const TolvarConfig& config, MeaningfullNodes& nodes, std::ostream& out) {
  Outcome<T> o = stage.run(config, std::move(nodes));
  printLog(o.log, out);
  nodes = std::move(o.nodes);
  return std::move(o.result);
}

}  // namespace

int runConversion(const std::vector<std::string>& args, std::ostream& out, const StageHook& afterStage) {
  auto ended = [&afterStage](std::string_view stage) {
    if (afterStage) afterStage(stage);
  };
  const Settings settings = readSettings(settingsPath(args));
  ended("read settings");
  std::string drawingBytes = doc::readFileBytes(settings.inputFileSetting, "drawing");
  const std::string templateBytes = doc::readFileBytes(settings.templateFileSetting, "template");
  ended("read drawing and template");

  // The drawing's shapes and connections are taken while it is parsed; its document is never held.
  std::optional<DrawingContents> drawing = readDrawingContents(drawingBytes, settings.inputFileSetting);
  std::string().swap(drawingBytes);
  if (!drawing) {
    out << "can't parse\n";
    return 0;
  }
  ended("parse drawing (XML)");
  doc::ParseOutcome templateParse = doc::parseHtml(templateBytes, settings.templateFileSetting);
  const doc::Document* page = std::get_if<doc::Document>(&templateParse);
  if (!page) {
    out << "can't parse\n";
    return 0;
  }
  ended("parse template (HTML)");

  std::vector<Meaningfull> shapes = touchedShapes(std::move(drawing->candidates), drawing->connections);
  MeaningfullNodes nodes;
  nodes._connections = ConnectionList(std::move(drawing->connections));
  drawing.reset();
  ended("select shapes and connectors");

  const TolvarConfig config = tolvarConfig(settings);
  const std::string outputFileName = settings.inputFileSetting + outputSuffix;
  runAndPrint(insertAllShapes(shapes), config, nodes, out);
  ended("insert shapes");

  NodeMap<TextFillIn> loaded = textFillInMap(loadTextFillInMap(nodes._textFillIn));
  ended("load linked fill-ins");
  auto [unified, rewritten] = gotoStage(shapes, nodes);
  nodes._goto = mergedGotoMap(std::move(unified));
  nodes._textFillIn = std::move(loaded);
  nodes._connections = ConnectionList(std::move(rewritten));
  ended("unify gotos");

  std::vector<Meaningfull> processed = runAndPrint(processShapes(std::move(shapes)), config, nodes, out);
  ended("link shapes, fill texts");
  const bool dumps = showAllDumps(settings.verbositySetting);
  runAndPrint(insertProcessedShapes(std::move(processed)), config, nodes, out);
  ended("insert linked shapes");
  runAndPrint(dumpBNodes(dumps), config, nodes, out);
  runAndPrint(dumpGotos(dumps), config, nodes, out);
  runAndPrint(dumpConnections(dumps), config, nodes, out);
  runAndPrint(dumpRandomNext(dumps), config, nodes, out);
  ended("dump maps and connections");
  CollectedSet collected = runAndPrint(collectBranchConnections(), config, nodes, out);
  ended("collect connections (+ notes)");
  runAndPrint(dumpCollectedConnections(dumps, collected), config, nodes, out);
  ended("dump collected set");
  std::vector<std::optional<Branch>> branches = runAndPrint(buildBranchesStage(collected), config, nodes, out);
  out.flush();
  ended("build branches");

  writeFileSafely(outputFileName, [&](std::ostream& file) { writeOutput(*page, branches, file); });
  ended("write page");
  return 0;
}

}  // namespace bp
