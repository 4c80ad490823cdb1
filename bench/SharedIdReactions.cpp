#include "SharedIdReactions.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "BenchDrawings.h"
#include "DrawingGenerator.h"
#include "ProcessRuns.h"
#include "ReportText.h"
#include "StagedRun.h"

namespace bp::bench {

namespace {

/// Which way a row's K connectors run.
enum class Way {
  ToTheScenes,  ///< from the A nodes' id "a" to the scenes' id "s": each scene reacts to the row
  FromTheScenes,  ///< from "s" to "a": each scene leads on over the goto "a" (to the scene "t"), or directly to "a"
};

/// One row: S scenes under the id "s", A nodes titled `title` under the id "a", K connectors between
/// them, at N and at 4N; S, A and K are each `scale` times n, or 1 where the scale is 0.
struct Row {
  std::string title;
  std::string label;  // what tells it from another row of the same title, in words
  int n[2];           // N and 4N
  int scenes = 1, nodes = 1, connectors = 1;  // the scale of S, A and K
  Way way = Way::ToTheScenes;
};

/// The rows, as the issues that found them measured them. The direct connections are smaller: the
/// page holds a branch for each of the S x K connections, 16 times more at 4N.
std::vector<Row> allRows() {
  return {
      {"altContent", "", {250, 1000}},
      {"autoContinue", "", {250, 1000}},
      {"displayOnNewPage", "", {500, 2000}},
      {"altContent", "A = 1", {2500, 10000}, 1, 0, 1},
      {"goto", "connections over it", {1000, 4000}, 1, 0, 1, Way::FromTheScenes},
      {"node", "direct connections to it", {250, 1000}, 1, 0, 1, Way::FromTheScenes},
  };
}

/// The stem of the row's drawing at `n`.
std::string rowFile(const Row& r, int n) {
  const std::string stem = r.way == Way::FromTheScenes ? "connections-" : "reactions-";
  return stem + r.title + (r.nodes == 0 && r.way == Way::ToTheScenes ? "-one" : "") + "-" + std::to_string(n);
}
std::string rowLabel(const Row& r) { return r.title + (r.label.empty() ? "" : ", " + r.label); }
/// How many of each the row's drawing at `n` holds: n, or 1 where the scale is 0.
int countOf(int scale, int n) { return scale == 0 ? 1 : scale * n; }
/// Whether the row's page holds a branch for each of its S x K connections.
bool pageHoldsEachConnection(const Row& r) { return r.way == Way::FromTheScenes && r.title == "node"; }
/// The N that the row's time is to grow with at `n`: the branches where the page holds S x K, else n.
double workOf(const Row& r, int n) {
  return pageHoldsEachConnection(r) ? double(countOf(r.scenes, n)) * countOf(r.connectors, n) : n;
}

/// The drawing of the row at `n`, made of the story's own elements.
std::string rowDrawing(const StoryParts& story, const Row& r, int n) {
  const int scenes = countOf(r.scenes, n), nodes = countOf(r.nodes, n), connectors = countOf(r.connectors, n);
  std::string page;
  std::size_t objects = std::size_t(scenes + nodes + connectors);
  for (int i = 0; i < scenes; ++i) page += storyShape(story, "node", "node", "s", "Scene " + std::to_string(i));
  const std::string kind = r.title == "goto" || r.title == "node" ? r.title : "altContent";
  for (int i = 0; i < nodes; ++i) page += storyShape(story, kind, r.title, "a", "Node " + std::to_string(i));
  if (r.way == Way::FromTheScenes && r.title == "goto") {
    page += storyShape(story, "node", "node", "t", "The end") + storyConnector(story, "a", "t");
    objects += 2;
  }
  const std::string connector = r.way == Way::ToTheScenes ? storyConnector(story, "a", "s") : storyConnector(story, "s", "a");
  for (int i = 0; i < connectors; ++i) page += connector;
  return storyDrawing(story, page, objects);
}

/// Each row's time at N and at 4N.
constexpr double kTargetSeconds = 1;

/// "0.012 s, 9 MB", or how the runs ended otherwise.
std::string figures(const RunSeries& r) {
  char buf[96];
  if (r.count == 0) return "not run";
  if (r.last.timedOut) std::snprintf(buf, sizeof buf, "killed at %.0f s, >= %.0f MB", r.last.seconds, r.last.peakMb);
  else if (r.last.signal) std::snprintf(buf, sizeof buf, "signal %d", r.last.signal);
  else if (r.last.status != 0) std::snprintf(buf, sizeof buf, "status %d", r.last.status);
  else std::snprintf(buf, sizeof buf, "%.3f s%s, %.0f MB", r.time(), r.count == 1 ? " (1 run)" : "", r.peak());
  return buf;
}

/// The growth of the time from N to 4N, "5.12x", or "-" where either did not convert.
std::string growthText(const RunSeries& atN, const RunSeries& at4N) {
  if (!atN.converted() || !at4N.converted()) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2fx", at4N.time() / atN.time());
  return buf;
}

/// How much N log N grows from `n` to `m`.
double nLogNGrowth(double n, double m) { return m * std::log(m) / (n * std::log(n)); }

/// The stage of a conversion that collects the branch connections, as the conversion names it.
constexpr const char* kCollectionStage = "collect connections (+ notes)";

/// The seconds the collection of the branch connections takes when the settings `settings` in
/// `dir` are converted in a child of this process (so that this process' memory, which the peaks of
/// later children start from, stays as it is), its log discarded and its page removed.
double collectionSeconds(const std::filesystem::path& dir, const std::string& settings, const std::string& page) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("cannot make a pipe");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    double seconds = -1;
    try {
      std::filesystem::current_path(dir);
      std::ofstream discarded("/dev/null");
      for (const StageTime& t : stagedConversion(settings, discarded).stages)
        if (t.stage == kCollectionStage) seconds = t.seconds;
    } catch (...) {
    }
    const bool written = write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds;
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  double seconds = -1;
  const bool read = ::read(pipeEnds[0], &seconds, sizeof seconds) == sizeof seconds;
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  std::filesystem::remove(dir / page);
  if (!read || seconds < 0) throw std::runtime_error("no stage '" + std::string(kCollectionStage) + "' in " + settings);
  return seconds;
}

/// "0.012 ms", the median of the collection's times.
std::string collectionText(const std::vector<double>& seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f ms", median(seconds) * 1e3);
  return buf;
}

}  // namespace

