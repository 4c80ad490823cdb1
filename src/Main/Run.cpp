#include "Main/Run.h"


#include "FromXmlHtmlNodes/DrawingReading.h"
#include "Main/FillInLoading.h"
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

/// Prints every entry of the log as one line, front to back.
void printLog(const Log& log, std::ostream& out) {
  log.forEach([&out](const ApplicationLog& e) {
    const std::string& line = logLineText(e);
    out.write(line.data(), std::streamsize(line.size()));
    out.put('\n');
  });
}

/// Runs a stage on the node maps, prints its log, and hands on its result and node maps. A failure
/// of the stage ends the run where it is first read: while its log is printed, or after that.
template <class T>
T runAndPrint(const NodeStructure<T>& stage, const TolvarConfig& config, MeaningfullNodes& nodes, std::ostream& out) {
  Outcome<T> o = stage.run(config, std::move(nodes));
  printLog(o.log, out);
  nodes = std::move(o.nodes).take();
  return std::move(o.result).take();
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

  doc::ParseOutcome drawingParse = parseDrawing(drawingBytes, settings.inputFileSetting);
  std::string().swap(drawingBytes);  // the document holds all that is needed from here on
  doc::Document* drawing = std::get_if<doc::Document>(&drawingParse);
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

  std::vector<Meaningfull> shapes;
  MeaningfullNodes nodes;
  {
    const std::vector<const doc::Node*> all = allDocumentNodes(drawing->nodes);
    std::vector<Connection> connections = drawingConnections(all);
    shapes = connectedShapes(all, connectorEndpoints(connections));
    nodes._connections = ConnectionList(std::move(connections));
  }
  ended("select shapes and connectors");
  drawingParse = doc::ParseError{};  // the shapes are copies; release the drawing
  ended("release the drawing's nodes");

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
