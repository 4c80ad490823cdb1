// The benchmark report: converts each generated drawing and sets the time and memory it takes
// against what libxml2 alone needs for the same file; prints one table.
//
//   bench_report DRAWINGS_DIRECTORY BRANCHPAGE_BINARY
//
// Helper modes, started by the report itself:
//   bench_report --child STDOUT STDERR PROGRAM ARGS...  runs PROGRAM, prints its status, peak and time
//   bench_report --parse-tree FILE                      reads FILE and parses it into a libxml2 tree
//   bench_report --staged SETTINGS                      one staged conversion, printing time and memory per stage
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchDrawings.h"
#include "document/Files.h"
#include "DrawingGenerator.h"
#include "LibxmlBaselines.h"
#include "Main/Run.h"
#include "Processes.h"
#include "ReportText.h"
#include "StagedRun.h"

namespace fs = std::filesystem;
using namespace bp::bench;

namespace {

// ---- Small helpers ----

/// The seconds `f` takes to run once.
double timed(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}


/// N log N, the growth the conversion time may show at most.
double nLogN(double n) { return n * std::log(n); }

/// Megabytes (10^6 bytes).
double mb(double bytes) { return bytes / 1e6; }

/// A number with thousands separated by commas.
std::string grouped(std::uintmax_t v) {
  std::string digits = std::to_string(v), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// ---- The workspace: a temporary directory the conversions read from and write into ----

/// A temporary directory holding links to the drawings and the template, and the settings files;
/// pages are written here. Removed with everything in it at the end.
class Workspace {
 public:
  explicit Workspace(const fs::path& drawings) : drawings_(fs::absolute(drawings)) {
    std::string pattern = (fs::temp_directory_path() / "branchpage-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    dir_ = pattern;
    fs::create_symlink(drawings_ / templateFileName, dir_ / templateFileName);
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  /// A settings file for the drawing with the verbosity list `verbosityJson`, under the name `tag`;
  /// the drawing is linked into the workspace, so its page is written here.
  std::string settingsFor(const GeneratedDrawing& d, const std::string& tag, const std::string& verbosityJson) {
    const fs::path link = dir_ / drawingFileName(d);
    if (!fs::is_symlink(link)) fs::create_symlink(drawings_ / drawingFileName(d), link);
    const fs::path settings = dir_ / (d.name + "." + tag + ".json");
    writeWhole(settings, benchSettings(link.string(), (dir_ / templateFileName).string(), verbosityJson));
    return settings.string();
  }
  /// A path inside the workspace.
  fs::path file(const std::string& name) const { return dir_ / name; }

 private:
  fs::path drawings_;
  fs::path dir_;
};

// ---- Measurements ----

/// Everything measured for one drawing.
struct DrawingFigures {
  GeneratedDrawing drawing;
  std::uintmax_t bytes = 0;
  int rounds = 0;
  double convert = 0, tree = 0, sax = 0;  // best seconds
  StagedResult staged;                    // counts, and the best time of each stage
  ChildResult binary;                     // the real binary, verbosity []
  ChildResult treeChild;                  // libxml2's tree alone, in a child
  std::vector<StageTime> memory;          // a staged conversion in a fresh process: memory per stage
};

/// What the debug log of one drawing costs.
struct LogFigures {
  GeneratedDrawing drawing;
  std::uintmax_t bytes = 0;
  double seconds = 0;       // best run of the binary with the log
  double quietSeconds = 0;  // best run of the binary without it
  StagedResult staged;      // best time of each stage with the log
};

// Each figure is the best of at least kMinRounds and at most kMaxRounds rounds; no round starts
// once kRoundSeconds have gone into one drawing.
constexpr int kMinRounds = 3;
constexpr int kMaxRounds = 9;
constexpr double kRoundSeconds = 20;

/// Keeps, stage by stage, the smaller of the two times.
void keepBest(StagedResult& best, const StagedResult& run) {
  if (best.stages.empty()) {
    best = run;
    return;
  }
  for (std::size_t i = 0; i < best.stages.size() && i < run.stages.size(); ++i)
    best.stages[i].seconds = std::min(best.stages[i].seconds, run.stages[i].seconds);
}

/// Converts the drawing in this process with verbosity [] and, side by side on the same bytes,
/// parses it with libxml2 alone; then runs the real binary and libxml2's tree in children for
/// their peak memory.
DrawingFigures measureDrawing(const GeneratedDrawing& d, const fs::path& drawings, const std::string& binary,
                              const std::string& self, Workspace& ws) {
  DrawingFigures f;
  f.drawing = d;
  const fs::path path = drawings / drawingFileName(d);
  f.bytes = fs::file_size(path);
  const std::string settings = ws.settingsFor(d, "quiet", "[]");
  std::ofstream devNull("/dev/null");
  f.convert = f.tree = f.sax = 1e300;
  {
    const std::string bytes = bp::doc::readFileBytes(path);
    auto convert = [&] { f.convert = std::min(f.convert, timed([&] { bp::runConversion({settings}, devNull); })); };
    auto yardsticks = [&] {
      f.tree = std::min(f.tree, timed([&] {
        if (!parseIntoTree(bytes)) throw std::runtime_error("libxml2 rejects " + path.string());
      }));
      f.sax = std::min(f.sax, timed([&] {
        if (!parseWithoutHandlers(bytes)) throw std::runtime_error("libxml2's SAX parser rejects " + path.string());
      }));
    };
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    for (int r = 0; r < kMaxRounds && (r < kMinRounds || spent() < kRoundSeconds); ++r) {
      f.rounds = r + 1;
      // Each goes first in every other round, so that neither always meets the heap the other left.
      if (r % 2 == 0) {
        convert();
        yardsticks();
      } else {
        yardsticks();
        convert();
      }
      keepBest(f.staged, stagedConversion(settings, devNull));
    }
  }
  const std::string scratch = ws.file("helper.txt").string();
  f.binary = runChildFromHelper(self, {binary, settings}, "/dev/null", scratch);
  if (f.binary.exitStatus != 0) throw std::runtime_error("branchpage failed on " + path.string());
  f.treeChild = runChildFromHelper(self, {self, "--parse-tree", path.string()}, "/dev/null", scratch);
  const std::string profile = ws.file("stages.txt").string();
  if (runChildFromHelper(self, {self, "--staged", settings}, profile, scratch).exitStatus != 0)
    throw std::runtime_error("the staged conversion failed on " + path.string());
  std::ifstream in(profile);
  for (StageTime t; in >> t.seconds >> t.rssKb >> t.peakKb && std::getline(in >> std::ws, t.stage);) f.memory.push_back(t);
  return f;
}

/// Runs the real binary with the default verbosity, its standard output going to a file, against
/// the same binary without the log; and the staged conversion with the log going to /dev/null.
LogFigures measureLog(const GeneratedDrawing& d, const std::string& binary, const std::string& self, Workspace& ws) {
  LogFigures f;
  f.drawing = d;
  const std::string loud = ws.settingsFor(d, "all", "[\"all\"]");
  const std::string quiet = ws.settingsFor(d, "quiet", "[]");
  const std::string scratch = ws.file("helper.txt").string();
  const std::string log = ws.file("log.txt").string();
  f.seconds = f.quietSeconds = 1e300;
  std::ofstream devNull("/dev/null");
  for (int r = 0; r < 5; ++r) {
    const ChildResult withLog = runChildFromHelper(self, {binary, loud}, log, scratch);
    if (withLog.exitStatus != 0) throw std::runtime_error("branchpage failed with the log on " + d.name);
    f.seconds = std::min(f.seconds, withLog.seconds);
    f.bytes = fs::file_size(log);
    f.quietSeconds = std::min(f.quietSeconds, runChildFromHelper(self, {binary, quiet}, "/dev/null", scratch).seconds);
    keepBest(f.staged, stagedConversion(loud, devNull));
  }
  fs::remove(log);
  return f;
}

// ---- The report ----

/// Prints the main table: one row per drawing.
void printMainTable(const std::vector<DrawingFigures>& all) {
  std::printf("\n%-9s %7s %8s %8s %8s | %9s %9s %8s | %6s %6s %-6s | %8s %6s %-6s %9s\n", "drawing", "size", "shapes",
              "connec-", "branches", "convert", "xmlRead-", "empty", "ratio", "ratio", "target", "peak", "peak",
              "target", "libxml2");
  std::printf("%-9s %7s %8s %8s %8s | %9s %9s %8s | %6s %6s %-6s | %8s %6s %-6s %9s\n", "", "MB", "read", "tors",
              "written", "ms", "Memory ms", "SAX ms", "/tree", "/SAX", "<=1.5", "RSS MB", "/size", "<=4", "tree/size");
  std::printf("%s\n", std::string(139, '-').c_str());
  for (const DrawingFigures& f : all) {
    const double ratio = f.convert / f.tree, ratioSax = f.convert / f.sax;
    const double peak = double(f.binary.peakRssKb) * 1024.0, peakRatio = peak / double(f.bytes);
    const bool ratioApplies = f.drawing.branchNodes >= 10000 && f.drawing.pictureBytes == 0;
    std::printf("%-9s %7.1f %8s %8s %8s | %9.1f %9.1f %8.1f | %6.2f %6.2f %-6s | %8.1f %6.2f %-6s %9.2f\n",
                f.drawing.name.c_str(), mb(double(f.bytes)), grouped(f.staged.shapes).c_str(),
                grouped(f.staged.connections).c_str(), grouped(f.staged.branches).c_str(), f.convert * 1e3,
                f.tree * 1e3, f.sax * 1e3, ratio, ratioSax, ratioApplies ? verdict(ratio <= 1.5) : "-", mb(peak),
                peakRatio, verdict(peakRatio <= 4.0), double(f.treeChild.peakRssKb) * 1024.0 / double(f.bytes));
  }
}

/// Prints the growth of the conversion time from the smallest node drawing to each larger one.
void printGrowth(const std::vector<DrawingFigures>& all) {
  std::vector<const DrawingFigures*> series;
  for (const DrawingFigures& f : all)
    if (f.drawing.pictureBytes == 0) series.push_back(&f);
  if (series.size() < 2) return;
  const DrawingFigures& base = *series.front();
  std::printf("\nGrowth of the conversion time (target: no faster than N log N; libxml2's own growth for comparison):\n");
  for (std::size_t i = 1; i < series.size(); ++i) {
    const DrawingFigures& f = *series[i];
    const double growth = f.convert / base.convert;
    const double allowed = nLogN(f.drawing.branchNodes) / nLogN(base.drawing.branchNodes);
    std::printf("  %s -> %s nodes: time x%.1f, N log N x%.1f: %.3f of N log N  %-6s  (libxml2 tree x%.1f, SAX x%.1f)\n",
                grouped(std::uintmax_t(base.drawing.branchNodes)).c_str(), grouped(std::uintmax_t(f.drawing.branchNodes)).c_str(),
                growth, allowed, growth / allowed, verdict(growth <= allowed), f.tree / base.tree, f.sax / base.sax);
  }
}

/// Prints the size and throughput of the debug log.
void printLog(const LogFigures& log) {
  const double extra = log.seconds - log.quietSeconds;
  std::printf("\nDebug log, %s with [\"all\"] (the binary, standard output to a file, best of 5):\n", log.drawing.name.c_str());
  std::printf("  %.1f MB of log in %.0f ms (%.0f ms without the log): %.0f MB/s over the whole run, %.0f MB/s over "
              "the time the log adds\n",
              mb(double(log.bytes)), log.seconds * 1e3, log.quietSeconds * 1e3, mb(double(log.bytes)) / log.seconds,
              extra > 0 ? mb(double(log.bytes)) / extra : 0.0);
}

/// Prints the time of every stage for every drawing (and with the log), with the growth of each stage.
void printStages(const std::vector<DrawingFigures>& all, const std::optional<LogFigures>& log) {
  if (all.empty()) return;
  // The growth column runs from the smallest to the largest drawing without a picture.
  const DrawingFigures* base = nullptr;
  const DrawingFigures* top = nullptr;
  for (const DrawingFigures& f : all) {
    if (f.drawing.pictureBytes != 0) continue;
    if (!base) base = &f;
    else top = &f;
  }
  std::printf("\nTime per stage in ms (the stages of runConversion, timed as each ends; best of the rounds, stage by stage):\n");
  std::printf("%-32s", "stage");
  for (const DrawingFigures& f : all) std::printf(" %10s", f.drawing.name.c_str());
  if (log) std::printf(" %12s", (log->drawing.name + " all").c_str());
  if (base && top) std::printf("   growth %s->%s (N log N x%.1f)", base->drawing.name.c_str(), top->drawing.name.c_str(),
                               nLogN(top->drawing.branchNodes) / nLogN(base->drawing.branchNodes));
  std::printf("\n%s\n", std::string(32 + 11 * all.size() + (log ? 13 : 0) + 40, '-').c_str());
  std::vector<double> sums(all.size(), 0.0);
  double logSum = 0;
  for (std::size_t s = 0; s < all.front().staged.stages.size(); ++s) {
    std::printf("%-32s", all.front().staged.stages[s].stage.c_str());
    for (std::size_t i = 0; i < all.size(); ++i) {
      const double t = all[i].staged.stages[s].seconds;
      sums[i] += t;
      std::printf(" %10.1f", t * 1e3);
    }
    if (log) {
      logSum += log->staged.stages[s].seconds;
      std::printf(" %12.1f", log->staged.stages[s].seconds * 1e3);
    }
    if (base && top) {
      const double b = base->staged.stages[s].seconds, t = top->staged.stages[s].seconds;
      if (b >= 0.2e-3) std::printf("   x%.1f", t / b);
    }
    std::printf("\n");
  }
  std::printf("%-32s", "sum of the stages");
  for (double t : sums) std::printf(" %10.1f", t * 1e3);
  if (log) std::printf(" %12.1f", logSum * 1e3);
  std::printf("\n%-32s", "runConversion, whole");
  for (const DrawingFigures& f : all) std::printf(" %10.1f", f.convert * 1e3);
  std::printf("\n%-32s", "the binary, one run (ms)");
  for (const DrawingFigures& f : all) std::printf(" %10.1f", f.binary.seconds * 1e3);
  if (log) std::printf(" %12.1f", log->seconds * 1e3);
  std::printf("\n");
}

/// Prints, per drawing, the peak memory after each stage of a staged conversion in a fresh process;
/// only the stages that raise the peak of some drawing by more than 1 MB are listed.
void printMemory(const std::vector<DrawingFigures>& all) {
  if (all.empty() || all.front().memory.empty()) return;
  std::printf("\nPeak RSS in MB after each stage that raises it (one staged conversion in a fresh process; the "
              "other stages add nothing):\n%-32s", "stage");
  for (const DrawingFigures& f : all) std::printf(" %10s", f.drawing.name.c_str());
  std::printf("\n%s\n", std::string(32 + 11 * all.size(), '-').c_str());
  auto peakMb = [](const DrawingFigures& f, std::size_t s) {
    return s < f.memory.size() ? mb(double(f.memory[s].peakKb) * 1024.0) : 0.0;
  };
  for (std::size_t s = 0; s < all.front().memory.size(); ++s) {
    bool rises = s == 0;
    for (const DrawingFigures& f : all) rises = rises || peakMb(f, s) > peakMb(f, s - 1) + 1.0;
    if (!rises) continue;
    std::printf("%-32s", all.front().memory[s].stage.c_str());
    for (const DrawingFigures& f : all) std::printf(" %10.1f", peakMb(f, s));
    std::printf("\n");
  }
  std::printf("%-32s", "peak / drawing size");
  for (const DrawingFigures& f : all)
    std::printf(" %10.2f", f.memory.empty() ? 0.0 : double(f.memory.back().peakKb) * 1024.0 / double(f.bytes));
  std::printf("\n");
}

/// The report's main: measures every drawing and prints the tables.
int reportMain(const fs::path& drawings, const std::string& binary) {
  const auto start = std::chrono::steady_clock::now();
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  xmlInitParser();
  Workspace ws(drawings);

  std::printf("branchpage benchmark report: conversions with verbosity [] in this process (bp::runConversion), "
              "libxml2 alone on the same bytes, side by side, best of several rounds; peak memory of the real "
              "binary in a child. Load average at the start: %s\n", loadAverages().c_str());
  std::vector<DrawingFigures> all;
  std::optional<LogFigures> log;
  for (const GeneratedDrawing& d : benchDrawings()) {
    std::printf("  measuring %s ...\n", d.name.c_str());
    std::fflush(stdout);
    all.push_back(measureDrawing(d, drawings, binary, self, ws));
    if (!log && d.pictureBytes == 0) log = measureLog(d, binary, self, ws);
  }
  // Started with a settings file that does not exist, the binary ends at once: its start-up peak.
  const ChildResult idle = runChildFromHelper(self, {binary, ws.file("no-such-settings.json").string()}, "/dev/null",
                                              ws.file("helper.txt").string(), "/dev/null");

  printMainTable(all);
  std::printf("ratio = conversion time / libxml2's (tree built and freed; SAX with no handler); target: ratio /tree <= "
              "1.5 for 10,000 nodes and more. peak = max RSS of the binary (with nothing to do it peaks at %.1f MB); "
              "libxml2 tree/size = peak of a child that reads the file and builds libxml2's tree. rounds:",
              mb(double(idle.peakRssKb) * 1024.0));
  for (const DrawingFigures& f : all) std::printf(" %s %d", f.drawing.name.c_str(), f.rounds);
  std::printf("\n");
  printGrowth(all);
  if (log) printLog(*log);
  printStages(all, log);
  printMemory(all);
  std::printf("\nreport took %.0f s; load average at the end: %s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), loadAverages().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!args.empty() && args[0] == "--child") return childHelperMain({args.begin() + 1, args.end()});
    if (args.size() == 2 && args[0] == "--staged") {
      std::ofstream devNull("/dev/null");
      for (const StageTime& t : stagedConversion(args[1], devNull).stages)
        std::printf("%.6f %ld %ld %s\n", t.seconds, t.rssKb, t.peakKb, t.stage.c_str());
      return 0;
    }
    if (args.size() == 2 && args[0] == "--parse-tree") {
      const std::string bytes = bp::doc::readFileBytes(args[1]);
      return parseIntoTree(bytes) ? 0 : 1;
    }
    if (args.size() != 2) {
      std::cerr << "usage: bench_report DRAWINGS_DIRECTORY BRANCHPAGE_BINARY\n";
      return 2;
    }
    return reportMain(args[0], fs::absolute(args[1]).string());
  } catch (const std::exception& e) {
    std::cerr << "bench_report: " << e.what() << "\n";
    return 1;
  }
}
