// The process-level benchmark: the real binary and xmllint run as whole processes, side by side,
// on drawings scaled from the bundled LibreOffice story and on drawings of unusual shape.
//
//   bench_processes --generate DIRECTORY STORY_DIRECTORY   writes the drawings, settings and template
//   bench_processes --generate-bounds DIRECTORY STORY_DIRECTORY
//                                                          writes only the drawings of the bounds
//   bench_processes DIRECTORY BRANCHPAGE [ROUNDS]          measures them and prints the tables
//   bench_processes --generate-reactions DIRECTORY STORY_DIRECTORY
//                                                          writes only the drawings of the reaction rows
//   bench_processes --bounds DIRECTORY BRANCHPAGE [ROUNDS] measures only the drawings of the bounds
//                                                          and the reaction rows
//   bench_processes --reactions DIRECTORY BRANCHPAGE [ROUNDS]
//                                                          measures only the reaction rows; with
//                                                          BENCH_BEFORE set, beside that binary
//   bench_processes --page-texts DIRECTORY BRANCHPAGE [ROUNDS]
//                                                          measures only the drawings of the page texts
//   bench_processes --meter DIRECTORY BRANCHPAGE [ROUNDS]  measures only the filling's work meter
//   bench_processes --write STORY_DIRECTORY KIND N FILE    writes one drawing: KIND "story" with N
//                                                          copies of the page, a shape's name (the
//                                                          meter's too), or "dense-random-SEED"
//                                                          with N scenes
//
// Every figure is the median of ROUNDS rounds (5 by default); in each round every drawing's commands
// run one after another, in an order that rotates from round to round.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BenchDrawings.h"
#include "DrawingGenerator.h"
#include "FillingMeter.h"
#include "PageTexts.h"
#include "ProcessRuns.h"
#include "ReportText.h"
#include "SharedIdReactions.h"
#include "StoryScaling.h"
#include "document/Files.h"

namespace fs = std::filesystem;
using namespace bp::bench;

