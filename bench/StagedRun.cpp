#include "StagedRun.h"

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "FromXmlHtmlNodes/DrawingReading.h"
#include "Main/FillInLoading.h"
#include "Main/OutputFile.h"
#include "Main/Run.h"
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

namespace bp::bench {

namespace {

/// The current and the peak resident set size of this process in kB, from /proc/self/status.
std::pair<long, long> residentKb() {
  std::ifstream in("/proc/self/status");
  long rss = 0, peak = 0;
  for (std::string key; in >> key;) {
    if (key == "VmRSS:") in >> rss;
    else if (key == "VmHWM:") in >> peak;
    in.ignore(1 << 12, '\n');
  }
  return {rss, peak};
}

/// Records the time since the previous lap under a stage's name, and the memory at its end.
class Laps {
 public:
  /// Ends the running stage under `stage`; reading the memory is not counted in the next stage.
  void lap(std::string stage) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - last_).count();
    const auto [rss, peak] = residentKb();
    stages_.push_back({std::move(stage), seconds, rss, peak});
    last_ = std::chrono::steady_clock::now();
  }
  /// The stages recorded so far.
  std::vector<StageTime> take() { return std::move(stages_); }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  std::vector<StageTime> stages_;
};

/// Prints every entry of the log as one line, as the driver does.
void printLog(const Log& log, std::ostream& out) {
  log.forEach([&out](const ApplicationLog& e) {
    const std::string& line = logLineText(e);
    out.write(line.data(), std::streamsize(line.size()));
    out.put('\n');
  });
}

/// Runs a stage on the node maps, prints its log, and hands on its result.
template <class T>
T runAndPrint(const NodeStructure<T>& stage, const TolvarConfig& config, MeaningfullNodes& nodes, std::ostream& out) {
  Outcome<T> o = stage.run(config, std::move(nodes));
  printLog(o.log, out);
  nodes = std::move(o.nodes);
  return std::move(o.result);
}

}  // namespace

StagedResult stagedConversion(const std::string& settingsPath, std::ostream& out) {
  StagedResult result;
  Laps laps;
  {
    const Settings settings = readSettings(settingsPath);
    laps.lap("read settings");
    std::string drawingBytes = doc::readFileBytes(settings.inputFileSetting);
    const std::string templateBytes = doc::readFileBytes(settings.templateFileSetting);
    laps.lap("read drawing and template");

    doc::ParseOutcome drawingParse = parseDrawing(drawingBytes, settings.inputFileSetting);
    std::string().swap(drawingBytes);
    doc::Document* drawing = std::get_if<doc::Document>(&drawingParse);
    if (!drawing) throw std::runtime_error("can't parse " + settings.inputFileSetting);
    laps.lap("parse drawing (XML)");
    doc::ParseOutcome templateParse = doc::parseHtml(templateBytes, settings.templateFileSetting);
    const doc::Document* page = std::get_if<doc::Document>(&templateParse);
    if (!page) throw std::runtime_error("can't parse " + settings.templateFileSetting);
    laps.lap("parse template (HTML)");

    std::vector<Meaningfull> shapes;
    MeaningfullNodes nodes;
    {
      const std::vector<const doc::Node*> all = allDocumentNodes(drawing->nodes);
      std::vector<Connection> connections = drawingConnections(all);
      shapes = connectedShapes(all, connectorEndpoints(connections));
      result.shapes = shapes.size();
      result.connections = connections.size();
      nodes._connections = ConnectionList(std::move(connections));
    }
    laps.lap("select shapes and connectors");
    drawingParse = doc::ParseError{};
    laps.lap("release the drawing's nodes");

    const TolvarConfig config = tolvarConfig(settings);
    const std::string outputFileName = settings.inputFileSetting + outputSuffix;
    runAndPrint(insertAllShapes(shapes), config, nodes, out);
    laps.lap("insert shapes");

    NodeMap<TextFillIn> loaded = textFillInMap(loadTextFillInMap(nodes._textFillIn));
    laps.lap("load linked fill-ins");
    auto [unified, rewritten] = gotoStage(shapes, nodes);
    nodes._goto = mergedGotoMap(std::move(unified));
    nodes._textFillIn = std::move(loaded);
    nodes._connections = ConnectionList(std::move(rewritten));
    laps.lap("unify gotos");

    std::vector<Meaningfull> processed = runAndPrint(processShapes(std::move(shapes)), config, nodes, out);
    laps.lap("link shapes, fill texts");
    const bool dumps = showAllDumps(settings.verbositySetting);
    runAndPrint(insertProcessedShapes(std::move(processed)), config, nodes, out);
    laps.lap("insert linked shapes");
    runAndPrint(dumpBNodes(dumps), config, nodes, out);
    runAndPrint(dumpGotos(dumps), config, nodes, out);
    runAndPrint(dumpConnections(dumps), config, nodes, out);
    runAndPrint(dumpRandomNext(dumps), config, nodes, out);
    laps.lap("dump maps and connections");
    CollectedSet collected = runAndPrint(collectBranchConnections(), config, nodes, out);
    laps.lap("collect connections (+ notes)");
    runAndPrint(dumpCollectedConnections(dumps, collected), config, nodes, out);
    laps.lap("dump collected set");
    std::vector<std::optional<Branch>> branches = runAndPrint(buildBranchesStage(collected), config, nodes, out);
    out.flush();
    laps.lap("build branches");
    for (const auto& b : branches) result.branches += b.has_value();

    writeFileSafely(outputFileName, [&](std::ostream& file) { writeOutput(*page, branches, file); });
    laps.lap("write page");
  }
  laps.lap("release everything");
  result.stages = laps.take();
  return result;
}

}  // namespace bp::bench
