#include "FillingMeter.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>

#include "BenchDrawings.h"
#include "DrawingGenerator.h"
#include "Main/Conversion.h"
#include "Main/Settings.h"
#include "ProcessRuns.h"
#include "ReportText.h"
#include "assembly/ShapeSelection.h"
#include "base/Failure.h"
#include "document/Files.h"
#include "document/Html.h"

namespace fs = std::filesystem;

namespace bp::bench {

namespace {

// ---- The drawings of the targets ----

/// The drawings the meter was set by, each with n repeated elements.
enum class Target {
  DollarNamesOneId,       ///< 700 fill-ins under one id named "$i" and 1,000 x's; n scenes "${ $" joined to the id
  DollarNamesConnectors,  ///< 450 fill-ins under one id named "i$" and 2,800 L's; n connectors to one scene "$ ${q}"
  LinkedRowOwnB,          ///< a linked text of 1.25 M "${b}" and a "Z"; n scenes "${a}", each with its own empty "b"
  LinkedSpacedOwnB,       ///< the same, each "${b}" followed by a blank
  Alternating,            ///< n fill-ins under one id, "a" = "${b}" and "b" = "${a}" in turn; 10 scenes "${a}"
  DollarNamesEach,        ///< n fill-ins "n$k", each placeholder once in a 1 MB scene
  OneIdManyNames,         ///< n fill-ins under one id named "fi", n scenes "Si ${f0}" joined to the id
  OwnTextsOddName,        ///< a scene naming n placeholders, each filled by a fill-in of its own, and one named "a{"
  MadeAroundThenMany,     ///< the same, "${" and "}" around the first, a fill-in making its name applied first
};

/// A target drawing at N and 4N, and what it must do: end within `seconds`, converted (or, where
/// `mayRefuse`, refused with a message naming a fill-in).
struct TargetPair {
  Target shape;
  const char* name;
  int n[2];
  const char* what;
  double seconds;
  bool mayRefuse;
};

const std::vector<TargetPair>& targetPairs() {
  static const std::vector<TargetPair> pairs = {
      {Target::DollarNamesOneId, "dollar-names-one-id", {300, 1200},
       "700 fill-ins under one draw:id named `$i` + 1,000 x's, N scenes `${ $` each joined to the id", 4, true},
      {Target::DollarNamesConnectors, "dollar-names-connectors", {100, 400},
       "450 fill-ins under one draw:id named `i$` + 2,800 L's, N connectors to one scene `$ ${q}`", 4, true},
      {Target::LinkedRowOwnB, "linked-row-own-b", {1000, 4000},
       "a linked text of 1.25 M `${b}` and a `Z` (5 MB), N scenes `${a}`, each with its own empty `b`", 5, true},
      {Target::LinkedSpacedOwnB, "linked-spaced-own-b", {1000, 4000},
       "the same, each `${b}` followed by a blank (6.25 MB)", 5, true},
      {Target::Alternating, "alternating", {4000, 16000},
       "N fill-ins under one draw:id, `a` = `${b}` and `b` = `${a}` in turn, 10 scenes `${a}` each joined to it", 5, true},
      {Target::DollarNamesEach, "dollar-names-each", {8000, 32000},
       "N fill-ins `n$k`, each placeholder once in a 1 MB scene", 2, false},
      {Target::OneIdManyNames, "one-id-many-names", {40000, 160000},
       "N fill-ins under one draw:id named `fi`, N scenes `Si ${f0}` each joined to the id", 3, false},
      {Target::OwnTextsOddName, "own-texts-odd-name", {10000, 40000},
       "a scene naming N placeholders, each filled by a fill-in of its own, and a fill-in named `a{`", 5, false},
      {Target::MadeAroundThenMany, "made-around-then-many", {10000, 40000},
       "the same scene beginning `${${a}}`, `a` = `p0` applied first, then the N fill-ins", 5, true},
  };
  return pairs;
}

std::string targetFile(const TargetPair& p, int n) { return std::string(p.name) + "-" + std::to_string(n); }

/// The story the drawings are made of, as the report's directory holds it.
constexpr const char* kStorySource = "story-source.fodg";
/// The linked files of LinkedRowOwnB and LinkedSpacedOwnB.
constexpr const char* kRowFile = "own-b-row.html";
constexpr const char* kSpacedFile = "own-b-spaced.html";
constexpr int kOwnBPlaceholders = 1250000;

/// The drawing of target `t` with `n` repeated elements, made of the story's elements.
std::string targetDrawing(const StoryParts& story, Target t, int n) {
  PageBuilder page(story);
  const StoryElements& e = page.elements();
  const auto id = StoryElements::id;
  switch (t) {
    case Target::DollarNamesOneId:
      for (int i = 0; i < 700; ++i) page.addShape(e.fillInWith(id(1), "$" + std::to_string(i) + std::string(1000, 'x'), "v", ""));
      for (int i = 0; i < n; ++i) page.addShape(e.sceneWith(id(2 + i), "${ $")), page.addConnector(id(1), id(2 + i));
      break;
    case Target::DollarNamesConnectors:
      for (int i = 0; i < 450; ++i) page.addShape(e.fillInWith(id(1), std::to_string(i) + "$" + std::string(2800, 'L'), "v", ""));
      page.addShape(e.sceneWith(id(2), "$ ${q}"));
      page.addConnector(id(2), id(2));
      for (int i = 0; i < n; ++i) page.addConnector(id(1), id(2));
      break;
    case Target::LinkedRowOwnB:
    case Target::LinkedSpacedOwnB:
      // Each scene meets the connector of "a" last: "a" is applied first, its own "b" after it.
      page.addShape(e.fillInWith(id(1), "a", "its own text", t == Target::LinkedRowOwnB ? kRowFile : kSpacedFile));
      for (int i = 0; i < n; ++i) {
        page.addShape(e.sceneWith(id(2 + 2 * i), placeholder("a")));
        page.addShape(e.fillInWith(id(3 + 2 * i), "b", "", ""));
        page.addConnector(id(3 + 2 * i), id(2 + 2 * i));
        page.addConnector(id(1), id(2 + 2 * i));
      }
      break;
    case Target::Alternating:
      for (int i = 0; i < n; ++i) page.addShape(e.fillInWith(id(1), i % 2 ? "b" : "a", placeholder(i % 2 ? "a" : "b"), ""));
      for (int i = 0; i < 10; ++i) page.addShape(e.sceneWith(id(2 + i), placeholder("a"))), page.addConnector(id(1), id(2 + i));
      break;
    case Target::DollarNamesEach: {
      const std::string line = "The storm has passed, and the lamp of the lighthouse is dark. ";
      std::string plain;
      while (plain.size() < (std::size_t{1} << 20)) plain += line;
      const std::size_t step = plain.size() / std::size_t(n);
      std::string text;
      for (int k = 1; k <= n; ++k) text += plain.substr((k - 1) * step, step) + placeholder("n$" + std::to_string(k));
      page.addShape(e.sceneWith(id(1), text));
      page.addConnector(id(1), id(1));
      for (int k = 1; k <= n; ++k)
        page.addShape(e.fillInWith(id(1 + k), "n$" + std::to_string(k), "v" + std::to_string(k) + ";", "")), page.addConnector(id(1 + k), id(1));
      break;
    }
    case Target::OneIdManyNames:
      for (int i = 0; i < n; ++i) page.addShape(e.fillInWith(id(1), "f" + std::to_string(i), "F" + std::to_string(i), ""));
      for (int i = 0; i < n; ++i)
        page.addShape(e.sceneWith(id(2 + i), "S" + std::to_string(i) + " " + placeholder("f0"))), page.addConnector(id(1), id(2 + i));
      break;
    case Target::OwnTextsOddName:
    case Target::MadeAroundThenMany: {
      // The fill-in connected last is applied first.
      std::string text = t == Target::MadeAroundThenMany ? "${" + placeholder("a") + "}" : "";
      for (int i = 0; i < n; ++i) text += placeholder("p" + std::to_string(i)) + " ";
      page.addShape(e.sceneWith(id(1), text));
      page.addConnector(id(1), id(1));
      for (int i = 0; i < n; ++i)
        page.addShape(e.fillInWith(id(2 + i), "p" + std::to_string(i), "v" + std::to_string(i), "")), page.addConnector(id(2 + i), id(1));
      if (t == Target::MadeAroundThenMany) page.addShape(e.fillInWith(id(2 + n), "a", "p0", ""));
      else page.addShape(e.fillInWith(id(2 + n), "a{", "x", ""));
      page.addConnector(id(2 + n), id(1));
      break;
    }
  }
  return page.drawing();
}

// ---- Measuring ----

/// The filling of the drawing that `settings` names, converted in this process (in the directory
/// of the drawing), which writes no page.
FilledWork measureInProcess(const std::string& settingsPath) {
  using Clock = std::chrono::steady_clock;
  FilledWork w;
  const TolvarConfig settings = readSettingsFile(settingsPath);
  std::optional<SelectedShapes> shapes =
      readSelectedShapes(doc::readFileBytes(inputFileSetting(settings), "drawing"), inputFileSetting(settings));
  const doc::ParseOutcome page = doc::parseHtml(doc::readFileBytes(templateFileSetting(settings), "template"), "template");
  if (!shapes || !std::holds_alternative<doc::Document>(page)) return w;
  std::ofstream log("/dev/null");
  Clock::time_point began;
  ConversionSinks sinks{log, [](const PageWriter&) {}};
  sinks.filling = FillingWatch{[&] { began = Clock::now(); },
                               [&](const FillBudget& b) {
                                 w.measured = true;
                                 w.units = b.workTotal - b.workLeft;
                                 w.bound = b.workTotal;
                                 w.seconds = std::chrono::duration<double>(Clock::now() - began).count();
                               }};
  try {
    convertSelectedShapes(std::move(*shapes), std::get<doc::Document>(page), settings, sinks);
  } catch (const Failure& f) {
    const std::string what = f.what();
    w.refusedWork = what.find("units of work") != std::string::npos;
    w.refusedSize = what.find("makes the filled texts larger") != std::string::npos;
  }
  return w;
}

// ---- Random drawings dense with fill-ins ----

/// A random drawing dense with fill-ins, whatever its number of scenes: a few ids, each holding a
/// list of fill-ins whose names and texts are made of placeholders, marks and words, and a few
/// kinds of scene, each kind with a text of such pieces and joined to some of the ids.
struct DenseDrawing {
  struct Fill {
    int id;
    std::string name, text;
  };
  struct SceneKind {
    std::string text;
    std::vector<int> joins;  // an id for each connector from it to the scene
  };
  std::vector<Fill> fills;
  std::vector<SceneKind> kinds;
};

/// The dense drawing of the seed `seed`.
DenseDrawing denseDrawing(std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto below = [&](std::size_t n) { return std::size_t(random() % n); };
  const std::vector<std::string> plain = {"a", "b", "c", "d", "ab", ""}, odd = {"n$1", "x$", "a}${b", "a{", "$"};
  const std::vector<std::string> marks = {"x", "lorem ", "$", "{", "}", "${"};
  const auto name = [&] {
    const std::size_t kind = below(20);
    if (kind < 12) return plain[below(plain.size())];
    if (kind < 15) return odd[below(odd.size())];
    return "f" + std::to_string(below(300));
  };
  const auto piece = [&] { return below(3) == 0 ? marks[below(marks.size())] : placeholder(name()); };
  const auto text = [&](std::size_t most) {
    std::string t;
    for (std::size_t n = below(most + 1); n > 0; --n) t += piece();
    if (below(10) == 0) {  // a long row of one piece
      const std::string p = piece();
      for (std::size_t n = 100 + below(5000); n > 0; --n) t += p;
    }
    return t;
  };
  DenseDrawing d;
  const int ids = 1 + int(below(4));
  for (int id = 0; id < ids; ++id) {
    const std::size_t kind = below(10);
    const std::size_t fills = kind < 4 ? 1 + below(5) : kind < 8 ? 10 + below(190) : 300 + below(1700);
    for (std::size_t i = 0; i < fills; ++i) d.fills.push_back({id, name(), text(6)});
  }
  for (std::size_t k = 1 + below(4); k > 0; --k) {
    DenseDrawing::SceneKind kind{placeholder(name()) + text(8), {}};
    for (int id = 0; id < ids; ++id)
      if (below(3) > 0)
        for (std::size_t c = below(5) == 0 ? 2 + below(2) : 1; c > 0; --c) kind.joins.push_back(id);
    if (kind.joins.empty()) kind.joins.push_back(int(below(std::size_t(ids))));
    d.kinds.push_back(std::move(kind));
  }
  return d;
}

/// The text as a drawing holds it: "&", "<" and ">" escaped.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}

/// The dense drawing `d` with `scenes` scenes, made of the story's elements; scene i is of kind
/// i modulo the kinds, its text followed by its number. No scene leads to another.
std::string denseDrawingText(const StoryParts& story, const DenseDrawing& d, int scenes) {
  PageBuilder page(story);
  const StoryElements& e = page.elements();
  const auto id = StoryElements::id;
  for (const DenseDrawing::Fill& f : d.fills) page.addShape(e.fillInWith(id(1 + f.id), escaped(f.name), escaped(f.text), ""));
  for (int i = 0; i < scenes; ++i) {
    const DenseDrawing::SceneKind& kind = d.kinds[std::size_t(i) % d.kinds.size()];
    const std::string scene = id(10 + i);
    page.addShape(e.sceneWith(scene, escaped(kind.text + " " + std::to_string(i))));
    for (int join : kind.joins) page.addConnector(id(1 + join), scene);
  }
  return page.drawing();
}

// ---- The report ----

/// The shortest filling whose time per unit is judged: shorter ones are in the noise.
constexpr double kShortestJudged = 0.05;
/// The time per unit of work every filling shape should take.
constexpr double kFewestNs = 0.4, kMostNs = 1.25;

/// The time per unit of a filling, in nanoseconds.
double nsPerUnit(const FilledWork& w) { return w.units ? w.seconds * 1e9 / double(w.units) : 0; }

/// "0.73 ok", "1.61 over", or "-" for a filling too short to judge.
std::string perUnitText(const FilledWork& w) {
  if (!w.measured && !w.refusedWork) return "-";
  if (w.seconds < kShortestJudged) return "(" + std::to_string(int(w.seconds * 1000)) + " ms)";
  const double ns = nsPerUnit(w);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f %s", ns, ns >= kFewestNs && ns <= kMostNs ? "ok" : "over");
  return buf;
}

/// How the filling ended, in words.
std::string endText(const FilledWork& w) {
  if (w.refusedWork) return "refused (work)";
  if (w.refusedSize) return "refused (ceiling)";
  return w.measured ? "filled" : "not measured";
}

/// The filling of the settings file `name` in `dir` measured `rounds` times: the median time.
FilledWork medianFilling(const fs::path& dir, const std::string& name, int rounds) {
  std::vector<FilledWork> runs;
  std::vector<double> seconds;
  for (int r = 0; r < rounds; ++r) {
    runs.push_back(filledWorkOf(dir, name + ".json"));
    seconds.push_back(runs.back().seconds);
    if (runs.back().seconds > kRunOnceSeconds) break;
  }
  FilledWork w = runs.back();
  w.seconds = median(seconds);
  return w;
}

/// The whole runs of one binary on one drawing.
struct WholeRuns : RunSeries {
  std::string message;  // the first line of the last run's standard error
};

/// Runs `binary` on the drawing `name` in `dir` up to `rounds` times (once when it is slow).
WholeRuns wholeRuns(const fs::path& dir, const std::string& binary, const std::string& name, int rounds) {
  WholeRuns w;
  for (int r = 0; r < rounds && w.wantsAnother(); ++r) {
    const fs::path err = dir / (name + ".err");
    w.add(runCommand({binary, name + ".json"}, dir, "/dev/null", 0, kBoundedLimits, err.string()));
    std::ifstream in(err);
    std::getline(in, w.message);
    fs::remove(err);
    fs::remove(dir / (name + ".fodg.html"));
  }
  return w;
}

/// "0 in 1.234 s", "1 in 4.000 s", "killed at 120 s".
std::string wholeText(const WholeRuns& w) {
  if (w.last.timedOut) return "killed at " + std::to_string(int(kBoundedLimits.seconds)) + " s";
  if (w.last.signal) return "signal " + std::to_string(w.last.signal);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d in %.3f s%s", w.last.status, w.time(), w.seconds.size() == 1 ? " (1 run)" : "");
  return buf;
}

/// Whether the runs meet the target of `p`.
bool meetsTarget(const TargetPair& p, const WholeRuns& w) {
  const bool converted = w.converted();
  const bool refused = w.ended() && w.last.status == 1 && w.message.find("fill-in '") != std::string::npos;
  return (converted || (p.mayRefuse && refused)) && w.time() <= p.seconds;
}

}  // namespace

std::optional<std::string> meterDrawing(const StoryParts& story, const std::string& kind, int n) {
  if (kind.starts_with("dense-random-")) return denseDrawingText(story, denseDrawing(std::uint32_t(std::stoul(kind.substr(13)))), n);
  for (const TargetPair& p : targetPairs())
    if (kind == p.name) return targetDrawing(story, p.shape, n);
  return std::nullopt;
}

FilledWork filledWorkOf(const fs::path& dir, const std::string& settings) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    alarm(300);  // a filling that does not end is cut off
    FilledWork w;
    try {
      if (chdir(dir.c_str()) == 0) w = measureInProcess(settings);
    } catch (...) {
    }
    const ssize_t written = write(fds[1], &w, sizeof w);
    _exit(written == ssize_t(sizeof w) ? 0 : 1);
  }
  close(fds[1]);
  FilledWork w;
  const ssize_t got = read(fds[0], &w, sizeof w);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got == ssize_t(sizeof w) ? w : FilledWork{};
}