namespace {

// ---- The drawings ----

/// What a drawing is made of.
enum class Kind { Story, Unusual, Ordinary, Filled };

/// One drawing of the benchmark, by its file stem.
struct Drawing {
  std::string name;
  Kind kind = Kind::Story;
  int scenes = 0;            // Story: at least this many scenes
  Shape shape{};             // Unusual, and the shape an Ordinary drawing matches in size
  int n = 0;                 // Unusual and Ordinary: the shape's repeated elements; Filled: its fill-ins
  Filling filling{};         // Filled: how its fill-ins fill
  std::string link = "";     // Filled with links: the file they link
  int status = 0;            // the exit status of a run that goes as it should
};

/// The scaled story drawings the conversion is set against xmllint on.
constexpr int kStoryScenes[] = {10000, 50000};
/// The scenes of the drawing whose debug log is measured.
constexpr int kLogScenes = 2000;
/// The sizes of the unusual shapes.
constexpr int kShapeSizes[] = {20000, 80000};
/// The fill-ins linking one file of the size of kLinkedStoryBytes (a copy of the story).
constexpr int kLinkCounts[] = {1000, 4000};
constexpr std::size_t kLinkedStoryBytes = 930000;
constexpr const char* kLinkedStory = "linked-story.fodg";
/// The fill-ins of one scene's text, each filling a placeholder of its own.
constexpr int kOwnTextCounts[] = {10000, 40000};
/// The fill-ins linking one file whose body holds kSharedBodyBytes of text.
constexpr int kSharedBodyLinks[] = {20, 200};
constexpr std::size_t kSharedBodyBytes = 5000000;
constexpr const char* kSharedBody = "shared-body.html";
/// The fill-ins doubling each other's placeholders: the filled text passes its ceiling.
constexpr int kDoublingFillIns = 16;
/// Longest a single run may take; a slower one is cut off and reported as such.
constexpr double kTimeoutSeconds = 60;

/// "10k" for 10,000.
std::string thousands(int n) { return std::to_string(n / 1000) + "k"; }

std::string storyName(int scenes) { return "story-" + thousands(scenes); }
std::string shapeFile(Shape s, int n) { return shapeName(s) + "-" + thousands(n); }
std::string linksName(int n) { return "links-" + thousands(n); }
std::string ownTextsName(int n) { return "own-texts-" + thousands(n); }
std::string sharedBodyName(int n) { return "shared-body-" + std::to_string(n); }
const std::string doublingName = "doubling-" + std::to_string(kDoublingFillIns);
std::string ordinaryName(Shape s, int n) { return "ordinary-" + shapeFile(s, n); }

/// Every drawing, in the order they are measured.
std::vector<Drawing> allDrawings() {
  std::vector<Drawing> all;
  for (int scenes : kStoryScenes) all.push_back({storyName(scenes), Kind::Story, scenes, {}, 0});
  all.push_back({storyName(kLogScenes), Kind::Story, kLogScenes, {}, 0});
  for (Shape s : allShapes())
    for (int n : kShapeSizes) {
      all.push_back({shapeFile(s, n), Kind::Unusual, 0, s, n});
      all.push_back({ordinaryName(s, n), Kind::Ordinary, 0, s, n});
    }
  for (int n : kLinkCounts) all.push_back({linksName(n), Kind::Filled, 0, {}, n, Filling::Links, kLinkedStory});
  for (int n : kOwnTextCounts) all.push_back({ownTextsName(n), Kind::Filled, 0, {}, n, Filling::OwnTexts});
  for (int n : kSharedBodyLinks) all.push_back({sharedBodyName(n), Kind::Filled, 0, {}, n, Filling::Links, kSharedBody});
  all.push_back({doublingName, Kind::Filled, 0, {}, kDoublingFillIns, Filling::Doubling, "", 1});
  return all;
}

std::string drawingFile(const Drawing& d) { return d.name + ".fodg"; }
std::string quietSettings(const std::string& name) { return name + ".json"; }
std::string loudSettings(const std::string& name) { return name + ".all.json"; }

/// Writes every drawing, its settings files and the template into `dir`.
int generate(const fs::path& dir, const fs::path& storyDir) {
  fs::create_directories(dir);
  const StoryParts story = splitStory(bp::doc::readFileBytes((storyDir / "drawing.fodg").string(), "story"));
  writeWhole(dir / templateFileName, bp::doc::readFileBytes((storyDir / "template.html").string(), "template"));
  // The files the fill-ins link: a copy of the story, and a page whose body holds one long text.
  writeWhole(dir / kLinkedStory, scaledStory(story, copiesForSize(story, kLinkedStoryBytes)));
  std::string body;
  while (body.size() < kSharedBodyBytes) body += "A long text that two hundred fill-ins link. ";
  writeWhole(dir / kSharedBody, "<html><body><p>" + body + "</p></body></html>");
  std::map<std::string, std::size_t> sizes;
  for (const Drawing& d : allDrawings()) {
    std::string text;
    int copies = 0;
    switch (d.kind) {
      case Kind::Story:
        copies = copiesForScenes(story, d.scenes);
        text = scaledStory(story, copies);
        break;
      case Kind::Unusual: text = unusualDrawing(story, d.shape, d.n); break;
      case Kind::Ordinary:
        copies = copiesForSize(story, sizes.at(shapeFile(d.shape, d.n)));
        text = scaledStory(story, copies);
        break;
      case Kind::Filled: text = fillingDrawing(story, d.filling, d.n, d.link); break;
    }
    sizes[d.name] = text.size();
    writeWhole(dir / drawingFile(d), text);
    writeWhole(dir / quietSettings(d.name), benchSettings(drawingFile(d), templateFileName, "[]"));
    if (d.kind == Kind::Story) writeWhole(dir / loudSettings(d.name), benchSettings(drawingFile(d), templateFileName, "[\"all\"]"));
    std::printf("wrote %-36s %7.1f MB", drawingFile(d).c_str(), double(text.size()) / 1e6);
    if (copies) std::printf("  (%d copies of the story's page, %d scenes)", copies, copies * story.scenes);
    std::printf("\n");
  }
  writePageTextDrawings(dir, story);
  return 0;
}

// ---- The drawings of the bounds ----

/// A drawing of the bounds at N and at 4N, and what the report sets it against.
struct BoundedPair {
  Bounded shape;
  int n[2];                     // N and 4N
  std::string link = "";        // UnusedLinks, LinkedPlaceholders: the stem of the files the fill-ins link
  std::string variant = "";     // what tells it from another pair of the same shape, in words
  std::size_t linkedBytes = 0;  // LinkedPlaceholders: the bytes of "${b}" in the page its fill-in links
};

/// The two ways a sparse linked file holds its hole: inside the body, or after the page.
constexpr const char* kSparseInBody = "sparse-in-body";
constexpr const char* kSparseAfterPage = "sparse-after-page";
/// The size of each sparse linked file: just under 1 GB, so that one is below the 1 GiB cap and four are not.
constexpr std::size_t kSparseLinkBytes = 1000000014;

/// Every pair, in the order the report lists them: what is repeated, what is filled, what filling lets
/// through, what is linked.
std::vector<BoundedPair> allBoundedPairs() {
  return {
      {Bounded::GotosOneMarkFillIn, {2500, 10000}},
      {Bounded::ConnectorsToGoto, {2000, 8000}},
      {Bounded::FillInsSharingId, {1000, 4000}},
      {Bounded::GotosIntoLongScene, {100, 400}},
      {Bounded::OneIdScenes, {2000, 8000}},
      {Bounded::OneIdScenesFilled, {2000, 8000}},
      {Bounded::OneNested, {10000, 40000}},
      {Bounded::ChainForward, {10000, 40000}},
      {Bounded::ChainBackward, {10000, 40000}},
      {Bounded::DoublingThenUnused, {40, 160}},
      {Bounded::BraceName, {250000, 1000000}},
      {Bounded::LongScenesUnused, {525, 2100}},
      {Bounded::DollarNamesUnused, {550, 2200}},
      {Bounded::DollarNamesHeld, {550, 2200}},
      {Bounded::DollarNamesShared, {3000, 12000}},
      {Bounded::LinkedPlaceholders, {1, 4}, "50MB", "a 50 MB file", 50000000},
      {Bounded::LinkedPlaceholders, {100, 400}, "5MB", "a 5 MB file", 5000000},
      {Bounded::DoublingThenDollar, {4, 16}},
      {Bounded::UnusedLinks, {1, 4}, kSparseInBody, "the hole inside the body"},
      {Bounded::UnusedLinks, {1, 4}, kSparseAfterPage, "the hole after the page"},
  };
}

/// The stem of the pair's drawing with `n` elements.
std::string boundedFile(const BoundedPair& p, int n) {
  return boundedName(p.shape) + (p.link.empty() ? "" : "-" + p.link) + "-" + std::to_string(n);
}

/// Writes the sparse file `path` of kSparseLinkBytes bytes: `head` at its start and `tail` at its end,
/// a hole of zeros between them that takes no room on disk.
void writeSparse(const fs::path& path, const std::string& head, const std::string& tail) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const bool ok = fd >= 0 && write(fd, head.data(), head.size()) == ssize_t(head.size()) &&
                  ftruncate(fd, off_t(kSparseLinkBytes)) == 0 &&
                  pwrite(fd, tail.data(), tail.size(), off_t(kSparseLinkBytes - tail.size())) == ssize_t(tail.size());
  if (fd >= 0) close(fd);
  if (!ok) throw std::runtime_error("cannot write " + path.string());
}

