// Formatting the text forms of many nodes, as the debug dumps do.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "textform/Nodes.h"

using namespace bp;

namespace {

void BM_FormatNodes(benchmark::State& state) {
  std::vector<BNode> nodes;
  std::vector<Goto> gotos;
  // Built before the timed loop, so only the formatting is measured; Arg(50000) gives 50,000 nodes
  // and as many gotos.
  for (int i = 0; i < state.range(0); ++i) {
    const std::string id = "id" + std::to_string(i) + "\u00E9";
    nodes.push_back(BN(id, {TxR("t" + id)}, {ConnectionOverGoto{GR("g" + id), BNR("n" + id)}, DirectConnection{BNR(id)}},
                       "Some \"content\" with a line\nbreak and text " + id, i % 2 == 0, ACR("a"), false, std::nullopt));
    // For i = 1 the point is (0.25, -0.333...), so both short and long fractions, and negative
    // numbers, get formatted.
    gotos.push_back(G("Option " + id, {TxR("t")}, "g" + id, "mark", std::optional<Point>(Point{i * 0.25, -i / 3.0})));
  }
  std::size_t bytes = 0;
  // The string starts empty in each iteration, so its regrowth counts towards the time.
  for (auto _ : state) {
    std::string out;
    for (const BNode& n : nodes) {
      showsPrecBNode(out, 0, n);
      out += '\n';
    }
    for (const Goto& g : gotos) {
      out += "\n - ";
      showsPrecGoto(out, 0, g);
    }
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Each iteration builds the same text, so the last size times the iterations is the total.
  state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
}
BENCHMARK(BM_FormatNodes)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