void generateFillingTargets(const fs::path& dir, const std::string& fodg) {
  writeWhole(dir / kStorySource, fodg);
  const StoryParts story = splitStory(fodg);
  std::string row = "<html><body>", spaced = "<html><body>";
  for (int i = 0; i < kOwnBPlaceholders; ++i) row += "${b}", spaced += "${b} ";
  writeWhole(dir / kRowFile, row + "Z</body></html>");
  writeWhole(dir / kSpacedFile, spaced + "Z</body></html>");
  for (const TargetPair& p : targetPairs())
    for (int n : p.n) {
      const std::string name = targetFile(p, n), text = targetDrawing(story, p.shape, n);
      writeWhole(dir / (name + ".fodg"), text);
      writeWhole(dir / (name + ".json"), benchSettings(name + ".fodg", templateFileName, "[]"));
      std::printf("wrote %-36s %7.2f MB\n", (name + ".fodg").c_str(), double(text.size()) / 1e6);
    }
}

std::vector<MeteredDrawing> fillingTargetDrawings() {
  std::vector<MeteredDrawing> all;
  for (const TargetPair& p : targetPairs())
    for (int n : p.n) all.push_back({targetFile(p, n), p.what});
  return all;
}

void measureFillingMeter(const fs::path& dir, const std::string& branchpage, int rounds,
                         const std::vector<MeteredDrawing>& others, const std::string& before, int randomCount) {
  const StoryParts story = splitStory(doc::readFileBytes((dir / kStorySource).string(), "story"));
  const auto start = std::chrono::steady_clock::now();
  const std::string loadBefore = loadAverages();
  std::printf("\nThe filling's work meter: %d rounds, medians; load average at the start %s\n", rounds, loadBefore.c_str());
  std::printf("\nThe filling's targets, each at N and 4N: the whole run (exit status and wall time), the filling alone (in a\n"
              "child converting in-process), its units of work and the time per unit (0.4 to 1.25 ns; fillings under 50 ms\n"
              "not judged), verbosity []:\n\n");
  std::printf("| shape | N | size |%s branchpage | peak | filling | units | ns per unit | target |\n", before.empty() ? "" : " before |");
  std::printf("|---|---|---|%s---|---|---|---|---|---|\n", before.empty() ? "" : "---|");
  for (const TargetPair& p : targetPairs())
    for (int n : p.n) {
      const std::string name = targetFile(p, n);
      if (!fs::exists(dir / (name + ".fodg"))) throw std::runtime_error("no " + name + ".fodg: run --generate first");
      std::fprintf(stderr, "  measuring %s ...\r", name.c_str());
      const WholeRuns now = wholeRuns(dir, branchpage, name, rounds);
      const std::string then = before.empty() ? "" : " " + wholeText(wholeRuns(dir, before, name, rounds)) + " |";
      const FilledWork w = medianFilling(dir, name, rounds);
      char target[160];
      std::snprintf(target, sizeof target, "%s within %.0f s%s: %s", p.mayRefuse ? "ends" : "converts", p.seconds,
                    p.mayRefuse ? ", converted or refused naming a fill-in" : "", meetsTarget(p, now) ? "ok" : "over");
      std::printf("| %s | %d | %.2f MB |%s %s | %.0f MB | %.3f s, %s | %.3g | %s | %s |\n", p.what, n,
                  double(fs::file_size(dir / (name + ".fodg"))) / 1e6, then.c_str(), wholeText(now).c_str(),
                  now.peak(), w.seconds, endText(w).c_str(), double(w.units), perUnitText(w).c_str(), target);
    }

  std::printf("\nThe other filling shapes of the benchmark, the filling alone (as above):\n\n");
  std::printf("| shape | drawing | filling | units | ns per unit |\n|---|---|---|---|---|\n");
  for (const MeteredDrawing& d : others) {
    const FilledWork w = medianFilling(dir, d.name, rounds);
    std::printf("| %s | %s | %.3f s, %s | %.3g | %s |\n", d.description.c_str(), d.name.c_str(), w.seconds, endText(w).c_str(),
                double(w.units), perUnitText(w).c_str());
  }

  // Random drawings, each scaled from a probe of a few scenes to a share of the bound between a
  // quarter and one and a half: those that reach the bound are refused, those below it convert.
  std::printf("\n%d random drawings dense with fill-ins, each scaled to reach the work bound or come near it, measured once:\n\n",
              randomCount);
  std::mt19937 shares(20270105);
  std::vector<double> perUnit;
  std::vector<std::pair<std::uint32_t, FilledWork>> outside;
  int tried = 0, converted = 0, refusedWork = 0, refusedSize = 0, short_ = 0;
  double longestRefused = 0, longestWhole = 0;
  const std::string name = "dense-random";
  for (std::uint32_t seed = 1; int(perUnit.size()) + short_ < randomCount && tried < 20 * randomCount; ++seed) {
    ++tried;
    const DenseDrawing d = denseDrawing(seed);
    constexpr int probeScenes = 40, mostScenes = 20000;
    writeWhole(dir / (name + ".fodg"), denseDrawingText(story, d, probeScenes));
    writeWhole(dir / (name + ".json"), benchSettings(name + ".fodg", templateFileName, "[]"));
    const FilledWork probe = filledWorkOf(dir, name + ".json");
    if (probe.refusedSize || (!probe.measured && !probe.refusedWork) || probe.units == 0) continue;
    const double share = 0.25 + 1.25 * double(shares() % 1000) / 1000;
    const double scale = double(probe.bound) * share / double(probe.units);
    const int scenes = int(std::clamp(probeScenes * scale, double(probeScenes), double(mostScenes)));
    if (scenes > probeScenes) writeWhole(dir / (name + ".fodg"), denseDrawingText(story, d, scenes));
    const FilledWork w = scenes > probeScenes ? filledWorkOf(dir, name + ".json") : probe;
    if (!w.refusedWork && (!w.measured || w.units < w.bound / 4)) continue;  // not near the bound
    std::fprintf(stderr, "  drawing %d of %d (seed %u, %d scenes) ...\r", int(perUnit.size()) + short_ + 1, randomCount, seed, scenes);
    if (w.refusedWork) {
      ++refusedWork;
      const WholeRuns whole = wholeRuns(dir, branchpage, name, 1);
      longestWhole = std::max(longestWhole, whole.last.seconds);
      longestRefused = std::max(longestRefused, w.seconds);
    } else if (w.refusedSize) {
      ++refusedSize;
    } else {
      ++converted;
    }
    if (w.seconds < kShortestJudged) {
      ++short_;
      continue;
    }
    perUnit.push_back(nsPerUnit(w));
    if (perUnit.back() < kFewestNs || perUnit.back() > kMostNs) outside.emplace_back(seed, w);
  }
  fs::remove(dir / (name + ".fodg"));
  fs::remove(dir / (name + ".json"));
  std::vector<double> sorted = perUnit;
  std::ranges::sort(sorted);
  const auto at = [&](double q) { return sorted.empty() ? 0 : sorted[std::size_t(q * double(sorted.size() - 1))]; };
  std::printf("| drawings (seeds tried) | filled | refused (work) | refused (ceiling) | under 50 ms | ns per unit: min, 10%%, median, 90%%, max | outside 0.4 to 1.25 |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  std::printf("| %d (%d) | %d | %d | %d | %d | %.2f, %.2f, %.2f, %.2f, %.2f | %zu: %s |\n", int(perUnit.size()) + short_, tried,
              converted, refusedWork, refusedSize, short_, at(0), at(0.1), at(0.5), at(0.9), at(1), outside.size(),
              outside.empty() ? "ok" : "over");
  for (const auto& [seed, w] : outside)
    std::printf("- seed %u: %.2f ns per unit, %.3g units in %.3f s, %s\n", seed, nsPerUnit(w), double(w.units), w.seconds,
                endText(w).c_str());
  std::printf("\nThe longest filling refused at the work bound took %.3f s; its whole run, or the longest of those, %.3f s.\n",
              longestRefused, longestWhole);
  std::printf("\nTook %.0f s; load average at the end %s (at the start %s).\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), loadAverages().c_str(),
              loadBefore.c_str());
}

}  // namespace bp::bench