/// Writes the drawings of the bounds, their settings files (verbosity []), the sparse files and the
/// pages of placeholders they link, and the template into `dir`.
int generateBounded(const fs::path& dir, const fs::path& storyDir) {
  fs::create_directories(dir);
  const StoryParts story = splitStory(bp::doc::readFileBytes((storyDir / "drawing.fodg").string(), "story"));
  writeWhole(dir / templateFileName, bp::doc::readFileBytes((storyDir / "template.html").string(), "template"));
  for (int i = 0; i < 4; ++i) {
    writeSparse(dir / unusedLinkFile(kSparseInBody, i), "<html><body>", "</body></html>");
    writeSparse(dir / unusedLinkFile(kSparseAfterPage, i), "<html><body><p>A short body.</p></body></html>", "");
  }
  std::printf("wrote %s-0..3.html and %s-0..3.html, %zu bytes each (sparse)\n", kSparseInBody, kSparseAfterPage,
              kSparseLinkBytes);
  for (const BoundedPair& p : allBoundedPairs()) {
    if (p.shape != Bounded::LinkedPlaceholders) continue;
    const std::string page = placeholderPage(p.linkedBytes);
    writeWhole(dir / placeholderLinkFile(p.link), page);
    std::printf("wrote %-36s %7.2f MB\n", placeholderLinkFile(p.link).c_str(), double(page.size()) / 1e6);
  }
  for (const BoundedPair& p : allBoundedPairs())
    for (int n : p.n) {
      const std::string name = boundedFile(p, n), text = boundedDrawing(story, p.shape, n, p.link);
      writeWhole(dir / (name + ".fodg"), text);
      writeWhole(dir / quietSettings(name), benchSettings(name + ".fodg", templateFileName, "[]"));
      std::printf("wrote %-36s %7.2f MB\n", (name + ".fodg").c_str(), double(text.size()) / 1e6);
    }
  writeReactionRows(dir, story);
  generateFillingTargets(dir, bp::doc::readFileBytes((storyDir / "drawing.fodg").string(), "story"));
  return 0;
}

/// Writes one drawing: `n` copies of the story's page, or the shape named `kind` with `n` elements.
int writeOne(const fs::path& storyDir, const std::string& kind, int n, const fs::path& file) {
  const StoryParts story = splitStory(bp::doc::readFileBytes((storyDir / "drawing.fodg").string(), "story"));
  if (kind == "story") {
    writeWhole(file, scaledStory(story, n));
    return 0;
  }
  for (Shape s : allShapes())
    if (shapeName(s) == kind) {
      writeWhole(file, unusualDrawing(story, s, n));
      return 0;
    }
  for (Bounded b : allBounded())
    if (boundedName(b) == kind) {
      writeWhole(file, boundedDrawing(story, b, n, "linked"));
      return 0;
    }
  if (const std::optional<std::string> metered = meterDrawing(story, kind, n)) {
    writeWhole(file, *metered);
    return 0;
  }
  throw std::runtime_error("no drawing kind " + kind);
}

// ---- Child processes ----

/// The runs of one command on one drawing.
struct Series {
  std::vector<double> seconds, peaks;
  bool failed = false, timedOut = false;
  double time() const { return median(seconds); }
  double peak() const { return median(peaks); }
  void add(const Run& r) {
    if (r.timedOut) timedOut = true;
    else if (!r.ok) failed = true;
    else seconds.push_back(r.seconds), peaks.push_back(r.peakMb);
  }
  bool usable() const { return !failed && !timedOut && !seconds.empty(); }
};

/// The commands measured.
enum class Command { Convert, ConvertLoud, Stream, Tree };

/// The figures of one command: "12.34" seconds, or why there are none.
std::string secondsText(const Series& s) {
  if (s.timedOut) return "> " + std::to_string(int(kTimeoutSeconds));
  if (s.failed) return "failed";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", s.time());
  return buf;
}

// ---- The report ----

