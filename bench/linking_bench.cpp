// Linking many branch nodes that all share one text fill-in: every node is attached to the nodes at
// the other ends of its connectors and its text filled, threading one set of node maps through all.

#include <benchmark/benchmark.h>

#include <span>
#include <string>
#include <vector>

#include "Instances/Instances.h"

namespace {

using namespace bp;

struct Drawing {
  std::vector<Meaningfull> shapes;
  MeaningfullNodes maps;
};

/// `count` branch nodes, each joined to the fill-in T by one connector (alternately in each
/// direction), and the goto G leading to the first of them.
Drawing oneFillInFor(int count) {
  Drawing d;
  d.shapes.push_back(IsTextFillIn(Tx("shared", "who", "T", std::nullopt)));
  d.shapes.push_back(IsGoto(G("go", {}, "G", std::nullopt, std::optional<Point>{})));
  std::vector<Connection> connections = {Cn("G", "B0")};
  for (int i = 0; i < count; ++i) {
    std::string name = "B";
    name += std::to_string(i);
    std::string content = "Hello ${who} &lt;";
    content.append(name).append("&gt;");
    d.shapes.push_back(IsBNode(BN(name, {}, {}, std::move(content), false, std::nullopt, false, std::nullopt)));
    connections.push_back(i % 2 ? Cn(name, "T") : Cn("T", name));
    connections.push_back(Cn(name, "G"));
  }
  d.maps._connections = ConnectionList(std::move(connections));
  for (const Meaningfull& s : d.shapes) d.maps = insertMeaningfull(s, std::move(d.maps));
  return d;
}

/// The node's id, for the kinds that are linked.
std::string idOf(const Meaningfull& m) {
  return std::visit([](const auto& n) { return getId(n); }, m);
}

/// Runs `step` on `maps`, which become the node maps it leaves; yields its value.
template <class T>
T runOn(const NodeStructure<T>& step, MeaningfullNodes& maps) {
  Outcome<T> o = step.run(TolvarConfig{}, std::move(maps));
  maps = std::move(o.nodes).take();
  return std::move(o.result).take();
}

/// Attaches to `node` every node stored under `otherEnd`, marked with `Side`.
template <template <class> class Side>
void attachAll(Meaningfull& node, const std::string& otherEnd, MeaningfullNodes& maps) {
  for (Meaningfull& y : lookupById(otherEnd, maps))
    node = runOn(addConnectedNode(Side<Meaningfull>{std::move(y)}, pureResult(std::move(node))), maps);
}

/// Links every shape to the nodes at the other ends of its connectors, in the order of the
/// connector list (a connector from a node to itself counts once, as starting there), and fills
/// its text. Only the connectors that touch the shape are visited.
std::vector<Meaningfull> linkAll(const std::vector<Meaningfull>& shapes, MeaningfullNodes& maps) {
  std::vector<Meaningfull> processed;
  processed.reserve(shapes.size());
  for (const Meaningfull& shape : shapes) {
    Meaningfull node = shape;
    if (!std::holds_alternative<TextFillIn>(node)) {
      const std::string id = idOf(node);
      const ConnectionList connections = maps._connections;
      std::span<const std::size_t> starts = connections.startingAt(id), ends = connections.endingAt(id);
      std::size_t i = 0, j = 0;
      while (i < starts.size() || j < ends.size()) {
        if (j == ends.size() || (i < starts.size() && starts[i] <= ends[j])) {
          if (j < ends.size() && ends[j] == starts[i]) ++j;
          attachAll<ToA>(node, connections[starts[i++]]._cn_end, maps);
        } else {
          attachAll<FromA>(node, connections[ends[j++]]._cn_start, maps);
        }
      }
    }
    std::string text = runOn(templatedContentOf(pureResult(node)), maps);
    processed.push_back(setContent(std::move(text), std::move(node)));
  }
  return processed;
}

void BM_LinkNodesSharingOneFillIn(benchmark::State& state) {
  const Drawing drawing = oneFillInFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    MeaningfullNodes maps = drawing.maps;
    state.ResumeTiming();
    std::vector<Meaningfull> processed = linkAll(drawing.shapes, maps);
    benchmark::DoNotOptimize(processed);
    if (getContent(processed.back()) != "Hello shared <B" + std::to_string(state.range(0) - 1) + ">")
      state.SkipWithError("wrong filled text");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LinkNodesSharingOneFillIn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
