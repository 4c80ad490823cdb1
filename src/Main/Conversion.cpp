#include "Main/Conversion.h"

#include <optional>
#include <utility>
#include <vector>

#include "ToXmlHtmlNodes/OutputPage.h"
#include "assembly/BranchBuilding.h"
#include "assembly/Collection.h"
#include "assembly/Dumps.h"
#include "assembly/GotoUnification.h"
#include "assembly/Linking.h"
#include "assembly/ShapeSelection.h"
#include "model/NodeStructure.h"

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

/// Runs the stages of one conversion on its node maps, each with the run's settings, printing a
/// stage's log before the next stage runs.
class Stages {
 public:
  Stages(const TolvarConfig& settings, const ConversionSinks& sinks) : settings_(settings), sinks_(sinks) {}

  /// Runs `stage` on `nodes`, prints its log, and hands on its result; `nodes` become the node maps
  /// it left. Its result and node maps are read only after its log is printed, so a failure of the
  /// stage ends the run where it is first read: while the log is printed, or right after.
  template <class T>
  T run(const NodeStructure<T>& stage, MeaningfullNodes& nodes) const {
    Outcome<T> o = stage.run(settings_, std::move(nodes));
    printLog(o.log, sinks_.out);
    nodes = std::move(o.nodes).take();
    return std::move(o.result).take();
  }

  /// Tells the hook that `stage` has ended.
  void ended(std::string_view stage) const {
    if (sinks_.afterStage) sinks_.afterStage(stage);
  }

 private:
  const TolvarConfig& settings_;
  const ConversionSinks& sinks_;
};

}  // namespace

void convertDrawing(doc::Document drawing, const doc::Document& page, const TolvarConfig& settings,
                    const ConversionSinks& sinks) {
  const Stages stages(settings, sinks);
  SelectedShapes selected = selectShapes(drawing.nodes);
  stages.ended("select shapes and connectors");
  drawing = doc::Document{};  // the shapes are copies
  stages.ended("release the drawing's nodes");

  MeaningfullNodes nodes = firstNodeMaps(ConnectionList(std::move(selected.connections)));
  stages.run(insertAllShapes(selected.shapes), nodes);
  stages.ended("insert shapes");
  NodeMap<TextFillIn> loaded = textFillInMap(loadTextFillInMap(nodes._textFillIn, sinks.out, sinks.loadFillIn));
  stages.ended("load linked fill-ins");
  auto [unified, rewritten] = gotoStage(selected.shapes, nodes);
  nodes = processingNodeMaps(std::move(nodes), mergedGotoMap(std::move(unified)), std::move(loaded),
                             ConnectionList(std::move(rewritten)));
  stages.ended("unify gotos");

  std::vector<Meaningfull> processed = stages.run(processShapes(std::move(selected.shapes)), nodes);
  stages.ended("link shapes, fill texts");
  stages.run(insertProcessedShapes(std::move(processed)), nodes);
  stages.ended("insert linked shapes");
  stages.run(dumpBNodes(), nodes);
  stages.run(dumpGotos(), nodes);
  stages.run(dumpConnections(), nodes);
  stages.run(dumpRandomNext(), nodes);
  stages.ended("dump maps and connections");
  CollectedSet collected = stages.run(collectBranchConnections(), nodes);
  stages.ended("collect connections (+ notes)");
  stages.run(dumpCollectedConnections(collected), nodes);
  stages.ended("dump collected set");
  std::vector<std::optional<Branch>> branches = stages.run(buildBranchesStage(collected), nodes);
  sinks.out.flush();
  stages.ended("build branches");

  sinks.page([&](std::ostream& file) { writeOutput(page, branches, file); });
  stages.ended("write page");
}

}  // namespace bp