int measure(const fs::path& dir, const std::string& branchpage, int rounds) {
  const std::string xmllint = "/usr/bin/xmllint";
  if (!fs::exists(xmllint)) throw std::runtime_error("xmllint is missing (Debian package libxml2-utils)");
  const std::vector<Drawing> drawings = allDrawings();
  for (const Drawing& d : drawings)
    if (!fs::exists(dir / drawingFile(d))) throw std::runtime_error("no " + drawingFile(d) + ": run --generate first");

  // What each drawing runs: the story drawings all commands, the shapes only the conversion.
  auto commandsOf = [](const Drawing& d) {
    if (d.kind != Kind::Story) return std::vector<Command>{Command::Convert};
    if (d.scenes == kLogScenes) return std::vector<Command>{Command::Convert, Command::ConvertLoud};
    return std::vector<Command>{Command::Convert, Command::Stream, Command::Tree};
  };
  auto argvOf = [&](const Drawing& d, Command c) -> std::vector<std::string> {
    switch (c) {
      case Command::Convert: return {branchpage, quietSettings(d.name)};
      case Command::ConvertLoud: return {branchpage, loudSettings(d.name)};
      case Command::Stream: return {xmllint, "--stream", "--noout", drawingFile(d)};
      case Command::Tree: return {xmllint, "--noout", drawingFile(d)};
    }
    return {};
  };

  const std::string loadBefore = loadAverages();
  const auto start = std::chrono::steady_clock::now();
  std::printf("branchpage process benchmark: %d rounds, medians; load average at the start %s\n", rounds,
              loadBefore.c_str());
  std::map<std::pair<std::string, Command>, Series> series;
  for (int r = 0; r < rounds; ++r) {
    std::printf("  round %d of %d ...\n", r + 1, rounds);
    std::fflush(stdout);
    for (const Drawing& d : drawings) {
      std::vector<Command> commands = commandsOf(d);
      std::ranges::rotate(commands, commands.begin() + r % commands.size());
      for (Command c : commands) {
        Series& s = series[{d.name, c}];
        if (s.timedOut || s.failed) continue;  // once is enough to know
        s.add(runCommand(argvOf(d, c), dir, "/dev/null", d.status));
      }
    }
  }
  const double floorMb = runCommand({"/bin/true"}, dir, "/dev/null").peakMb;
  // The log's size, written once to a file.
  const fs::path logFile = dir / "log.txt";
  runCommand({branchpage, loudSettings(storyName(kLogScenes))}, dir, logFile.string());
  const double logMb = double(fs::file_size(logFile)) / 1e6;
  fs::remove(logFile);

  auto at = [&](const std::string& name, Command c) -> const Series& { return series[{name, c}]; };
  auto sizeMb = [&](const std::string& name) { return double(fs::file_size(dir / (name + ".fodg"))) / 1e6; };

  std::printf("\nScaled story (examples/story/drawing.fodg copied with fresh ids), verbosity []:\n\n");
  std::printf("| drawing | size | branchpage | xmllint --stream | xmllint | /stream (<= 2.0) | /tree (<= 1.0) | peak memory | "
              "peak/size (<= 3) | xmllint peaks (stream, tree) |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Drawing& d : drawings) {
    if (d.kind != Kind::Story || d.scenes == kLogScenes) continue;
    const Series &bp = at(d.name, Command::Convert), &st = at(d.name, Command::Stream), &tr = at(d.name, Command::Tree);
    const double size = sizeMb(d.name);
    const double rs = bp.time() / st.time(), rt = bp.time() / tr.time(), pr = bp.peak() / size;
    std::printf("| %s (%d scenes) | %.1f MB | %s s | %s s | %s s | %.2f %s | %.2f %s | %.0f MB | %.2f %s | %.0f MB, %.0f MB |\n",
                d.name.c_str(), d.scenes, size, secondsText(bp).c_str(), secondsText(st).c_str(), secondsText(tr).c_str(),
                rs, verdict(bp.usable() && rs <= 2.0), rt, verdict(bp.usable() && rt <= 1.0), bp.peak(), pr,
                verdict(bp.usable() && pr <= 3.0), st.peak(), tr.peak());
  }

  std::printf("\nUnusual shapes against ordinary drawings (scaled story) of the same size, verbosity []:\n\n");
  std::printf("| shape | N | size | branchpage | ordinary | /ordinary (<= 3) | peak/size |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  std::map<Shape, std::vector<double>> times;
  std::map<Shape, bool> usable;
  for (Shape s : allShapes()) {
    usable[s] = true;
    for (int n : kShapeSizes) {
      const Series &u = at(shapeFile(s, n), Command::Convert), &o = at(ordinaryName(s, n), Command::Convert);
      const double ratio = u.time() / o.time();
      std::printf("| %s | %s | %.1f MB | %s s | %s s | %.2f %s | %.2f |\n", shapeDescription(s).c_str(),
                  thousands(n).c_str(), sizeMb(shapeFile(s, n)), secondsText(u).c_str(), secondsText(o).c_str(), ratio,
                  verdict(u.usable() && o.usable() && ratio <= 3.0), u.peak() / sizeMb(shapeFile(s, n)));
      times[s].push_back(u.time());
      usable[s] = usable[s] && u.usable();
    }
  }
  const double scale = double(kShapeSizes[1]) / kShapeSizes[0];
  std::printf("\nGrowth from %s to %s (%.0fx the elements; N log N gives %.1fx; target <= 5.5x):\n\n",
              thousands(kShapeSizes[0]).c_str(), thousands(kShapeSizes[1]).c_str(), scale,
              scale * std::log(double(kShapeSizes[1])) / std::log(double(kShapeSizes[0])));
  std::printf("| shape | growth |\n|---|---|\n");
  for (Shape s : allShapes()) {
    const double g = times[s][1] / times[s][0];
    if (usable[s]) std::printf("| %s | %.2fx %s |\n", shapeDescription(s).c_str(), g, verdict(g <= 5.5));
    else std::printf("| %s | - MISSED |\n", shapeDescription(s).c_str());
  }

  std::printf("\nLinked files and filling, verbosity []:\n\n");
  std::printf("| drawing | size | branchpage | peak memory |\n|---|---|---|---|\n");
  for (const Drawing& d : drawings) {
    if (d.kind != Kind::Filled) continue;
    const Series& s = at(d.name, Command::Convert);
    std::printf("| %s | %.2f MB | %s s | %.0f MB |\n", d.name.c_str(), sizeMb(d.name), secondsText(s).c_str(), s.peak());
  }
  const auto growth = [&](const std::string& small, const std::string& large, const char* what) {
    const Series &a = at(small, Command::Convert), &b = at(large, Command::Convert);
    const double g = b.time() / a.time();
    if (a.usable() && b.usable()) std::printf("| %s | %.2fx %s |\n", what, g, verdict(g <= 5.5));
    else std::printf("| %s | - MISSED |\n", what);
  };
  std::printf("\nGrowth at 4x the fill-ins (target <= 5.5x):\n\n| shape | growth |\n|---|---|\n");
  growth(linksName(kLinkCounts[0]), linksName(kLinkCounts[1]),
         "N fill-ins linking one 930 KB file, 1k to 4k (each file read and parsed once)");
  growth(ownTextsName(kOwnTextCounts[0]), ownTextsName(kOwnTextCounts[1]),
         "one scene naming N placeholders, each filled by its own fill-in, 10k to 40k (one pass)");
  const Series &few = at(sharedBodyName(kSharedBodyLinks[0]), Command::Convert),
               &many = at(sharedBodyName(kSharedBodyLinks[1]), Command::Convert),
               &doubling = at(doublingName, Command::Convert);
  const double bodyMb = double(fs::file_size(dir / kSharedBody)) / 1e6, sharedGrowth = many.peak() / few.peak();
  std::printf("\n| bound | figure | target |\n|---|---|---|\n");
  std::printf("| %d and %d fill-ins linking one file whose body holds %.0f MB: peaks, and the second against the first | "
              "%.0f MB, %.0f MB: %.2fx %s | <= 1.2x (the text held once; a copy for each link would add %.0f MB) |\n",
              kSharedBodyLinks[0], kSharedBodyLinks[1], bodyMb, few.peak(), many.peak(), sharedGrowth,
              verdict(few.usable() && many.usable() && sharedGrowth <= 1.2), (kSharedBodyLinks[1] - kSharedBodyLinks[0]) * bodyMb);
  std::printf("| the same, %d fill-ins: peak / the file | %.2f | |\n", kSharedBodyLinks[1], many.peak() / bodyMb);
  std::printf("| %d fill-ins doubling each other's placeholders, refused at the 256 MiB ceiling: wall | %s s %s | <= 1 s |\n",
              kDoublingFillIns, secondsText(doubling).c_str(), verdict(doubling.usable() && doubling.time() <= 1));
  std::printf("| the same: peak memory | %.0f MB %s | < 1024 MB |\n", doubling.peak(),
              verdict(doubling.usable() && doubling.peak() < 1024));

  const Series &loud = at(storyName(kLogScenes), Command::ConvertLoud), &quiet = at(storyName(kLogScenes), Command::Convert);
  const double rate = logMb / loud.time();
  std::printf("\nDebug log with [\"all\"], %s (%d scenes), standard output to /dev/null:\n\n", storyName(kLogScenes).c_str(),
              kLogScenes);
  std::printf("| log | wall | throughput (>= 400 MB/s) | wall with [] | peak memory with [\"all\"] | with [] |\n");
  std::printf("|---|---|---|---|---|---|\n");
  std::printf("| %.0f MB | %s s | %.0f MB/s %s | %s s | %.0f MB | %.0f MB |\n", logMb, secondsText(loud).c_str(), rate,
              verdict(loud.usable() && rate >= 400), secondsText(quiet).c_str(), loud.peak(), quiet.peak());

  std::printf("\nA child that does nothing peaks at %.1f MB here. Took %.0f s; load average at the end %s (at the start %s).\n",
              floorMb, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              loadAverages().c_str(), loadBefore.c_str());
  return 0;
}

// ---- The report of the bounds ----

/// The binaries the reaction rows are measured against, side by side: those that BENCH_BEFORE
/// names, separated by colons, when it is set.
std::vector<std::string> benchBefore() {
  const char* before = std::getenv("BENCH_BEFORE");
  std::vector<std::string> binaries;
  std::string_view rest = before ? before : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view one = rest.substr(0, colon);
    if (!one.empty()) binaries.push_back(fs::absolute(std::string(one)).string());
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return binaries;
}
/// "Within a few seconds": the wall time each filling may take.
constexpr double kFewSeconds = 5;

/// The runs of one drawing of the bounds.
struct BoundedSeries : RunSeries {
  std::optional<std::uintmax_t> pageBytes;  // the page the last run left, if any
  std::string message;                      // the first line of the last run's standard error

  /// Whether it ended with status 0 or 1, as a run of the bounds should.
  bool endedAsItShould() const { return ended() && (last.status == 0 || last.status == 1); }
};

/// "0", "1", "killed at 120 s", "signal 6".
std::string statusText(const BoundedSeries& s) {
  if (s.last.timedOut) return "killed at " + std::to_string(int(kBoundedLimits.seconds)) + " s";
  if (s.last.signal) return "signal " + std::to_string(s.last.signal);
  return std::to_string(s.last.status);
}

/// The wall time: "12.345 s" (the median), or "> 120 s" for a run that was killed.
std::string wallText(const BoundedSeries& s) {
  char buf[48];
  if (s.last.timedOut) std::snprintf(buf, sizeof buf, "> %d s", int(kBoundedLimits.seconds));
  else std::snprintf(buf, sizeof buf, "%.3f s%s", s.time(), s.count == 1 ? " (1 run)" : "");
  return buf;
}

/// The peak memory in MB, "at least" for a run that was killed.
std::string peakText(const BoundedSeries& s) {
  char buf[48];
  const double mb = s.last.timedOut ? s.last.peakMb : s.peak();
  std::snprintf(buf, sizeof buf, "%s%.0f MB", s.last.timedOut ? ">= " : "", mb);
  return buf;
}

/// A size in bytes as "283 B", "184 KB", "12.3 MB" or "1.60 GB".
std::string bytesText(std::uintmax_t bytes) {
  char buf[32];
  if (bytes < 1000) std::snprintf(buf, sizeof buf, "%ju B", bytes);
  else if (bytes < 1000000) std::snprintf(buf, sizeof buf, "%.0f KB", double(bytes) / 1e3);
  else if (bytes < 1000000000) std::snprintf(buf, sizeof buf, "%.1f MB", double(bytes) / 1e6);
  else std::snprintf(buf, sizeof buf, "%.2f GB", double(bytes) / 1e9);
  return buf;
}

/// "ok" or "over" for a figure against its bound.
const char* within(bool met) { return met ? "ok" : "over"; }

/// The first line of the file, cut at 200 bytes; empty when there is none.
std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line.size() > 200 ? line.substr(0, 200) + "..." : line;
}

