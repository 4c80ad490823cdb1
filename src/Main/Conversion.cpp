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

/// The stages after the per-shape processing, on the processed shapes and node maps: the second
/// insertion, the four dumps, the collection, the collected dump and the building.
class OutputPipeline {
 public:
  OutputPipeline(const Stages& stages, const TolvarConfig& settings, std::vector<Meaningfull> processed,
                 MeaningfullNodes nodes)
      : stages_(stages), settings_(settings), processed_(std::move(processed)), nodes_(std::move(nodes)) {}

  /// The entries of the second insertion, the four dumps, the collection, the collected dump and
  /// the building, in that order. Reading it runs each stage when its entries are reached, so that
  /// a stage's entries are read after it has run and before the next one runs. It is read once.
  Log pipelineLog() {
    return Log::stream([this](const Log::Sink& print) {
      logOf(insertProcessedShapes(std::move(processed_))).forEach(print);
      stages_.ended("insert linked shapes");
      logOf(dumpBNodes()).forEach(print);
      logOf(dumpGotos()).forEach(print);
      logOf(dumpConnections()).forEach(print);
      logOf(dumpRandomNext()).forEach(print);
      stages_.ended("dump maps and connections");
      logOf(collectBranchConnections(), &collected_).forEach(print);
      stages_.ended("collect connections (+ notes)");
      logOf(dumpCollectedConnections(collected_.get())).forEach(print);
      stages_.ended("dump collected set");
      logOf(buildBranchesStage(collected_.get()), &branches_).forEach(print);
    });
  }

  /// The branches built; read after pipelineLog.
  std::vector<std::optional<Branch>> branches() && { return std::move(branches_).take(); }

 private:
  /// Runs `stage` on the node maps that the one before left and gives its log; its node maps and
  /// its result (kept in `result`, when given) are read only where a later stage needs them.
  template <class T>
  Log logOf(const NodeStructure<T>& stage, DeferredInPlace<T>* result = nullptr) {
    Outcome<T> o = stage.run(settings_, std::move(nodes_));
    nodes_ = std::move(o.nodes);
    if (result) *result = std::move(o.result);
    return std::move(o.log);
  }

  const Stages& stages_;
  const TolvarConfig& settings_;
  std::vector<Meaningfull> processed_;
  DeferredNodes nodes_;
  DeferredInPlace<CollectedSet> collected_;
  DeferredInPlace<std::vector<std::optional<Branch>>> branches_;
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
  OutputPipeline output(stages, settings, std::move(processed), std::move(nodes));
  printLog(output.pipelineLog(), sinks.out);
  const std::vector<std::optional<Branch>> branches = std::move(output).branches();
  sinks.out.flush();
  stages.ended("build branches");

  sinks.page([&](std::ostream& file) { writeOutput(page, branches, file); });
  stages.ended("write page");
}

}  // namespace bp
