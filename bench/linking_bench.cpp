// Linking many branch nodes that all share one text fill-in: the stage of the program's conversion
// that attaches every shape to the nodes at the other ends of its connectors and fills its text,
// timed as the conversion reports its end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Main/Conversion.h"
#include "document/Html.h"

namespace {

using namespace bp;

/// The stage the benchmark times, as the conversion names it.
constexpr std::string_view linkingStage = "link shapes, fill texts";

/// `count` branch nodes, each joined to the fill-in T by one connector (alternately in each
/// direction) and leading to the goto G, which leads to the last of them.
SelectedShapes oneFillInFor(int count) {
  SelectedShapes d;
  d.shapes.push_back(IsTextFillIn(Tx("shared", "who", "T", std::nullopt)));
  d.shapes.push_back(IsGoto(G("go", {}, "G", std::nullopt, std::optional<Point>{})));
  for (int i = 0; i < count; ++i) {
    const std::string name = "B" + std::to_string(i);
    d.shapes.push_back(IsBNode(BN(name, {}, {}, "Hello ${who}, scene " + name, false, std::nullopt, false, std::nullopt)));
    d.connections.push_back(i % 2 ? Cn(name, "T") : Cn("T", name));
    d.connections.push_back(Cn(name, "G"));
  }
  d.connections.push_back(Cn("G", "B" + std::to_string(count - 1)));
  return d;
}

/// A template with the two placeholders and nothing else.
doc::Document placeholderTemplate() {
  return std::get<doc::Document>(
      doc::parseHtml(R"(<html><body><div id="data"></div><div id="display"></div></body></html>)", "template.html"));
}

void BM_LinkNodesSharingOneFillIn(benchmark::State& state) {
  const SelectedShapes drawing = oneFillInFor(static_cast<int>(state.range(0)));
  const doc::Document page = placeholderTemplate();
  const TolvarConfig settings{"bench.fodg", "template.html", {}};
  const std::string lastFilled = "Hello shared, scene B" + std::to_string(state.range(0) - 1);
  for (auto _ : state) {
    // A stage takes the time from the end of the stage before it to its own end.
    auto lastEnd = std::chrono::steady_clock::now();
    std::optional<double> linking;
    const StageHook hook = [&](std::string_view stage) {
      const auto now = std::chrono::steady_clock::now();
      if (stage == linkingStage) linking = std::chrono::duration<double>(now - lastEnd).count();
      lastEnd = now;
    };
    std::ostringstream log, written;
    convertSelectedShapes(drawing, page, settings,
                          {.out = log, .page = [&](const PageWriter& w) { w(written); }, .afterStage = hook});
    if (!linking) {
      state.SkipWithError("the conversion reported no linking stage");
      break;
    }
    state.SetIterationTime(*linking);
    if (written.str().find(lastFilled) == std::string::npos) {
      state.SkipWithError("wrong filled text");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LinkNodesSharingOneFillIn)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
