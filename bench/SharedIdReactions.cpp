#include "SharedIdReactions.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "BenchDrawings.h"
#include "DrawingGenerator.h"
#include "ReportText.h"

namespace bp::bench {

namespace {

/// One row: S scenes under the id "s", A nodes titled `title` under the id "a", K connectors from
/// "a" to "s", at N and at 4N; S, A and K are each `scale` times n, or 1 where the scale is 0.
struct Row {
  std::string title;
  std::string label;  // what tells it from another row of the same title, in words
  int n[2];           // N and 4N
  int scenes = 1, nodes = 1, connectors = 1;  // the scale of S, A and K
};

/// The rows, as the issue that found them measured them.
std::vector<Row> allRows() {
  return {
      {"altContent", "", {250, 1000}},
      {"autoContinue", "", {250, 1000}},
      {"displayOnNewPage", "", {500, 2000}},
      {"altContent", "A = 1", {2500, 10000}, 1, 0, 1},
  };
}

/// The stem of the row's drawing at `n`.
std::string rowFile(const Row& r, int n) {
  return "reactions-" + r.title + (r.nodes == 0 ? "-one" : "") + "-" + std::to_string(n);
}
std::string rowLabel(const Row& r) { return r.title + (r.label.empty() ? "" : ", " + r.label); }
/// How many of each the row's drawing at `n` holds: n, or 1 where the scale is 0.
int countOf(int scale, int n) { return scale == 0 ? 1 : scale * n; }

/// The drawing of the row at `n`, made of the story's own elements.
std::string rowDrawing(const StoryParts& story, const Row& r, int n) {
  const int scenes = countOf(r.scenes, n), nodes = countOf(r.nodes, n), connectors = countOf(r.connectors, n);
  std::string page;
  for (int i = 0; i < scenes; ++i) page += storyShape(story, "node", "node", "s", "Scene " + std::to_string(i));
  for (int i = 0; i < nodes; ++i) page += storyShape(story, "altContent", r.title, "a", "Node " + std::to_string(i));
  const std::string connector = storyConnector(story, "a", "s");
  for (int i = 0; i < connectors; ++i) page += connector;
  return storyDrawing(story, page, std::size_t(scenes + nodes + connectors));
}

/// A run over this long is not repeated: the figure is clear, the rounds are not.
constexpr double kRunOnceSeconds = 20;
/// Each row's time at N and at 4N.
constexpr double kTargetSeconds = 1;

/// The runs of one binary on one drawing.
struct Runs {
  std::vector<double> seconds, peaks;
  ConversionRun last;
  int count = 0;
  bool ended() const { return count > 0 && !last.killed && last.signal == 0; }
  bool converted() const { return ended() && last.status == 0; }
  double time() const { return median(seconds); }
  double peak() const { return median(peaks); }
};

/// "0.012 s, 9 MB", or how the runs ended otherwise.
std::string figures(const Runs& r) {
  char buf[96];
  if (r.count == 0) return "not run";
  if (r.last.killed) std::snprintf(buf, sizeof buf, "killed at %.0f s, >= %.0f MB", r.last.seconds, r.last.peakMb);
  else if (r.last.signal) std::snprintf(buf, sizeof buf, "signal %d", r.last.signal);
  else if (r.last.status != 0) std::snprintf(buf, sizeof buf, "status %d", r.last.status);
  else std::snprintf(buf, sizeof buf, "%.3f s%s, %.0f MB", r.time(), r.count == 1 ? " (1 run)" : "", r.peak());
  return buf;
}

/// The growth of the time from N to 4N, "5.12x", or "-" where either did not convert.
std::string growthText(const Runs& atN, const Runs& at4N) {
  if (!atN.converted() || !at4N.converted()) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2fx", at4N.time() / atN.time());
  return buf;
}

/// How much N log N grows from N to 4N.
double nLogNGrowth(int n) { return 4 * std::log(4.0 * n) / std::log(double(n)); }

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

void measureReactionRows(const std::filesystem::path& dir, const std::string& branchpage, const std::string& before,
                         int rounds, const ConversionRunner& run) {
  const std::vector<Row> rows = allRows();
  for (const Row& r : rows)
    for (int n : r.n)
      if (!std::filesystem::exists(dir / (rowFile(r, n) + ".fodg")))
        throw std::runtime_error("no " + rowFile(r, n) + ".fodg: run --generate first");
  std::vector<std::string> binaries = {branchpage};
  if (!before.empty()) binaries.push_back(before);

  const std::string loadBefore = loadAverages();
  std::printf("\nOne id's reactions to another id's row: S scenes under one id, A nodes of one kind under another, K "
              "connectors from the second to the first; %d rounds, medians, verbosity []; load average at the start %s\n",
              rounds, loadBefore.c_str());
  std::map<std::pair<std::string, std::string>, Runs> runs;  // by drawing and binary
  for (int round = 0; round < rounds; ++round)
    for (const Row& r : rows)
      for (int n : r.n)
        for (const std::string& binary : binaries) {
          Runs& s = runs[{rowFile(r, n), binary}];
          if (s.count > 0 && (!s.ended() || s.last.seconds > kRunOnceSeconds)) continue;
          s.last = run({binary, rowFile(r, n) + ".json"}, dir);
          ++s.count;
          if (s.converted()) s.seconds.push_back(s.last.seconds), s.peaks.push_back(s.last.peakMb);
          std::filesystem::remove(dir / (rowFile(r, n) + ".fodg.html"));
        }

  std::printf("\n| row | S, A, K | size | branchpage (<= %.0f s) |%s\n|---|---|---|---|%s\n", kTargetSeconds,
              before.empty() ? "" : " before |", before.empty() ? "" : "---|");
  for (const Row& r : rows)
    for (int n : r.n) {
      const Runs& now = runs[{rowFile(r, n), branchpage}];
      const std::string verdictText = verdict(now.converted() && now.time() <= kTargetSeconds);
      std::printf("| %s | %d, %d, %d | %.0f KB | %s %s |", rowLabel(r).c_str(), countOf(r.scenes, n), countOf(r.nodes, n),
                  countOf(r.connectors, n), double(std::filesystem::file_size(dir / (rowFile(r, n) + ".fodg"))) / 1e3,
                  figures(now).c_str(), verdictText.c_str());
      if (!before.empty()) std::printf(" %s |", figures(runs[{rowFile(r, n), before}]).c_str());
      std::printf("\n");
    }
  std::printf("\n| row | time, N to 4N (<= N log N) |%s\n|---|---|%s\n", before.empty() ? "" : " before |",
              before.empty() ? "" : "---|");
  for (const Row& r : rows) {
    const Runs &atN = runs[{rowFile(r, r.n[0]), branchpage}], &at4N = runs[{rowFile(r, r.n[1]), branchpage}];
    const bool met = atN.converted() && at4N.converted() && at4N.time() / atN.time() <= nLogNGrowth(r.n[0]);
    std::printf("| %s | %s (<= %.2fx) %s |", rowLabel(r).c_str(), growthText(atN, at4N).c_str(), nLogNGrowth(r.n[0]),
                verdict(met));
    if (!before.empty())
      std::printf(" %s |", growthText(runs[{rowFile(r, r.n[0]), before}], runs[{rowFile(r, r.n[1]), before}]).c_str());
    std::printf("\n");
  }
  if (!before.empty()) std::printf("\nbefore: %s\n", before.c_str());
  std::printf("Load average at the end %s (at the start %s).\n", loadAverages().c_str(), loadBefore.c_str());
}

}  // namespace bp::bench