/// The section of the bounds that the pair's shape belongs to: what is repeated, filling that ends in
/// bounded time, filling that converts within a target of its own, linked files.
enum class Section { Repeated, Filling, LetThrough, Linked };
Section sectionOf(Bounded b) {
  switch (b) {
    case Bounded::GotosOneMarkFillIn:
    case Bounded::ConnectorsToGoto:
    case Bounded::FillInsSharingId:
    case Bounded::GotosIntoLongScene:
    case Bounded::OneIdScenes:
    case Bounded::OneIdScenesFilled: return Section::Repeated;
    case Bounded::LongScenesUnused:
    case Bounded::DollarNamesUnused:
    case Bounded::DollarNamesHeld:
    case Bounded::DollarNamesShared:
    case Bounded::LinkedPlaceholders:
    case Bounded::DoublingThenDollar: return Section::LetThrough;
    case Bounded::UnusedLinks: return Section::Linked;
    default: return Section::Filling;
  }
}

/// How much the peak may grow from N to 4N: 1.5 for the long content (held once), 5 for the others.
double peakGrowthBound(Bounded b) { return b == Bounded::GotosIntoLongScene ? 1.5 : 5.0; }

/// The wall time within which each run of the shape must end, as a target of its own; 0 for none.
double ownSeconds(Bounded b) {
  switch (b) {
    case Bounded::DollarNamesUnused:
    case Bounded::DollarNamesHeld: return 1;
    case Bounded::OneIdScenes:
    case Bounded::OneIdScenesFilled:
    case Bounded::LinkedPlaceholders: return 3;
    case Bounded::DoublingThenDollar: return 4;
    case Bounded::DollarNamesShared: return 6;
    default: return 0;
  }
}

