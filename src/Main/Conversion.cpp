#include "Main/Conversion.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Main/LogPrinting.h"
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
  /// Told when the entries of a stage have all been read: the stage's name, or "" for a stage that
  /// the stage hook is not told of.
  using StageEnded = std::function<void(std::string_view stage)>;

  OutputPipeline(const TolvarConfig& settings, std::vector<Meaningfull> processed, MeaningfullNodes nodes,
                 StageEnded ended)
      : settings_(settings), processed_(std::move(processed)), nodes_(std::move(nodes)), ended_(std::move(ended)) {}

  /// The entries of the second insertion, the four dumps, the collection, the collected dump and
  /// the building, in that order. Reading it runs each stage when its entries are reached, so that
  /// a stage's entries are read after it has run and before the next one runs. It is read once.
  Log pipelineLog() {
    return Log::stream([this](const Log::Sink& print) {
      // Hands on the entries of a stage that has run, and tells that the stage has ended.
      const auto stage = [&](const Log& log, std::string_view name = "") {
        log.forEach(print);
        ended_(name);
      };
      stage(logOf(insertProcessedShapes(std::move(processed_))), "insert linked shapes");
      stage(logOf(dumpBNodes()));
      stage(logOf(dumpGotos()));
      stage(logOf(dumpConnections()));
      stage(logOf(dumpRandomNext()), "dump maps and connections");
      stage(logOf(collectBranchConnections(), &collected_), "collect connections (+ notes)");
      stage(logOf(dumpCollectedConnections(collected_.get())), "dump collected set");
      stage(logOf(buildBranchesStage(collected_.get()), &branches_));
    });
  }

  /// The branches built; read after pipelineLog.
  std::vector<std::optional<Branch>> branches() && { return std::move(branches_).take(); }

  /// Hands the node maps and the collected set to `leftovers`; after pipelineLog.
  void leaveTo(Leftovers& leftovers) && {
    leftovers.keep(std::move(nodes_));
    leftovers.keep(std::move(collected_));
  }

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

  const TolvarConfig& settings_;
  std::vector<Meaningfull> processed_;
  DeferredNodes nodes_;
  DeferredInPlace<CollectedSet> collected_;
  DeferredInPlace<std::vector<std::optional<Branch>>> branches_;
  StageEnded ended_;
};

}  // namespace

void convertDrawing(doc::Document drawing, const doc::Document& page, const TolvarConfig& settings,
                    const ConversionSinks& sinks) {
  const Stages stages(settings, sinks);
  SelectedShapes selected = selectShapes(drawing.nodes);
  stages.ended("select shapes and connectors");
  drawing = doc::Document{};  // the shapes are copies
  stages.ended("release the drawing's nodes");
  convertSelectedShapes(std::move(selected), page, settings, sinks);
}

void convertSelectedShapes(SelectedShapes selected, const doc::Document& page, const TolvarConfig& settings,
                           const ConversionSinks& sinks) {
  const Stages stages(settings, sinks);

  MeaningfullNodes nodes = firstNodeMaps(ConnectionList(std::move(selected.connections)));
  SharedShapes shapes = std::make_shared<const std::vector<Meaningfull>>(std::move(selected.shapes));
  stages.run(insertAllShapes(shapes), nodes);
  stages.ended("insert shapes");
  // A loader of the conversion's own holds the linked files' texts only while the fill-ins are loaded.
  NodeMap<TextFillIn> loaded = textFillInMap(
      loadTextFillInMap(nodes._textFillIn, sinks.out, sinks.loadFillIn ? sinks.loadFillIn : linkedFilesLoader()));
  const std::uint64_t bytesRead = selected.drawingBytes + linkedTextBytes(nodes._textFillIn, loaded);
  stages.ended("load linked fill-ins");
  auto [unified, rewritten] = gotoStage(*shapes, nodes);
  nodes = processingNodeMaps(std::move(nodes), mergedGotoMap(std::move(unified)), std::move(loaded),
                             ConnectionList(std::move(rewritten)));
  stages.ended("unify gotos");

  std::vector<Meaningfull> processed = stages.run(processShapes(shapes, bytesRead, sinks.filling), nodes);
  shapes.reset();  // the maps and the processed shapes hold all that is needed of them
  // Every text is filled, and no later stage reads the fill-ins of the maps: the texts they took from
  // linked files are let go before the filled texts are inserted again, built into branches and
  // written (the processed fill-ins, inserted again, hold the drawing's own texts).
  nodes._textFillIn = {};
  stages.ended("link shapes, fill texts");
  std::vector<std::optional<Branch>> branches;
  {
    LogPrinter printer(sinks.out);
    // Each stage's lines are in the stream before the next stage runs.
    OutputPipeline output(settings, std::move(processed), std::move(nodes), [&](std::string_view stage) {
      printer.flush();
      if (!stage.empty()) stages.ended(stage);
    });
    printer.print(output.pipelineLog());
    branches = std::move(output).branches();
    if (sinks.leftovers) std::move(output).leaveTo(*sinks.leftovers);
  }
  sinks.out.flush();
  stages.ended("build branches");

  sinks.page([&](std::ostream& file) { writeOutput(page, branches, file); });
  stages.ended("write page");
  if (sinks.leftovers) sinks.leftovers->keep(std::move(branches));
}

}  // namespace bp
