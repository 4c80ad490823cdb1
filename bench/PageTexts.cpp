#include "PageTexts.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

#include "BenchDrawings.h"
#include "DrawingGenerator.h"
#include "ProcessRuns.h"
#include "ReportText.h"
#include "document/Files.h"

namespace fs = std::filesystem;

namespace bp::bench {

namespace {

/// The linked file of the story whose one scene shows it once, and the bytes of its body's text.
constexpr const char* kLinkedText = "page-linked-300MB.html";
constexpr std::size_t kLinkedTextBytes = 300'000'000;

/// What the peak of a drawing is held to: a number of megabytes, or a multiple of the linked text.
struct PeakTarget {
  double megabytes = 0;
  double perTextByte = 0;
};

/// The figures of story-50k with the page written from a tree of each text (commit dcdf335),
/// measured beside xmllint --stream in one run: its wall time against the stream's (1.57 to 1.68 in
/// runs of this report), and its peak (207 MB, as wait4 gives it, rounded up past its spread). They
/// hold when no earlier binary runs beside.
constexpr double kStory50kStreamRatio = 1.68;
constexpr double kStory50kPeakMb = 210;

/// How far story-50k may stray from an earlier binary run beside it in the same rounds: its wall
/// time within the noise of one core, its peak within a few megabytes.
constexpr double kBeforeWallRatio = 1.05;
constexpr double kBeforePeakRatio = 1.01;

/// A drawing of the page texts: its stem, what it is, its target, and how it is made of the story.
struct PageTextDrawing {
  std::string name, description;
  PeakTarget target;
  std::function<std::string(const StoryParts&)> make;
};

/// `count` fill-ins d0, d1, ... each making the placeholder before it two of the next one's, then
/// one holding `markup` (as the file holds it): the scene's "${d0}" becomes 2^count copies of it.
std::string doublingInto(const StoryParts& story, int count, const std::string& markup) {
  std::vector<FillIn> fills;
  for (int k = 0; k < count; ++k) {
    const std::string next = placeholder("d" + std::to_string(k + 1));
    fills.push_back({"d" + std::to_string(k), next + next, ""});
  }
  fills.push_back({"d" + std::to_string(count), markup, ""});
  return sceneWithFillIns(story, placeholder("d0"), fills);
}

/// The story as LibreOffice saved it, its fill-in linking `link`, the scene the page displays first
/// showing the name as written: the linked text is shown by one scene, into which one branch leads.
std::string storyLinking(const StoryParts& story, const std::string& link) {
  std::string drawing = scaledStory(story, 1);
  const auto replaceOnce = [&](const std::string& from, const std::string& to) {
    const std::size_t at = drawing.find(from);
    if (at == std::string::npos || drawing.find(from, at + 1) != std::string::npos)
      throw std::runtime_error("story: not once: " + from);
    drawing.replace(at, from.size(), to);
  };
  replaceOnce("<svg:title>text</svg:title>", "<svg:title>text</svg:title><svg:desc>" + link + "</svg:desc>");
  replaceOnce("You, ${playerName}, stand", "You, Anna, stand");
  return drawing;
}

/// The page the story links: paragraphs of prose with references, whose text is `textBytes` long.
std::string linkedPage(std::size_t textBytes) {
  const std::string line = "Tom &amp; Anna wait on the shore below the lighthouse; its lamp has been dark for three nights.\n";
  const std::size_t lineText = line.size() - 4;  // "&amp;" is one character
  std::string page = "<html><body><p>";
  page.reserve(textBytes / lineText * line.size() + 64);
  for (std::size_t text = 0; text < textBytes; text += lineText) page += line;
  return page + "</p></body></html>";
}

/// `count` copies of `markup`.
std::string repeated(const std::string& markup, std::size_t count) {
  std::string out;
  out.reserve(markup.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += markup;
  return out;
}

/// The drawings, in the order of the table.
std::vector<PageTextDrawing> pageTextDrawings() {
  return {
      {"page-doubling-b-24", "24 fill-ins doubling `<b>x</b>` into one scene (128 MiB of markup)", {600, 0},
       [](const StoryParts& s) { return doublingInto(s, 24, "&lt;b&gt;x&lt;/b&gt;"); }},
      {"page-doubling-br-25", "25 fill-ins doubling `<br>` into one scene (128 MiB of markup)", {600, 0},
       [](const StoryParts& s) { return doublingInto(s, 25, "&lt;br&gt;"); }},
      {"page-br-10MB", "one scene of 10 MB of `<br>`", {100, 0},
       [](const StoryParts& s) { return sceneWithFillIns(s, repeated("&lt;br&gt;", 10'000'000 / 4), {}); }},
      {"page-linked-story-300MB", "the story, one scene showing a linked text of 300 MB once", {0, 2.5},
       [](const StoryParts& s) { return storyLinking(s, kLinkedText); }},
  };
}

}  // namespace

void writePageTextDrawings(const fs::path& dir, const StoryParts& story) {
  for (const PageTextDrawing& d : pageTextDrawings()) {
    const std::string text = d.make(story);
    writeWhole(dir / (d.name + ".fodg"), text);
    writeWhole(dir / (d.name + ".json"), benchSettings(d.name + ".fodg", templateFileName, "[]"));
    std::printf("wrote %-36s %7.2f MB\n", (d.name + ".fodg").c_str(), double(text.size()) / 1e6);
  }
  const std::string page = linkedPage(kLinkedTextBytes);
  writeWhole(dir / kLinkedText, page);
  std::printf("wrote %-36s %7.2f MB\n", kLinkedText, double(page.size()) / 1e6);
}

void measurePageTexts(const fs::path& dir, const std::string& branchpage, const std::string& story50k,
                      const std::string& before, int rounds) {
  const std::vector<PageTextDrawing> drawings = pageTextDrawings();
  for (const PageTextDrawing& d : drawings)
    if (!fs::exists(dir / (d.name + ".fodg"))) throw std::runtime_error("no " + d.name + ".fodg: run --generate first");
  const std::string xmllint = "/usr/bin/xmllint";

  // Every command of a round, the drawing whose page it writes, in an order that rotates from round to round.
  struct Command {
    std::string name, drawing;
    std::vector<std::string> argv;
  };
  std::vector<Command> commands;
  for (const PageTextDrawing& d : drawings) commands.push_back({d.name, d.name, {branchpage, d.name + ".json"}});
  commands.push_back({story50k, story50k, {branchpage, story50k + ".json"}});
  commands.push_back({"stream", story50k, {xmllint, "--stream", "--noout", story50k + ".fodg"}});
  if (!before.empty()) commands.push_back({"before", story50k, {before, story50k + ".json"}});
  std::map<std::string, std::vector<Run>> runs;
  std::map<std::string, std::uintmax_t> pages;
  std::printf("\nbranchpage page texts: %d rounds, medians; load average at the start %s\n", rounds, loadAverages().c_str());
  for (int r = 0; r < rounds; ++r) {
    std::rotate(commands.begin(), commands.begin() + (r > 0 ? 1 : 0), commands.end());
    for (const auto& [name, drawing, argv] : commands) {
      const fs::path page = dir / (drawing + ".fodg.html");
      runs[name].push_back(runCommand(argv, dir, "/dev/null", 0, kBoundedLimits));
      if (fs::exists(page)) pages[name] = fs::file_size(page);
      fs::remove(page);  // pages of hundreds of megabytes
    }
  }
  const auto medianOf = [&](const std::string& name, double Run::*field) {
    std::vector<double> v;
    for (const Run& p : runs[name]) v.push_back(p.*field);
    return median(std::move(v));
  };
  const auto converted = [&](const std::string& name) {
    return std::ranges::all_of(runs[name], [](const Run& p) { return !p.timedOut && p.signal == 0 && p.status == 0; });
  };

  std::printf("\nTexts that reach the page large are written as they are read, verbosity []:\n\n");
  std::printf("| drawing | size | status | branchpage | peak memory | page | target |\n|---|---|---|---|---|---|---|\n");
  for (const PageTextDrawing& d : drawings) {
    const double peak = medianOf(d.name, &Run::peakMb);
    const double bound = d.target.megabytes > 0 ? d.target.megabytes : d.target.perTextByte * double(kLinkedTextBytes) / 1e6;
    const std::string target = d.target.megabytes > 0 ? "status 0, peak <= " + std::to_string(int(bound)) + " MB"
                                                      : "status 0, peak <= 2.5x the text (" + std::to_string(int(bound)) + " MB)";
    const Run& last = runs[d.name].back();
    std::printf("| %s: %s | %.2f MB | %s | %.3f s | %.0f MB | %.1f MB | %s: %s |\n", d.name.c_str(), d.description.c_str(),
                double(fs::file_size(dir / (d.name + ".fodg"))) / 1e6,
                !last.timedOut && last.signal == 0 ? std::to_string(last.status).c_str() : "killed", medianOf(d.name, &Run::seconds), peak,
                double(pages[d.name]) / 1e6, target.c_str(), verdict(converted(d.name) && peak <= bound));
  }
  // Writing the page as the texts are read must not cost an ordinary story: set against the streaming
  // parse of the same drawing, and against the binary before run beside it (or, without one, the
  // figures of the page written from a tree of its texts).
  const double wall = medianOf(story50k, &Run::seconds), stream = medianOf("stream", &Run::seconds);
  const double peak = medianOf(story50k, &Run::peakMb);
  std::string target;
  bool met = converted(story50k);
  if (before.empty()) {
    target = "wall / stream <= " + fixed(kStory50kStreamRatio, 2) + ", peak <= " + fixed(kStory50kPeakMb, 0) +
             " MB (the page from a tree of its texts)";
    met = met && wall / stream <= kStory50kStreamRatio && peak <= kStory50kPeakMb;
  } else {
    const double beforeWall = medianOf("before", &Run::seconds), beforePeak = medianOf("before", &Run::peakMb);
    target = "wall <= " + fixed(kBeforeWallRatio, 2) + "x, peak <= " + fixed(kBeforePeakRatio, 2) + "x the binary before beside (" +
             fixed(beforeWall, 3) + " s, " + fixed(beforePeak, 1) + " MB)";
    met = met && converted("before") && wall <= kBeforeWallRatio * beforeWall && peak <= kBeforePeakRatio * beforePeak;
  }
  std::printf("| %s, beside xmllint --stream (%.3f s, %.0f MB) | %.1f MB | %s | %.3f s: %.2fx the stream | %.1f MB | %.1f MB | %s: %s |\n",
              story50k.c_str(), stream, medianOf("stream", &Run::peakMb), double(fs::file_size(dir / (story50k + ".fodg"))) / 1e6,
              converted(story50k) ? "0" : "failed", wall, wall / stream, peak, double(pages[story50k]) / 1e6, target.c_str(),
              verdict(met));
}

}  // namespace bp::bench