/// Whether a refusal naming a fill-in meets the shape's own target as well as a conversion does.
bool mayRefuse(Bounded b) { return b == Bounded::DoublingThenDollar; }

/// The shape's own target in words: "converts within 1 s", "ends within 4 s, converted or refused naming a fill-in".
std::string ownTargetText(Bounded b) {
  const double seconds = ownSeconds(b);
  const std::string within = seconds > 0 ? " within " + std::to_string(int(seconds)) + " s" : "";
  return mayRefuse(b) ? "ends" + within + ", converted or refused naming a fill-in" : "converts" + within;
}

/// Whether the runs meet the shape's own target: converted (or refused naming a fill-in, where the
/// shape allows it), within its wall time.
bool meetsOwnTarget(Bounded b, const BoundedSeries& s) {
  const bool converted = s.ended() && s.last.status == 0;
  const bool refused = s.ended() && s.last.status == 1 && s.message.find("fill-in '") != std::string::npos;
  const double seconds = ownSeconds(b);
  return (converted || (mayRefuse(b) && refused)) && (seconds == 0 || s.time() <= seconds);
}

/// Converts every drawing of the bounds in `dir` in each of `rounds` rounds and prints the tables.
int measureBounded(const fs::path& dir, const std::string& branchpage, int rounds) {
  const std::vector<BoundedPair> pairs = allBoundedPairs();
  for (const BoundedPair& p : pairs)
    for (int n : p.n)
      if (!fs::exists(dir / (boundedFile(p, n) + ".fodg")))
        throw std::runtime_error("no " + boundedFile(p, n) + ".fodg: run --generate-bounds first");

  const std::string loadBefore = loadAverages();
  const auto start = std::chrono::steady_clock::now();
  std::printf("\nbranchpage bounds: %d rounds, medians; each run killed after %.0f s, address space limited to %llu GiB; "
              "load average at the start %s\n",
              rounds, kBoundedLimits.seconds, static_cast<unsigned long long>(kBoundedLimits.addressSpace >> 30),
              loadBefore.c_str());
  std::map<std::string, BoundedSeries> series;
  for (int r = 0; r < rounds; ++r) {
    std::printf("  round %d of %d ...\n", r + 1, rounds);
    std::fflush(stdout);
    for (const BoundedPair& p : pairs)
      for (int n : p.n) {
        const std::string name = boundedFile(p, n);
        BoundedSeries& s = series[name];
        if (!s.wantsAnother()) continue;
        const fs::path page = dir / (name + ".fodg.html"), err = dir / (name + ".err");
        fs::remove(page);
        s.add(runCommand({branchpage, quietSettings(name)}, dir, "/dev/null", 0, kBoundedLimits, err.string()));
        s.pageBytes.reset();
        if (fs::exists(page)) s.pageBytes = fs::file_size(page);
        fs::remove(page);  // pages of a gigabyte and more
        s.message = firstLine(err);
        fs::remove(err);
      }
  }

  auto sizeText = [&](const std::string& name) { return bytesText(fs::file_size(dir / (name + ".fodg"))); };
  auto pageText = [](const BoundedSeries& s) { return s.pageBytes ? bytesText(*s.pageBytes) : std::string("none"); };
  auto label = [](const BoundedPair& p) {
    return boundedDescription(p.shape) + (p.variant.empty() ? "" : ", " + p.variant);
  };
  // The section of the shapes with targets of their own gains a column for them; elsewhere such a
  // shape's wall time is set against its own bound.
  auto rows = [&](Section section, bool timeBound) {
    const bool targets = section == Section::LetThrough;
    std::printf("| shape | N | size | status | branchpage%s | peak memory | page |%s\n|---|---|---|---|---|---|---|%s\n",
                timeBound ? " (<= 5 s)" : "", targets ? " target |" : "", targets ? "---|" : "");
    for (const BoundedPair& p : pairs) {
      if (sectionOf(p.shape) != section) continue;
      for (int n : p.n) {
        const BoundedSeries& s = series[boundedFile(p, n)];
        std::string wall = wallText(s), target;
        if (timeBound) wall += std::string(" ") + within(s.endedAsItShould() && s.time() <= kFewSeconds);
        if (targets) target = " " + ownTargetText(p.shape) + ": " + within(meetsOwnTarget(p.shape, s)) + " |";
        else if (ownSeconds(p.shape) > 0)
          wall += " (<= " + std::to_string(int(ownSeconds(p.shape))) + " s) " + within(meetsOwnTarget(p.shape, s));
        std::printf("| %s | %d | %s | %s | %s | %s | %s |%s\n", label(p).c_str(), n, sizeText(boundedFile(p, n)).c_str(),
                    statusText(s).c_str(), wall.c_str(), peakText(s).c_str(), pageText(s).c_str(), target.c_str());
      }
    }
  };
  auto growths = [&](Section section) {
    std::printf("| shape | time, N to 4N | peak, N to 4N%s |\n|---|---|---|\n",
                section == Section::Repeated ? " (<= 5x; the long content <= 1.5x)" : "");
    for (const BoundedPair& p : pairs) {
      if (sectionOf(p.shape) != section) continue;
      const BoundedSeries &a = series[boundedFile(p, p.n[0])], &b = series[boundedFile(p, p.n[1])];
      if (!a.ended() || !b.ended()) {
        std::printf("| %s | - | -%s |\n", label(p).c_str(), section == Section::Repeated ? " over" : "");
        continue;
      }
      const double time = b.time() / a.time(), peak = b.peak() / a.peak();
      const std::string verdictText = section == Section::Repeated ? std::string(" ") + within(peak <= peakGrowthBound(p.shape)) : "";
      std::printf("| %s | %.2fx | %.2fx%s |\n", label(p).c_str(), time, peak, verdictText.c_str());
    }
  };

  std::printf("\nWhat a drawing repeats is held once, at N and 4N, verbosity []:\n\n");
  rows(Section::Repeated, false);
  std::printf("\n");
  growths(Section::Repeated);

  std::printf("\nFilling ends in bounded time (converted, or refused with status 1), at N and 4N, verbosity []:\n\n");
  rows(Section::Filling, true);
  std::printf("\n");
  growths(Section::Filling);

  std::printf("\nFilling refuses only what multiplies, each shape against its own target, at N and 4N, verbosity []:\n\n");
  rows(Section::LetThrough, false);
  std::printf("\n");
  growths(Section::LetThrough);

  std::printf("\nLinked files of %s each (sparse), linked by fill-ins that no text uses, verbosity []:\n\n",
              bytesText(kSparseLinkBytes).c_str());
  std::printf("| linked files | status | branchpage | peak memory | peak / one file | bound |\n|---|---|---|---|---|---|\n");
  for (const BoundedPair& p : pairs) {
    if (sectionOf(p.shape) != Section::Linked) continue;
    for (int n : p.n) {
      const BoundedSeries& s = series[boundedFile(p, n)];
      const double ratio = s.peak() * 1e6 / double(kSparseLinkBytes);
      const bool alone = n == 1;
      // One file is read and converted; four pass the 1 GiB that one run may read, and are refused naming one.
      const bool met = alone ? s.ended() && s.last.status == 0 && ratio <= 1.5
                             : s.ended() && s.last.status == 1 && s.message.find(p.link + "-") != std::string::npos;
      std::printf("| %d, %s | %s | %s | %s | %.2f | %s %s |\n", n, p.variant.c_str(), statusText(s).c_str(),
                  wallText(s).c_str(), peakText(s).c_str(), ratio,
                  alone ? "converted, peak <= 1.5x the file:" : "status 1 naming the file:", within(met));
    }
  }

  std::printf("\nThe first line of standard error of each run that ended with status 1:\n\n");
  bool refused = false;
  for (const BoundedPair& p : pairs)
    for (int n : p.n) {
      const BoundedSeries& s = series[boundedFile(p, n)];
      if (!s.ended() || s.last.status != 1) continue;
      std::printf("- %s: `%s`\n", boundedFile(p, n).c_str(), s.message.c_str());
      refused = true;
    }
  if (!refused) std::printf("- none\n");
  std::printf("\nTook %.0f s; load average at the end %s (at the start %s).\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), loadAverages().c_str(),
              loadBefore.c_str());
  return 0;
}

