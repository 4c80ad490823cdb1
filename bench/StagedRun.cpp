#include "StagedRun.h"

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "FromXmlHtmlNodes/DrawingReading.h"
#include "Instances/Templating.h"
#include "Main/Run.h"
#include "Main/Settings.h"
#include "assembly/ShapeSelection.h"
#include "document/Files.h"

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

}  // namespace

StagedResult stagedConversion(const std::string& settingsPath, std::ostream& out) {
  StagedResult result;
  const TolvarConfig settings = readSettingsFile(settingsPath);
  {
    Laps laps;
    runConversion({settingsPath}, out, [&laps](std::string_view stage) { laps.lap(std::string(stage)); });
    laps.lap("release everything");
    result.stages = laps.take();
  }
  {
    // What the drawing holds, counted after the timed run.
    const std::string& drawingFile = inputFileSetting(settings);
    const doc::ParseOutcome parsed = parseDrawing(doc::readFileBytes(drawingFile), drawingFile);
    const doc::Document* drawing = std::get_if<doc::Document>(&parsed);
    if (!drawing) throw std::runtime_error("can't parse " + drawingFile);
    const SelectedShapes selected = selectShapes(drawing->nodes);
    result.connections = selected.connections.size();
    result.shapes = selected.shapes.size();
  }
  // Every branch's data element holds exactly one option element.
  result.branches = occurrences("<data value='option'>", doc::readFileBytes(outputFileName(settings)));
  return result;
}

}  // namespace bp::bench
