// Graph assembly of a large drawing with the debug output off: insertion, goto unification,
// linking, second insertion, collection and branch building.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "assembly/BranchBuilding.h"
#include "assembly/Collection.h"
#include "assembly/GotoUnification.h"
#include "assembly/Linking.h"

using namespace bp;

namespace {

struct Drawing {
  std::vector<Meaningfull> shapes;
  std::vector<Connection> connections;
};

/// `n` branch nodes in a chain over n - 1 gotos, every node using one fill-in.
Drawing chain(int n) {
  // Yields 2n shapes and 3n - 2 connectors for n >= 1: n = 3 gives the fill-in, three nodes and
  // two gotos, joined by three fill-in connectors and four along the chain.
  Drawing d;
  d.shapes.push_back(IsTextFillIn(TextFillIn{"Anna", "who", "t", std::nullopt}));
  for (int i = 0; i < n; ++i) {
    const std::string b = "b" + std::to_string(i), g = "g" + std::to_string(i);
    d.shapes.push_back(IsBNode(BNode{b, {}, {}, "Hello ${who}, scene " + std::to_string(i), false, {}, false, {}}));
    d.connections.push_back(Cn("t", b));
    // The last node ends the chain: a goto after it would lead to a node that does not exist.
    if (i + 1 == n) break;
    // Places the gotos on a grid 50 wide; i / 50 is an integer division, so i = 53 lands at (3,
    // 1).
    Point p{double(i % 50), double(i / 50)};
    d.shapes.push_back(IsGoto(Goto{"Go on", {}, g, "m" + std::to_string(i), std::optional<Point>(p)}));
    d.connections.push_back(Cn(b, g));
    d.connections.push_back(Cn(g, "b" + std::to_string(i + 1)));
  }
  return d;
}

void BM_Assembly(benchmark::State& state) {
  // Built once outside the loop, so making the drawing is not timed.
  const Drawing d = chain(int(state.range(0)));
  const TolvarConfig settings{"in.fodg", "t.html", {}};
  for (auto _ : state) {
    // Every iteration starts from empty nodes and the original connectors, since the stages move
    // the nodes onward and the list is replaced along the way. Copying the connectors is part of
    // the measured time.
    MeaningfullNodes first;
    first._connections = ConnectionList(d.connections);
    auto inserted = insertAllShapes(d.shapes).run(settings, std::move(first));
    MeaningfullNodes processing = std::move(inserted.nodes).take();
    auto [unified, connections] = gotoStage(d.shapes, processing);
    processing._goto = mergedGotoMap(unified);
    // Linking has to see the connectors that gotoStage returned together with the unified gotos,
    // so both are stored before processShapes runs.
    processing._connections = ConnectionList(std::move(connections));
    auto processed = processShapes(d.shapes).run(settings, std::move(processing));
    auto final = insertProcessedShapes(processed.result.get()).run(settings, std::move(processed.nodes));
    auto collected = collectBranchConnections().run(settings, std::move(final.nodes));
    auto built = buildBranchesStage(collected.result.get()).run(settings, std::move(collected.nodes));
    // Uses the final result, so the compiler cannot drop the work as unused.
    benchmark::DoNotOptimize(built.result.get().size());
  }
  state.counters["nodes"] = double(d.shapes.size());
  state.counters["connectors"] = double(d.connections.size());
}
BENCHMARK(BM_Assembly)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