void writeReactionRows(const std::filesystem::path& dir, const StoryParts& story) {
  for (const Row& r : allRows())
    for (int n : r.n) {
      const std::string name = rowFile(r, n), text = rowDrawing(story, r, n);
      writeWhole(dir / (name + ".fodg"), text);
      writeWhole(dir / (name + ".json"), benchSettings(name + ".fodg", templateFileName, "[]"));
      std::printf("wrote %-36s %7.2f MB\n", (name + ".fodg").c_str(), double(text.size()) / 1e6);
    }
}

void measureReactionRows(const std::filesystem::path& dir, const std::string& branchpage,
                         const std::vector<std::string>& before, int rounds) {
  const std::vector<Row> rows = allRows();
  for (const Row& r : rows)
    for (int n : r.n)
      if (!std::filesystem::exists(dir / (rowFile(r, n) + ".fodg")))
        throw std::runtime_error("no " + rowFile(r, n) + ".fodg: run --generate first");
  std::vector<std::string> binaries = {branchpage};
  binaries.insert(binaries.end(), before.begin(), before.end());

  const std::string loadBefore = loadAverages();
  std::printf("\nOne id's reactions to another id's row: S scenes under one id, A nodes of one kind under another, K "
              "connectors from the second to the first; and one id's connections: S scenes under one id, K connectors "
              "from it to one goto (leading to one more scene) or to one scene; %d rounds, medians, verbosity []; load "
              "average at the start %s\n",
              rounds, loadBefore.c_str());
  std::map<std::pair<std::string, std::string>, RunSeries> runs;  // by drawing and binary
  std::map<std::string, std::vector<double>> collections;    // by drawing: this build's collection, in process
  for (int round = 0; round < rounds; ++round)
    for (const Row& r : rows)
      for (int n : r.n) {
        const std::string file = rowFile(r, n), page = file + ".fodg.html";
        for (const std::string& binary : binaries) {
          RunSeries& s = runs[{file, binary}];
          if (!s.wantsAnother()) continue;
          s.add(runCommand({binary, file + ".json"}, dir, "/dev/null", 0, kBoundedLimits));
          std::filesystem::remove(dir / page);
        }
        collections[file].push_back(collectionSeconds(dir, file + ".json", page));
      }

  // One column per earlier binary: "before 1", "before 2", ...
  std::string header, rule;
  for (std::size_t b = 0; b < before.size(); ++b) header += " before " + std::to_string(b + 1) + " |", rule += "---|";
  std::printf("\n| row | S, A, K | size | branchpage (<= %.0f s) | its collection |%s\n|---|---|---|---|---|%s\n",
              kTargetSeconds, header.c_str(), rule.c_str());
  for (const Row& r : rows)
    for (int n : r.n) {
      const std::string file = rowFile(r, n);
      const RunSeries& now = runs[{file, branchpage}];
      const std::string verdictText = verdict(now.converted() && now.time() <= kTargetSeconds);
      std::printf("| %s | %d, %d, %d | %.0f KB | %s %s | %s |", rowLabel(r).c_str(), countOf(r.scenes, n),
                  countOf(r.nodes, n), countOf(r.connectors, n),
                  double(std::filesystem::file_size(dir / (file + ".fodg"))) / 1e3, figures(now).c_str(),
                  verdictText.c_str(), collectionText(collections[file]).c_str());
      for (const std::string& b : before) std::printf(" %s |", figures(runs[{file, b}]).c_str());
      std::printf("\n");
    }
  std::printf("\n| row | time, N to 4N (<= N log N) | its collection |%s\n|---|---|---|%s\n", header.c_str(),
              rule.c_str());
  for (const Row& r : rows) {
    const std::string atNFile = rowFile(r, r.n[0]), at4NFile = rowFile(r, r.n[1]);
    const RunSeries &atN = runs[{atNFile, branchpage}], &at4N = runs[{at4NFile, branchpage}];
    const double bound = nLogNGrowth(workOf(r, r.n[0]), workOf(r, r.n[1]));
    const bool met = atN.converted() && at4N.converted() && at4N.time() / atN.time() <= bound;
    const double collected = median(collections[at4NFile]) / median(collections[atNFile]);
    std::printf("| %s%s | %s (<= %.2fx) %s | %.2fx |", rowLabel(r).c_str(),
                pageHoldsEachConnection(r) ? " (N: the S x K branches)" : "", growthText(atN, at4N).c_str(), bound,
                verdict(met), collected);
    for (const std::string& b : before)
      std::printf(" %s |", growthText(runs[{atNFile, b}], runs[{at4NFile, b}]).c_str());
    std::printf("\n");
  }
  for (std::size_t b = 0; b < before.size(); ++b) std::printf("%sbefore %zu: %s\n", b ? "" : "\n", b + 1, before[b].c_str());
  std::printf("Load average at the end %s (at the start %s).\n", loadAverages().c_str(), loadBefore.c_str());
}

}  // namespace bp::bench