/// Measures the drawings of the page texts in `dir` (PageTexts.h), each run under the limits of the bounds.
int measurePageTextsIn(const fs::path& dir, const std::string& branchpage, int rounds) {
  const std::vector<std::string> before = benchBefore();
  measurePageTexts(dir, branchpage, storyName(kStoryScenes[1]), before.empty() ? "" : before.front(), rounds);
  return 0;
}

// ---- The work meter ----

/// The drawings whose filling the work meter is measured on, beside its own: the filling drawings
/// and those of the bounds that fill texts.
std::vector<MeteredDrawing> meteredDrawings() {
  std::vector<MeteredDrawing> all;
  for (const Drawing& d : allDrawings())
    if (d.kind == Kind::Filled) all.push_back({d.name, d.name});
  for (const BoundedPair& p : allBoundedPairs())
    if (sectionOf(p.shape) == Section::Filling || sectionOf(p.shape) == Section::LetThrough || p.shape == Bounded::OneIdScenesFilled)
      for (int n : p.n) all.push_back({boundedFile(p, n), boundedDescription(p.shape) + (p.variant.empty() ? "" : ", " + p.variant)});
  return all;
}

/// The work meter's report on the drawings in `dir`: the first binary `BENCH_BEFORE` names, when it
/// is set, is run beside on its targets, and `BENCH_RANDOM_FILLINGS` tells how many random drawings
/// it measures (200).
void measureMeter(const fs::path& dir, const std::string& branchpage, int rounds) {
  const std::vector<std::string> before = benchBefore();
  const char* random = std::getenv("BENCH_RANDOM_FILLINGS");
  measureFillingMeter(dir, branchpage, rounds, meteredDrawings(), before.empty() ? "" : before.front(),
                      random && *random ? std::stoi(random) : 200);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 3 && args[0] == "--generate") {
      generate(args[1], args[2]);
      return generateBounded(args[1], args[2]);
    }
    if (args.size() == 3 && args[0] == "--generate-bounds") return generateBounded(args[1], args[2]);
    if (args.size() == 3 && args[0] == "--generate-reactions") {
      fs::create_directories(args[1]);
      writeWhole(fs::path(args[1]) / templateFileName, bp::doc::readFileBytes(args[2] + "/template.html", "template"));
      writeReactionRows(args[1], splitStory(bp::doc::readFileBytes(args[2] + "/drawing.fodg", "story")));
      return 0;
    }
    if (args.size() == 5 && args[0] == "--write") return writeOne(args[1], args[2], std::stoi(args[3]), args[4]);
    if ((args.size() == 3 || args.size() == 4) && (args[0] == "--bounds" || args[0] == "--reactions")) {
      const int rounds = std::max(1, args.size() == 4 ? std::stoi(args[3]) : 5);
      const std::string branchpage = fs::absolute(args[2]).string();
      if (args[0] == "--bounds") measureBounded(args[1], branchpage, rounds);
      measureReactionRows(args[1], branchpage, benchBefore(), rounds);
      return 0;
    }
    if ((args.size() == 3 || args.size() == 4) && args[0] == "--page-texts") {
      const int rounds = args.size() == 4 ? std::stoi(args[3]) : 5;
      return measurePageTextsIn(args[1], fs::absolute(args[2]).string(), std::max(1, rounds));
    }
    if ((args.size() == 3 || args.size() == 4) && args[0] == "--meter") {
      const int rounds = args.size() == 4 ? std::stoi(args[3]) : 5;
      measureMeter(args[1], fs::absolute(args[2]).string(), std::max(1, rounds));
      return 0;
    }
    if (args.size() == 2 || args.size() == 3) {
      const int rounds = std::max(1, args.size() == 3 ? std::stoi(args[2]) : 5);
      const std::string branchpage = fs::absolute(args[1]).string();
      measure(args[0], branchpage, rounds);
      measureBounded(args[0], branchpage, rounds);
      measureReactionRows(args[0], branchpage, benchBefore(), rounds);
      measurePageTextsIn(args[0], branchpage, rounds);
      measureMeter(args[0], branchpage, rounds);
      return 0;
    }
    std::cerr << "usage: bench_processes --generate DIRECTORY STORY_DIRECTORY\n"
                 "       bench_processes --generate-bounds DIRECTORY STORY_DIRECTORY\n"
                 "       bench_processes --bounds DIRECTORY BRANCHPAGE [ROUNDS]\n"
                 "       bench_processes --page-texts DIRECTORY BRANCHPAGE [ROUNDS]\n"
                 "       bench_processes --generate-reactions DIRECTORY STORY_DIRECTORY\n"
                 "       bench_processes --reactions DIRECTORY BRANCHPAGE [ROUNDS]\n"
                 "       bench_processes --meter DIRECTORY BRANCHPAGE [ROUNDS]\n"
                 "       bench_processes --write STORY_DIRECTORY KIND N FILE\n"
                 "       bench_processes DIRECTORY BRANCHPAGE [ROUNDS]\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "bench_processes: " << e.what() << "\n";
    return 1;
  }
}
